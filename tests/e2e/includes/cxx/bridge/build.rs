//! Generates the C++ side of the bridge, whose headers cxx-build leaves in OUT_DIR/cxxbridge.

fn main() {
    cxx_build::bridge("src/lib.rs")
        .flag_if_supported("-std=c++14")
        .compile("bridge-glue");
    println!("cargo:rerun-if-changed=src/lib.rs");
    println!("cargo:rerun-if-changed=include/callback.h");
}
