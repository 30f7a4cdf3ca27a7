//! A library whose C functions show which options the build gave the crate.

use std::os::raw::{c_char, c_int};

extern "C" {
    fn zlibVersion() -> *const c_char;
}

/// zlib's version: the build script links zlib.
#[no_mangle]
pub extern "C" fn zfeat_zlib_version() -> *const c_char {
    unsafe { zlibVersion() }
}

/// 1 with the default feature plain.
#[no_mangle]
pub extern "C" fn zfeat_plain() -> c_int {
    cfg!(feature = "plain") as c_int
}

/// 1 when the rustflags hold `--cfg zfeat_flag`.
#[no_mangle]
pub extern "C" fn zfeat_flag() -> c_int {
    cfg!(zfeat_flag) as c_int
}

/// ZFEAT_NOTE as the build script saw it.
#[no_mangle]
pub extern "C" fn zfeat_note() -> *const c_char {
    concat!(env!("ZFEAT_NOTE"), "\0").as_ptr().cast()
}

/// Exists only with the feature bonus.
#[cfg(feature = "bonus")]
#[no_mangle]
pub extern "C" fn zfeat_bonus() -> c_int {
    7
}
