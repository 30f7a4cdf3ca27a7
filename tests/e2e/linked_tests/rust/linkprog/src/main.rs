//! A program that prints a sum from c_add, a function of a static C library that CMake builds;
//! its unit test calls it too.
use std::os::raw::c_int;

extern "C" {
    fn c_add(a: c_int, b: c_int) -> c_int;
}

fn sum(a: c_int, b: c_int) -> c_int {
    unsafe { c_add(a, b) }
}

fn main() {
    println!("program sum: {}", sum(3, 4));
}

#[cfg(test)]
mod tests {
    #[test]
    fn adds_through_c() {
        assert_eq!(super::sum(5, 6), 11);
    }
}
