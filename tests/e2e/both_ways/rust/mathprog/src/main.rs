//! Prints what functions of static C libraries that CMake builds return: c_mul, and c_math_name
//! from a library that the build configuration chooses.  Given a path, writes it as a C header
//! there instead, which the C++ program of the project prints.
use std::ffi::CStr;
use std::os::raw::{c_char, c_int};

extern "C" {
    fn c_mul(a: c_int, b: c_int) -> c_int;
    fn c_math_name() -> *const c_char;
}

fn main() {
    let product = unsafe { c_mul(2, 3) };
    let name = unsafe { CStr::from_ptr(c_math_name()) }.to_string_lossy();
    match std::env::args().nth(1) {
        Some(path) => {
            let header = format!(
                "#define PROGRAM_PRODUCT {}\n#define PROGRAM_MATH \"{}\"\n",
                product, name
            );
            let path = std::path::Path::new(&path);
            if let Some(folder) = path.parent() {
                std::fs::create_dir_all(folder).expect("the header's folder cannot be made");
            }
            std::fs::write(path, header).expect("the header cannot be written");
        }
        None => {
            println!("program product: {}", product);
            println!("program math: {}", name);
        }
    }
}
