// Counts the words of its arguments, or of a sample sentence, with the Rust library textstats,
// below a banner that a Rust program wrote during the build.
#include <cstdio>
#include <memory>
#include <string>

#include "banner.h"
#include "textstats.h"

namespace {

constexpr const char* sample_text =
    "CMake builds the C++ program and cargo builds the Rust library";

// A summary owned by the Rust library, released by it.
using Summary = std::unique_ptr<char, decltype(&textstats_free)>;

std::string joined_arguments(int argc, char** argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
        text += (i > 1 ? " " : "");
        text += argv[i];
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string text = argc > 1 ? joined_arguments(argc, argv) : sample_text;
    const Summary summary(textstats_summary(text.c_str()), &textstats_free);

    std::fputs(banner, stdout);
    std::printf("text: %s\n", text.c_str());
    std::printf("words: %zu\n", textstats_count_words(text.c_str()));
    std::printf("summary: %s\n", summary ? summary.get() : "(none)");
    return 0;
}
