//! A code generator for the build machine: writes a C header, `make-version <header>`.

fn main() {
    let header = std::env::args().nth(1).expect("usage: make-version <header>");
    let text = "#pragma once\n#define APP_VERSION \"0.1.0\"\n";
    std::fs::write(header, text).expect("cannot write the header");
}
