//! A C API from the plain library and from c_offset, a function of a C library that CMake builds.
use std::os::raw::{c_char, c_int};

extern "C" {
    fn c_offset() -> c_int;
}

#[no_mangle]
pub extern "C" fn dynlib_value() -> c_int {
    plain::FACTOR * unsafe { c_offset() }
}

#[no_mangle]
pub extern "C" fn dynlib_plain_version() -> *const c_char {
    plain::VERSION.as_ptr() as *const c_char
}
