// Benchmarks of the script writers: the text of N import targets written into memory.
#pragma once

namespace vandrel {

// Registers the writing of the script for 10, 100 and 1,000 targets.
void register_script_benchmarks();

}  // namespace vandrel
