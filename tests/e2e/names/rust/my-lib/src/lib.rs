//! The library half of the package: a function for C, from a C library that CMake builds.
use std::os::raw::c_int;

extern "C" {
    fn names_half(value: c_int) -> c_int;
}

#[no_mangle]
pub extern "C" fn my_lib_answer() -> i32 {
    unsafe { names_half(84) }
}
