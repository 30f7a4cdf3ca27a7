//! A C API whose sum comes from c_add, a function of a shared C library that CMake builds.
use std::os::raw::c_int;

extern "C" {
    fn c_add(a: c_int, b: c_int) -> c_int;
}

#[no_mangle]
pub extern "C" fn sharedlink_sum(a: c_int, b: c_int) -> c_int {
    unsafe { c_add(a, b) }
}
