// The statuses the tool ends with: success, a rejected command line or a reported error, and a
// stop inside the generation run on a check it cannot get past.
#pragma once

namespace vandrel {

enum class ExitStatus : int { success = 0, failure = 1, stop = 101 };

// The number that the process ends with for `status`.
constexpr int exit_code(ExitStatus status) {
    return static_cast<int>(status);
}

}  // namespace vandrel
