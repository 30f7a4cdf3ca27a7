// Prints what the installed wrapper computes.
#include <cstdio>

namespace wrapper {
int answer(int a, int b);
}

int main() {
    std::printf("wrapper answer: %d\n", wrapper::answer(2, 3));
    return 0;
}
