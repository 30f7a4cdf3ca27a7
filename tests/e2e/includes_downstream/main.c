/* Uses the installed Rust library through its installed headers. */
#include <stdio.h>

#include <cinclude.h>

int main(void) {
    printf("downstream answer: %d (%s)\n", cinclude_answer(), CINCLUDE_GENERATED);
    return 0;
}
