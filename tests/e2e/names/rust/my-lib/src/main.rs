//! The program half of the package: writes a C header that defines NOTE, and HALF from a C
//! library that CMake builds, `my-lib <header>`.
use std::os::raw::c_int;

extern "C" {
    fn names_half(value: c_int) -> c_int;
}

fn main() {
    let header = std::env::args().nth(1).expect("usage: my-lib <header>");
    let header = std::path::Path::new(&header);
    if let Some(folder) = header.parent() {
        std::fs::create_dir_all(folder).expect("cannot create the header's folder");
    }
    let half = unsafe { names_half(42) };
    let text = format!(
        "#pragma once\n#define NOTE \"written by the program my-lib\"\n#define HALF {}\n",
        half
    );
    std::fs::write(header, text).expect("cannot write the header");
}
