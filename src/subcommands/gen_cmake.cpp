#include "subcommands/gen_cmake.h"
