//! Writes a C header with a number that the C libraries fast_math and, in Debug builds, checks
//! compute: `my-tool <header>`.

use std::os::raw::c_int;

extern "C" {
    fn fast_multiply(a: c_int, b: c_int) -> c_int;
    #[cfg(debug_assertions)]
    fn checked_multiply(a: c_int, b: c_int) -> c_int;
}

#[cfg(debug_assertions)]
fn product(a: c_int, b: c_int) -> (c_int, &'static str) {
    assert_eq!(unsafe { checked_multiply(a, b) }, unsafe { fast_multiply(a, b) });
    (unsafe { fast_multiply(a, b) }, "checked")
}

#[cfg(not(debug_assertions))]
fn product(a: c_int, b: c_int) -> (c_int, &'static str) {
    (unsafe { fast_multiply(a, b) }, "unchecked")
}

fn main() {
    let header = std::env::args().nth(1).expect("usage: my-tool <header>");
    let (value, how) = product(5, 8);
    let value = my_crate::product_plus_one(value);
    let text = format!("#pragma once\n#define TABLE_VALUE {}\n#define TABLE_HOW \"{}\"\n", value, how);
    std::fs::write(header, text).expect("cannot write the header");
}
