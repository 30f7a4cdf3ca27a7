// The depfile of a step's stamp, in the grammar of CMake custom-command depfiles (which Ninja
// reads as it is), and the dep-info files of cargo and rustc that name the sources.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace vandrel::step {

// The prerequisites of the first rule of the dep-info text `text` (`<artifact>: <source>...`,
// a blank in a path written `\ `), a relative one taken from `base` when it is not empty.
std::vector<std::string> read_dep_info(std::string_view text, std::string_view base);

// The first character of `path` that the build tool's depfile reader cannot hold in a path
// (Ninja ends a path at it; CMake's rewriting for Makefiles at a semicolon), or none.
std::optional<char> untrackable_character(std::string_view path);

// The paths of a depfile in the order they came, each once.
class Prerequisites {
  public:
    void add(std::string path);
    const std::vector<std::string>& paths() const { return paths_; }

  private:
    std::vector<std::string> paths_;
    std::unordered_set<std::string> seen_;
};

// The depfile text `<target>: <path> \` ... of `paths`; a path below `top_build_dir` (when not
// empty) is named relative to it, as Ninja names what the build makes.
std::string depfile_text(std::string_view target, const std::vector<std::string>& paths,
                         std::string_view top_build_dir);

}  // namespace vandrel::step
