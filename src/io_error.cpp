#include "io_error.h"

#include <cerrno>

namespace vandrel {

IoError last_io_error() { return IoError{errno}; }

std::string debug_description(const IoError& error) { return std::to_string(error.code); }

}  // namespace vandrel
