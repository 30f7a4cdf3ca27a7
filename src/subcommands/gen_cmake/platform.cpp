#include "subcommands/gen_cmake/platform.h"
