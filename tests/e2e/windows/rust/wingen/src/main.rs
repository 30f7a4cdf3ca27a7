//! Writes a C++ header that defines WINGEN_TEXT: `wingen <header>`; runs on the build machine.

fn main() {
    let path = std::env::args().nth(1).expect("usage: wingen <header>");
    let path = std::path::Path::new(&path);
    if let Some(folder) = path.parent() {
        std::fs::create_dir_all(folder).expect("cannot create the header's folder");
    }
    let text = format!("written on {}", std::env::consts::OS);
    std::fs::write(path, format!("#pragma once\n#define WINGEN_TEXT \"{}\"\n", text))
        .expect("cannot write the header");
}
