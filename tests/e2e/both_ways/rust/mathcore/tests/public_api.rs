#[test]
fn triples_through_the_public_api() {
    assert_eq!(mathcore::triple(5), 15);
}
