//! A library for Windows programs, called through a C ABI.

/// The answer, computed on a second thread so that the program needs the thread support of the
/// system libraries.
#[no_mangle]
pub extern "C" fn winlib_answer() -> i32 {
    std::thread::spawn(|| 6 * 7).join().unwrap_or(-1)
}

#[cfg(test)]
mod tests {
    #[test]
    fn answers_on_windows() {
        assert!(cfg!(windows));
        assert_eq!(super::winlib_answer(), 42);
    }
}
