//! Writes the C header given as its argument, with a value from the plain library.

fn main() {
    let path = std::env::args().nth(1).expect("give the header's path");
    let path = std::path::Path::new(&path);
    if let Some(folder) = path.parent() {
        std::fs::create_dir_all(folder).expect("the header's folder cannot be made");
    }
    let header = format!("#define GEN_VALUE {}\n", plain::FACTOR * 10 + 1);
    std::fs::write(path, header).expect("the header cannot be written");
}
