/*
 * Prints rustlib_add(2, 3) and FLAVOUR, a string the compile command must define.
 */
#include <stdio.h>

int rustlib_add(int a, int b);

int main(void) {
    printf("sum: %d\n", rustlib_add(2, 3));
    printf("flavour: %s\n", FLAVOUR);
    return 0;
}
