fn main() {
    println!("zfeat-tool");
}
