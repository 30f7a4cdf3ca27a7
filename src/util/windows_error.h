// Windows system error codes as the errno values that the C runtime gives them, so that an
// `IoError` has one form and one description on every system.
#pragma once

#include "util/io_error.h"

namespace vandrel {

// The errno value for the Windows error `code`; EINVAL for one the table does not know, as the
// C runtime has it.
IoError windows_error(unsigned long code);

// The error of the Windows call that just failed, read from GetLastError.
IoError last_windows_error();

}  // namespace vandrel
