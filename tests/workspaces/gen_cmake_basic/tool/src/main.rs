fn main() {
    println!("gen-tool");
}
