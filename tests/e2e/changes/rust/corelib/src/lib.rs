//! A C API whose values come from this file, the build script's generated code, the package's
//! manifest, the workspace's cargo configuration, a feature and the profile.
use std::os::raw::{c_char, c_int};

include!(concat!(env!("OUT_DIR"), "/generated.rs"));

const BASE: i32 = 40;
const VERSION: &str = concat!(env!("CARGO_PKG_VERSION"), "\0");
const NOTE: &str = concat!(env!("E2E_NOTE"), "\0");

/// The value that core_value gives.
///
/// ```
/// assert!(corelib::value() > 0);
/// ```
pub fn value() -> i32 {
    BASE + 2
}

#[no_mangle]
pub extern "C" fn core_value() -> c_int {
    value()
}

#[no_mangle]
pub extern "C" fn core_data() -> c_int {
    DATA
}

#[no_mangle]
pub extern "C" fn core_script() -> *const c_char {
    SCRIPT.as_ptr() as *const c_char
}

#[no_mangle]
pub extern "C" fn core_version() -> *const c_char {
    VERSION.as_ptr() as *const c_char
}

#[no_mangle]
pub extern "C" fn core_note() -> *const c_char {
    NOTE.as_ptr() as *const c_char
}

#[no_mangle]
pub extern "C" fn core_loud() -> c_int {
    cfg!(feature = "loud") as c_int
}

#[no_mangle]
pub extern "C" fn core_assertions() -> c_int {
    cfg!(debug_assertions) as c_int
}

#[cfg(test)]
mod tests {
    #[test]
    fn value_is_above_base() {
        assert!(super::value() > super::BASE);
    }
}
