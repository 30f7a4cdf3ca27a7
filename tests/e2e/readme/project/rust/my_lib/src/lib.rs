//! A C library for app and wrapper that calls the C library fast_math.

extern "C" {
    fn fast_multiply(a: i32, b: i32) -> i32;
}

#[no_mangle]
pub extern "C" fn my_lib_answer(a: i32, b: i32) -> i32 {
    my_crate::product_plus_one(unsafe { fast_multiply(a, b) })
}
