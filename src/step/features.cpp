/*
 * Rewrites a list of features for one cargo command. Each item is judged by itself in
 * item_for_command(), which keeps, shortens or drops it according to the number of selected
 * packages and who owns the feature; features_for_command() then joins the results in order.
 */
#include "step/features.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace vandrel::step {
namespace {

bool declares(const PackageRecord& package, std::string_view feature) {
    return std::find(package.declared_features.begin(), package.declared_features.end(), feature) !=
           package.declared_features.end();
}

// The item as the command gets it, or none when it does not apply to the command.
std::optional<std::string> item_for_command(const std::string& feature,
                                            const std::vector<const PackageRecord*>& selected,
                                            const std::vector<PackageRecord>& imported) {
    const auto slash = feature.find('/');
    if (slash == std::string::npos) {
        // A package that declares no features gives nothing to check against, so the item is kept,
        // as it is when several packages are selected.
        if (selected.size() == 1 && !selected[0]->declared_features.empty() &&
            !declares(*selected[0], feature))
            return std::nullopt;
        return feature;
    }
    std::string_view owner = std::string_view(feature).substr(0, slash);
    if (owner.ends_with('?'))
        owner.remove_suffix(1);  // "dep?/f", which enables f only where dep is enabled anyway
    const PackageRecord* package = find_package(imported, owner);
    if (package == nullptr)
        return feature;
    // Compares addresses, so `selected` must point at the records of `imported` themselves; a copy
    // would count as not selected.
    if (std::find(selected.begin(), selected.end(), package) == selected.end())
        return std::nullopt;
    if (selected.size() == 1)
        return feature.substr(slash + 1);
    return feature;
}

}  // namespace

std::vector<std::string> features_for_command(const std::vector<std::string>& features,
                                              const std::vector<const PackageRecord*>& selected,
                                              const std::vector<PackageRecord>& imported) {
    std::vector<std::string> result;
    for (const auto& feature : features) {
        auto item = item_for_command(feature, selected, imported);
        // Duplicates are sought after the rewriting: for package a alone, `both` and `a/both` both
        // end as `both`, and one is kept.
        if (item && std::find(result.begin(), result.end(), *item) == result.end())
            result.push_back(std::move(*item));
    }
    return result;
}

}  // namespace vandrel::step
