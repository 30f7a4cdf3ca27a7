#include "subcommands/gen_cmake/target.h"
