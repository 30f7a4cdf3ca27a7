//! The Rust code that my_lib and my-tool share, with the tests that CTest runs.

/// `product` plus one:
///
/// ```
/// assert_eq!(my_crate::product_plus_one(1), 2);
/// ```
pub fn product_plus_one(product: i32) -> i32 {
    product + 1
}

#[cfg(test)]
mod tests {
    #[test]
    fn adds_one() {
        assert_eq!(super::product_plus_one(41), 42);
    }
}
