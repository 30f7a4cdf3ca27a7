/* Prints what the Rust libraries make of what their C libraries compute. */
#include <stdio.h>

int linkstatic_sum(int a, int b);
int linkshared_scaled(int value);

int main(void) {
    printf("sum: %d\n", linkstatic_sum(2, 3));
    printf("scaled: %d\n", linkshared_scaled(4));
    return 0;
}
