//! A library that C++ calls through a C ABI, as a static and as a shared library.

use std::os::raw::{c_char, c_int};

/// The sum of `a` and `b`, computed on a second thread so that a program linking the static
/// library needs the thread support of the system libraries.
#[no_mangle]
pub extern "C" fn greeting_add(a: c_int, b: c_int) -> c_int {
    std::thread::spawn(move || a + b).join().unwrap_or(-1)
}

/// "on" when the crate was built with debug assertions, "off" otherwise.
#[no_mangle]
pub extern "C" fn greeting_assertions() -> *const c_char {
    let text: &'static [u8] = if cfg!(debug_assertions) {
        b"on\0"
    } else {
        b"off\0"
    };
    text.as_ptr().cast()
}

/// A text that the workspace's `.cargo/config.toml` sets.
#[no_mangle]
pub extern "C" fn greeting_note() -> *const c_char {
    concat!(env!("GREETING_NOTE"), "\0").as_ptr().cast()
}
