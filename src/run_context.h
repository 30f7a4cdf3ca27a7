// What the entry routine hands to a subcommand.
#pragma once

#include "metadata_query/records.h"

namespace vandrel {

// Owns the run's workspace metadata for the whole process; subcommands only read it.
struct RunContext {
    WorkspaceMetadata metadata;
};

}  // namespace vandrel
