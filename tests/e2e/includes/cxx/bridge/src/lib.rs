//! A Rust function for C++ that calls back into C++, through cxx.

#[cxx::bridge(namespace = "bridge")]
mod ffi {
    extern "Rust" {
        fn rust_twice_after(value: i32) -> i32;
    }

    unsafe extern "C++" {
        include!("bridge/include/callback.h");
        fn cpp_add_one(value: i32) -> i32;
    }
}

/// Twice what C++ makes of `value`.
fn rust_twice_after(value: i32) -> i32 {
    2 * ffi::cpp_add_one(value)
}
