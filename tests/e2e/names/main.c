/* Prints what the Rust library returns and what the Rust program wrote into the header. */
#include <stdio.h>

#include "note.h"

int my_lib_answer(void);

int main(void) {
    printf("answer: %d\n", my_lib_answer());
    printf("note: %s\n", NOTE);
    printf("half: %d\n", HALF);
    return 0;
}
