//! Generates the constant DATA from data/value.txt, with a unit test named after its value.
use std::path::Path;

fn main() {
    println!("cargo:rerun-if-changed=data/value.txt");
    println!("cargo:rerun-if-changed=build.rs");
    let text = std::fs::read_to_string("data/value.txt").expect("data/value.txt cannot be read");
    let value: i32 = text.trim().parse().expect("data/value.txt holds no number");
    let code = format!(
        "pub const DATA: i32 = {value};\n\
         pub const SCRIPT: &str = \"written by build.rs\\0\";\n\
         #[cfg(test)]\nmod generated {{\n    #[test]\n    fn data_is_{value}() {{\n        \
         assert_eq!(super::DATA, {value});\n    }}\n}}\n",
        value = value
    );
    let out_dir = std::env::var("OUT_DIR").expect("cargo sets OUT_DIR");
    std::fs::write(Path::new(&out_dir).join("generated.rs"), code)
        .expect("the generated code cannot be written");
}
