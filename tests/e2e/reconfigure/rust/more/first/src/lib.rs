//! A member that a glob pattern of the workspace names.

pub fn count() -> u32 {
    1
}
