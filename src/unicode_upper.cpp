#include "unicode_upper.h"
