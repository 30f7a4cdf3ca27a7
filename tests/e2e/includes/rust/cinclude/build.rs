//! Writes a header into OUT_DIR and reports it, with the crate's own header folder, to the
//! library's users as `cargo:include` folders.

use std::path::PathBuf;

fn main() {
    let out_dir = PathBuf::from(std::env::var("OUT_DIR").expect("cargo sets OUT_DIR"));
    let generated = out_dir.join("include");
    std::fs::create_dir_all(generated.join("cinclude")).expect("cannot create the header folder");
    let header = "#pragma once\n#define CINCLUDE_GENERATED \"from the build script\"\n";
    std::fs::write(generated.join("cinclude").join("generated.h"), header)
        .expect("cannot write the header");
    let own = PathBuf::from(std::env::var("CARGO_MANIFEST_DIR").expect("cargo sets it")).join("include");
    println!("cargo:include={}", generated.display());
    println!("cargo:include={}", own.display());
    println!("cargo:rerun-if-changed=build.rs");
}
