#include "debug_description.h"
