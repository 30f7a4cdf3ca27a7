// Prints what the end-to-end driver checks of a crate built with the import's cargo options.
#include <cstdio>

#include "zfeat_generated.h"

extern "C" const char* zfeat_zlib_version();
extern "C" int zfeat_plain();
extern "C" int zfeat_flag();
extern "C" const char* zfeat_note();
extern "C" int zfeat_bonus();
extern "C" int other_extra();

int main() {
    std::printf("zlib: %s\n", zfeat_zlib_version());
    std::printf("plain: %d\n", zfeat_plain());
    std::printf("flag: %d\n", zfeat_flag());
    std::printf("note: %s\n", zfeat_note());
    std::printf("generated: %s\n", ZFEAT_GENERATED);
    std::printf("bonus: %d\n", zfeat_bonus());
    std::printf("extra: %d\n", other_extra());
    return 0;
}
