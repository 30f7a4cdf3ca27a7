#[test]
fn adds_through_the_public_api() {
    assert_eq!(linkstatic::linkstatic_sum(40, 2), 42);
}
