//! Arithmetic that the other crates of the workspace share, with tests of every kind that
//! `cargo test` runs.

/// Three times `x`.
///
/// ```
/// assert_eq!(mathcore::triple(4), 12);
/// ```
pub fn triple(x: i32) -> i32 {
    x * 3
}

#[cfg(test)]
mod tests {
    use super::triple;

    #[test]
    fn triples_small_numbers() {
        assert_eq!(triple(2), 6);
    }

    #[test]
    fn triples_negative_numbers() {
        assert_eq!(triple(-2), -6);
    }

    // Fails when E2E_FAIL is set, so that the end-to-end test sees one failing Rust test.
    #[test]
    fn fails_on_request() {
        assert!(std::env::var_os("E2E_FAIL").is_none(), "E2E_FAIL is set");
    }

    #[test]
    #[ignore]
    fn too_slow_for_every_run() {
        assert_eq!(triple(1_000), 3_000);
    }
}
