//! A C API whose sum comes from c_add, a function of a static C library that CMake builds; its
//! tests of every kind call it too.
use std::os::raw::c_int;

extern "C" {
    fn c_add(a: c_int, b: c_int) -> c_int;
}

/// The sum of `a` and `b`, from C.
///
/// ```
/// assert_eq!(linkstatic::linkstatic_sum(20, 22), 42);
/// ```
#[no_mangle]
pub extern "C" fn linkstatic_sum(a: c_int, b: c_int) -> c_int {
    unsafe { c_add(a, b) }
}

#[cfg(test)]
mod tests {
    #[test]
    fn adds_through_c() {
        assert_eq!(super::linkstatic_sum(1, 2), 3);
    }
}
