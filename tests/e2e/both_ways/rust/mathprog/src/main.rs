//! Prints what functions of static C libraries that CMake builds return: c_mul, and c_math_name
//! from a library that the build configuration chooses.
use std::ffi::CStr;
use std::os::raw::{c_char, c_int};

extern "C" {
    fn c_mul(a: c_int, b: c_int) -> c_int;
    fn c_math_name() -> *const c_char;
}

fn main() {
    let name = unsafe { CStr::from_ptr(c_math_name()) };
    println!("program product: {}", unsafe { c_mul(2, 3) });
    println!("program math: {}", name.to_string_lossy());
}
