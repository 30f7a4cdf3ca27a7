fn main() {
    println!("basic-tool");
}
