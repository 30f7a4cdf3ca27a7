//! A Rust library with a C function, which C can call once the library is built as a staticlib
//! or a cdylib.

#[no_mangle]
pub extern "C" fn rustlib_add(a: i32, b: i32) -> i32 {
    a + b
}
