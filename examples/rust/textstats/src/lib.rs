//! Word statistics for C and C++ callers, through a C ABI (see `include/textstats.h`).

use std::ffi::{CStr, CString};
use std::os::raw::c_char;
use std::ptr;

/// Reads `text` as UTF-8 (invalid bytes replaced); `None` for a null pointer.
///
/// # Safety
/// `text` is null or points to a NUL-terminated string.
unsafe fn read_text(text: *const c_char) -> Option<String> {
    if text.is_null() {
        None
    } else {
        Some(CStr::from_ptr(text).to_string_lossy().into_owned())
    }
}

/// The number of words (runs of characters that are not white space) in `text`; 0 for null.
///
/// # Safety
/// `text` is null or points to a NUL-terminated string.
#[no_mangle]
pub unsafe extern "C" fn textstats_count_words(text: *const c_char) -> usize {
    read_text(text).map_or(0, |text| text.split_whitespace().count())
}

/// A one-line summary of `text`, such as "4 words, the longest is \"example\"", which the caller
/// releases with `textstats_free`; null for a null `text`.
///
/// # Safety
/// `text` is null or points to a NUL-terminated string.
#[no_mangle]
pub unsafe extern "C" fn textstats_summary(text: *const c_char) -> *mut c_char {
    let text = match read_text(text) {
        Some(text) => text,
        None => return ptr::null_mut(),
    };
    let words: Vec<&str> = text.split_whitespace().collect();
    let summary = match words.iter().max_by_key(|word| word.chars().count()) {
        Some(longest) => format!("{} words, the longest is \"{}\"", words.len(), longest),
        None => String::from("no words"),
    };
    CString::new(summary).map_or(ptr::null_mut(), CString::into_raw)
}

/// Releases a summary that `textstats_summary` returned; null is ignored.
///
/// # Safety
/// `summary` is null or came from `textstats_summary` and was not released before.
#[no_mangle]
pub unsafe extern "C" fn textstats_free(summary: *mut c_char) {
    if !summary.is_null() {
        drop(CString::from_raw(summary));
    }
}
