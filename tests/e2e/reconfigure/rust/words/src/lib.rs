//! A member that only Rust uses.

pub fn count() -> u32 {
    2
}
