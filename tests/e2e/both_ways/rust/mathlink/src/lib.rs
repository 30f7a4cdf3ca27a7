//! A C API whose product comes from c_mul, a function of a static C library that CMake builds.
use std::os::raw::c_int;

extern "C" {
    fn c_mul(a: c_int, b: c_int) -> c_int;
}

#[no_mangle]
pub extern "C" fn mathlink_product(a: c_int, b: c_int) -> c_int {
    unsafe { c_mul(a, b) }
}

#[no_mangle]
pub extern "C" fn mathlink_tripled_product(a: c_int, b: c_int) -> c_int {
    mathcore::triple(mathlink_product(a, b))
}
