#[test]
fn value_through_the_api() {
    assert_eq!(corelib::value(), 42);
}
