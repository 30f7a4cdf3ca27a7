/// Adds two numbers; callable from C.
#[no_mangle]
pub extern "C" fn gen_ffi_add(left: i32, right: i32) -> i32 {
    left + right
}
