//! A C API whose result comes from c_scale, a function of a shared C library that CMake builds;
//! its tests of every kind call it too.
use std::os::raw::c_int;

extern "C" {
    fn c_scale(value: c_int) -> c_int;
}

/// `value` scaled, from C.
///
/// ```
/// assert_eq!(linkshared::linkshared_scaled(3), 30);
/// ```
#[no_mangle]
pub extern "C" fn linkshared_scaled(value: c_int) -> c_int {
    unsafe { c_scale(value) }
}

#[cfg(test)]
mod tests {
    #[test]
    fn scales_through_c() {
        assert_eq!(super::linkshared_scaled(2), 20);
    }
}
