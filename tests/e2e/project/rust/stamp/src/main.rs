//! Writes a C++ header that defines STAMP_TEXT: `stamp <header> <text>`.

use std::process::ExitCode;

fn main() -> ExitCode {
    let args: Vec<String> = std::env::args().collect();
    if args.len() != 3 {
        eprintln!("usage: stamp <header> <text>");
        return ExitCode::FAILURE;
    }
    let escaped = args[2].replace('\\', "\\\\").replace('"', "\\\"");
    let header = format!("#pragma once\n#define STAMP_TEXT \"{}\"\n", escaped);
    let path = std::path::Path::new(&args[1]);
    let written = match path.parent() {
        Some(folder) => std::fs::create_dir_all(folder).and_then(|()| std::fs::write(path, header)),
        None => std::fs::write(path, header),
    };
    match written {
        Ok(()) => ExitCode::SUCCESS,
        Err(error) => {
            eprintln!("stamp: cannot write {}: {}", args[1], error);
            ExitCode::FAILURE
        }
    }
}
