// Prints what the end-to-end driver checks: the results of the Rust library, the header that a
// Rust executable wrote during the build, and which flavour of the library the program uses.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "stamp.h"

extern "C" int greeting_add(int a, int b);
extern "C" const char* greeting_assertions();
extern "C" const char* greeting_note();

namespace {

// Some object of the program itself, to compare with the object holding the Rust code.
int program_marker;

// "shared" when greeting_add lies in another object than the program, "static" otherwise.
const char* library_flavour() {
    Dl_info library{};
    Dl_info program{};
    if (dladdr(reinterpret_cast<void*>(&greeting_add), &library) == 0 ||
        dladdr(&program_marker, &program) == 0) {
        return "unknown";
    }
    return std::strcmp(library.dli_fname, program.dli_fname) == 0 ? "static" : "shared";
}

}  // namespace

int main() {
    std::printf("sum: %d\n", greeting_add(2, 3));
    std::printf("assertions: %s\n", greeting_assertions());
    std::printf("note: %s\n", greeting_note());
    std::printf("stamp: %s\n", STAMP_TEXT);
    std::printf("flavour: %s\n", library_flavour());
    return 0;
}
