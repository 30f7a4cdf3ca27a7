#include "metadata_query.h"
