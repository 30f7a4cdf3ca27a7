//! Writes a C++ header with a framed title: `make-banner <header> <title>`.
//! The build runs it to generate `banner.h` for the C++ program.

use std::path::Path;
use std::process::ExitCode;

/// The title framed by a box of ASCII characters, as lines without line ends.
fn frame(title: &str) -> Vec<String> {
    let rule = format!("+{}+", "-".repeat(title.chars().count() + 2));
    vec![rule.clone(), format!("| {} |", title), rule]
}

/// `text` as the contents of a C++ string literal.
fn escaped(text: &str) -> String {
    text.replace('\\', "\\\\").replace('"', "\\\"")
}

/// A C++ header that defines `banner` as the framed title, one line per string literal.
fn header(title: &str) -> String {
    let literals: Vec<String> = frame(title)
        .iter()
        .map(|line| format!("    \"{}\\n\"", escaped(line)))
        .collect();
    format!(
        "// Written by make-banner during the build.\n#pragma once\n\n\
         inline constexpr const char* banner =\n{};\n",
        literals.join("\n")
    )
}

fn main() -> ExitCode {
    let args: Vec<String> = std::env::args().collect();
    if args.len() != 3 {
        eprintln!("usage: make-banner <header> <title>");
        return ExitCode::FAILURE;
    }
    let path = Path::new(&args[1]);
    let written = path
        .parent()
        .map_or(Ok(()), std::fs::create_dir_all)
        .and_then(|()| std::fs::write(path, header(&args[2])));
    match written {
        Ok(()) => ExitCode::SUCCESS,
        Err(error) => {
            eprintln!("make-banner: cannot write {}: {}", path.display(), error);
            ExitCode::FAILURE
        }
    }
}
