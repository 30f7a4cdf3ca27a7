/// Adds two numbers; callable from C as `basic_ffi_add`.
#[no_mangle]
pub extern "C" fn basic_ffi_add(left: i32, right: i32) -> i32 {
    left.wrapping_add(right)
}
