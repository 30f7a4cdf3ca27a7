//! Plane geometry for C and C++ programs, whose headers cbindgen writes.

use std::os::raw::c_char;

/// A point of the plane.
#[repr(C)]
pub struct Point {
    pub x: i32,
    pub y: i32,
}

/// The distance from `a` to `b` along the axes.
#[no_mangle]
pub extern "C" fn geo_distance(a: Point, b: Point) -> i32 {
    (a.x - b.x).abs() + (a.y - b.y).abs()
}

/// The name of the library.
#[no_mangle]
pub extern "C" fn geo_name() -> *const c_char {
    b"geo-shapes\0".as_ptr() as *const c_char
}
