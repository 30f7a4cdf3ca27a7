//! The program half of the package: writes a C header that defines TOOL_NOTE, `tool <header>`.

fn main() {
    let header = std::env::args().nth(1).expect("usage: tool <header>");
    let header = std::path::Path::new(&header);
    if let Some(folder) = header.parent() {
        std::fs::create_dir_all(folder).expect("cannot create the header's folder");
    }
    let text = "#pragma once\n#define TOOL_NOTE \"written by the program tool\"\n";
    std::fs::write(header, text).expect("cannot write the header");
}
