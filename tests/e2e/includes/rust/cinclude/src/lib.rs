//! A library for C whose header its build script reports as an include folder.

#[no_mangle]
pub extern "C" fn cinclude_answer() -> i32 {
    42
}
