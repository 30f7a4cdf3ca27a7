/*
 * Finds the include folders that a build script offers and merges them into one folder of links.
 * include_folders_of() takes them from the script's saved output and from the cxxbridge folders;
 * gather_include_folders() then brings `gathered` in line with the list it gets. It works level by
 * level: tree_of() plans a folder, gather() removes what does not fit the plan, adds the missing
 * links and goes down into merged folders. The order of the folders matters, as the first one wins
 * a clash.
 */
#include "step/include_folders.h"

#include <map>
#include <system_error>

#include "step/placing.h"
#include "util/text_lines.h"

namespace vandrel::step {
namespace fs = std::filesystem;
namespace {

// The older and the newer way for a build script to report metadata named include.
constexpr std::string_view include_prefixes[] = {"cargo:include=", "cargo::metadata=include="};
constexpr std::string_view cxx_folders[] = {"cxxbridge/include", "cxxbridge/crate"};

// What `gathered` should hold below one folder: a link to a source entry, or a folder of its own
// that merges the source folders of one name.
struct Tree {
    // A name is in one of the two maps, never in both.
    std::map<std::string, fs::path> links;
    std::map<std::string, std::vector<fs::path>> merged;
};

Tree tree_of(const std::vector<fs::path>& sources) {
    std::map<std::string, std::vector<fs::path>> by_name;
    std::error_code error;
    for (const auto& source : sources) {
        for (const auto& entry : fs::directory_iterator(source, error)) {
            const std::string name = entry.path().filename().string();
            by_name[name].push_back(entry.path());
        }
    }
    Tree tree;
    for (auto& [name, paths] : by_name) {
        std::vector<fs::path> folders;
        for (const auto& path : paths) {
            if (fs::is_directory(path, error))
                folders.push_back(path);
        }
        // A file wins where it comes first; folders of one name merge.
        if (folders.size() > 1 && fs::is_directory(paths.front(), error))
            tree.merged[name] = std::move(folders);
        else
            tree.links[name] = paths.front();
    }
    return tree;
}

Result<void, IoError> make_link(const fs::path& target, const fs::path& link) {
    std::error_code error;
    // Windows has separate kinds of link for folders and files, so the target's kind decides the
    // call.
    if (fs::is_directory(target, error))
        fs::create_directory_symlink(target, link, error);
    else
        fs::create_symlink(target, link, error);
    if (error) {
        // Where symbolic links need privileges: a copy, renewed after each cargo run.
        error.clear();
        fs::copy(target, link, fs::copy_options::recursive, error);
        if (error)
            return failure(IoError{error.value()});
    }
    return {};
}

// False for a copy that make_link() fell back to, so gather() removes it and makes it afresh.
bool is_link_to(const fs::path& link, const fs::path& target) {
    std::error_code error;
    return fs::is_symlink(link, error) && fs::read_symlink(link, error) == target;
}

Result<void, IoError> gather(const fs::path& gathered, const std::vector<fs::path>& sources) {
    const Tree tree = tree_of(sources);
    std::error_code error;
    // Collected first and removed later, since it is unspecified what a directory iterator sees of
    // changes made while it runs.
    std::vector<fs::path> stale;
    for (const auto& entry : fs::directory_iterator(gathered, error)) {
        const std::string name = entry.path().filename().string();
        const auto link = tree.links.find(name);
        // A merged name must not stay a symbolic link from an earlier run: the descent below would
        // follow it and delete and write inside a source folder.
        const bool keeps = link != tree.links.end()
                               ? is_link_to(entry.path(), link->second)
                               : tree.merged.contains(name) && !fs::is_symlink(entry.path(), error);
        if (!keeps)
            stale.push_back(entry.path());
    }
    for (const auto& path : stale) {
        // Removes a symbolic link itself, not what it points to.
        fs::remove_all(path, error);
        if (error)
            return failure(IoError{error.value()});
    }
    for (const auto& [name, target] : tree.links) {
        // Asks about the entry itself without following it, so a kept link counts as present.
        if (!fs::exists(fs::symlink_status(gathered / name, error)))
            VANDREL_TRY(make_link(target, gathered / name));
    }
    for (const auto& [name, folders] : tree.merged) {
        fs::create_directory(gathered / name, error);
        // Passes on just the folders of this name, in source order, so clashes further down are
        // settled by the same rules.
        VANDREL_TRY(gather(gathered / name, folders));
    }
    return {};
}

}  // namespace

std::vector<std::string> reported_include_folders(std::string_view output,
                                                  const fs::path& package_dir) {
    std::vector<std::string> folders;
    while (!output.empty()) {
        const std::string_view line = take_text_line(output);
        for (auto prefix : include_prefixes) {
            // An empty value is skipped, as it would otherwise name the package folder itself.
            // Joining leaves an absolute path as it is and puts a relative one below
            // `package_dir`.
            if (line.starts_with(prefix) && line.size() > prefix.size())
                folders.push_back((package_dir / line.substr(prefix.size())).string());
        }
    }
    return folders;
}

std::vector<std::string> include_folders_of(const fs::path& out_dir, const fs::path& package_dir) {
    // The saved output lies beside `out_dir`. When it cannot be read, no folders count as reported
    // and the cxxbridge ones are still looked for.
    auto output = read_text(out_dir.parent_path() / "output");
    auto folders = reported_include_folders(output ? output.value() : "", package_dir);
    std::error_code error;
    for (auto folder : cxx_folders) {
        if (fs::is_directory(out_dir / folder, error))
            folders.push_back((out_dir / folder).string());
    }
    return folders;
}

// `gathered` belongs wholly to this function: entries that the sources do not account for are
// deleted, so an empty list leaves it empty.
Result<void, IoError> gather_include_folders(const fs::path& gathered,
                                             const std::vector<std::string>& folders) {
    std::error_code error;
    fs::create_directories(gathered, error);
    if (error)
        return failure(IoError{error.value()});
    std::vector<fs::path> sources;
    for (const auto& folder : folders) {
        // Folders that do not exist are passed over without an error.
        if (fs::is_directory(folder, error))
            sources.emplace_back(folder);
    }
    return gather(gathered, sources);
}

}  // namespace vandrel::step
