#include "semantic_version.h"
