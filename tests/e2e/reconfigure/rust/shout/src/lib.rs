//! A static library that counts with a member of the workspace and a package outside it.

use std::os::raw::c_int;

/// The count of both dependencies, or 100 more with the feature `loud`.
#[no_mangle]
pub extern "C" fn shout_count() -> c_int {
    let extra = if cfg!(feature = "loud") { 100 } else { 0 };
    (words::count() + letters::count() + extra) as c_int
}
