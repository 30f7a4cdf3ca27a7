//! The program half of the package: writes a C header that defines NOTE, `my-lib <header>`.

fn main() {
    let header = std::env::args().nth(1).expect("usage: my-lib <header>");
    let header = std::path::Path::new(&header);
    if let Some(folder) = header.parent() {
        std::fs::create_dir_all(folder).expect("cannot create the header's folder");
    }
    let text = "#pragma once\n#define NOTE \"written by the program my-lib\"\n";
    std::fs::write(header, text).expect("cannot write the header");
}
