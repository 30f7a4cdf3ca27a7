//! A path dependency outside the workspace.

pub fn count() -> u32 {
    3
}
