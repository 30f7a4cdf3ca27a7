// The program's start on Windows: the arguments come in UTF-16 and go on in UTF-8, and the
// standard streams carry the bytes unchanged (the C runtime would write "\r\n" for "\n").
#include <fcntl.h>
#include <io.h>

#include <string>
#include <vector>

#include "entry.h"
#include "util/wide_text.h"

int wmain(int argc, wchar_t** argv) {
    ::_setmode(1, _O_BINARY);
    ::_setmode(2, _O_BINARY);
    std::vector<std::string> arguments;
    for (int index = 0; index < argc; ++index)
        arguments.push_back(vandrel::utf8_from_wide(argv[index]));
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments)
        pointers.push_back(argument.c_str());
    pointers.push_back(nullptr);
    return vandrel::exit_code(vandrel::run_entry(argc, pointers.data()));
}
