// An operating-system error kept as its errno value, and its one-line debug description.
#pragma once

#include <string>

namespace vandrel {

// A failed system call: `code` is the errno value it left.
struct IoError {
    int code;
};

// The error of the system call that just failed, read from errno.
IoError last_io_error();

// `Os { code: 2, kind: NotFound, message: "No such file or directory" }`.
std::string debug_description(const IoError& error);

}  // namespace vandrel
