#[test]
fn scales_through_the_public_api() {
    assert_eq!(linkshared::linkshared_scaled(5), 50);
}
