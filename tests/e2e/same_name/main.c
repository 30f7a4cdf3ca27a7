/* Prints what the Rust library returns and what the Rust program wrote into the header. */
#include <stdio.h>

#include "tool_note.h"

int tool_answer(void);

int main(void) {
    printf("answer: %d\n", tool_answer());
    printf("note: %s\n", TOOL_NOTE);
    return 0;
}
