// What the fuzz targets use to state a property of the code under test: a broken property ends
// the run with a message and an abort, which libFuzzer records as a crash with its input.
#pragma once

#include <string_view>

namespace vandrel::fuzz {

// Aborts with `what` on standard error when `holds` is false.
void require(bool holds, std::string_view what);

}  // namespace vandrel::fuzz
