//! A member that the CRATES option can leave out.

#[no_mangle]
pub extern "C" fn extra_answer() -> i32 {
    42
}
