/* Prints what the Rust library returns, through the headers that its build script reports. */
#include <stdio.h>

#include <cinclude.h>

int main(void) {
    printf("answer: %d\n", cinclude_answer());
    printf("generated: %s\n", CINCLUDE_GENERATED);
    return 0;
}
