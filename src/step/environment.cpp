/*
 * Builds and searches environments held as lists of NAME=value texts. A name ends at the first
 * equals sign, so values may contain more of them, and names are compared whole.
 */
#include "step/environment.h"

#include <algorithm>

extern char** environ;

namespace vandrel::step {
namespace {

constexpr std::string_view removed = "CARGO_TARGET_DIR";

std::string_view name_of(std::string_view entry) {
    return entry.substr(0, entry.find('='));
}

}  // namespace

std::vector<std::string> child_environment(const std::vector<std::string>& base,
                                           const std::vector<std::string>& entries) {
    std::vector<std::string> environment;
    for (const auto& entry : base) {
        if (name_of(entry) != removed)
            environment.push_back(entry);
    }
    // A replaced variable keeps its place in the list and a new one goes to the end. Only `base`
    // was filtered above, not these entries.
    for (const auto& entry : entries) {
        auto same_name = [&](const std::string& other) { return name_of(other) == name_of(entry); };
        if (auto found = std::find_if(environment.begin(), environment.end(), same_name);
            found != environment.end())
            *found = entry;
        else
            environment.push_back(entry);
    }
    return environment;
}

std::vector<std::string> process_environment() {
    std::vector<std::string> environment;
    // The array ends with a null pointer.
    for (char** entry = environ; *entry != nullptr; ++entry)
        environment.emplace_back(*entry);
    return environment;
}

const char* environment_value(const std::vector<std::string>& environment, std::string_view name) {
    for (const auto& entry : environment) {
        // The size check passes over an entry without an equals sign, whose name is the whole
        // text. The pointer returned leads into `environment` and lasts only as long as that
        // string does.
        if (name_of(entry) == name && entry.size() > name.size())
            return entry.c_str() + name.size() + 1;
    }
    return nullptr;
}

}  // namespace vandrel::step
