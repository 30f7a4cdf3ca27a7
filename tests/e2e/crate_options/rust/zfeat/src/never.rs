fn main() {
    println!("zfeat-never");
}
