//! The library half of the package: a function for C.

#[no_mangle]
pub extern "C" fn my_lib_answer() -> i32 {
    42
}
