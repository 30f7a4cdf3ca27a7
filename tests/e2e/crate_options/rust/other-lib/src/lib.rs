//! A second package, whose feature is named with its package: `other-lib/extra`.

/// Exists only with the feature extra.
#[cfg(feature = "extra")]
#[no_mangle]
pub extern "C" fn other_extra() -> i32 {
    9
}
