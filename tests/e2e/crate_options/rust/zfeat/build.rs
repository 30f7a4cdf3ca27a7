//! Links zlib, passes ZFEAT_NOTE from the build's environment to the crate, and writes a header
//! into OUT_DIR for the C++ program.
use std::{env, fs, path::PathBuf};

fn main() {
    println!("cargo:rustc-link-lib=z");
    println!("cargo:rustc-check-cfg=cfg(zfeat_flag)");
    println!("cargo:rerun-if-env-changed=ZFEAT_NOTE");
    let note = env::var("ZFEAT_NOTE").unwrap_or_else(|_| "unset".to_string());
    println!("cargo:rustc-env=ZFEAT_NOTE={}", note);
    let include = PathBuf::from(env::var("OUT_DIR").unwrap()).join("include");
    fs::create_dir_all(&include).unwrap();
    fs::write(
        include.join("zfeat_generated.h"),
        "#define ZFEAT_GENERATED \"from the build script\"\n",
    )
    .unwrap();
}
