//! A plain Rust library that the shared library and the program use.

pub const FACTOR: i32 = 3;
pub const VERSION: &str = concat!(env!("CARGO_PKG_VERSION"), "\0");
