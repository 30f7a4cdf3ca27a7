/*
 * Checks how include folders are read from build-script output and how they are gathered into one
 * folder, on real files under a scratch root. The parsing test needs no disk and compares a table
 * of outputs with the folders expected. The other tests share a fixture whose helpers take names
 * relative to the root, so one test can lay out source folders, call the code and read the outcome
 * back through links. The gathering tests look at both content and kind of entry, since a link and
 * a merged folder read alike.
 */
#include "step/include_folders.h"

#include <gtest/gtest.h>

#include <random>

#include "step/placing.h"

namespace vandrel::step {
namespace {

namespace fs = std::filesystem;

struct ReportRow {
    std::string_view output;
    std::vector<std::string> folders;
};

TEST(ReportedIncludeFolders, TakesEachReportInOrderAndRelativeOnesFromThePackage) {
    // A carriage return before the line end is dropped, and a last line without a line end still
    // counts. The last row holds near misses that report nothing: an empty folder, a longer key
    // and an indented line.
    const ReportRow rows[] = {
        {"", {}},
        {"cargo:include=/out/include\n", {"/out/include"}},
        {"cargo:rustc-link-lib=z\ncargo:include=/a\r\nnote\ncargo:include=/b", {"/a", "/b"}},
        {"cargo::metadata=include=/new/form\n", {"/new/form"}},
        {"cargo:include=headers\n", {"/package/headers"}},
        {"cargo:include=\ncargo:includes=/x\n  cargo:include=/indented\n", {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(reported_include_folders(row.output, "/package"), row.folders) << row.output;
}

class IncludeFolders : public testing::Test {
  protected:
    // The root is only named here; `write` creates it along with the folders of the first file.
    IncludeFolders()
        : root_(fs::temp_directory_path() /
                ("vandrel-includes-" + std::to_string(std::random_device()()))) {}
    ~IncludeFolders() override {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    IncludeFolders(const IncludeFolders&) = delete;
    IncludeFolders& operator=(const IncludeFolders&) = delete;

    fs::path path(std::string_view name) const { return root_ / name; }
    void write(std::string_view name, std::string_view text) const {
        ASSERT_TRUE(write_text(path(name), text));
    }
    std::string read(std::string_view name) const {
        auto text = read_text(path(name));
        return text ? text.value() : "(missing)";
    }

  private:
    fs::path root_;
};

TEST_F(IncludeFolders, FindsTheReportedFoldersThenThoseOfCxx) {
    // The output file lies beside `out`, not in it, because it is looked up as
    // `<out_dir>/../output`.
    write("build/pkg-1/output", "cargo:include=/somewhere\n");
    write("build/pkg-1/out/cxxbridge/include/rust/cxx.h", "");
    write("build/pkg-1/out/cxxbridge/crate/pkg/x.h", "");
    const fs::path out_dir = path("build/pkg-1/out");
    const std::vector<std::string> expected = {"/somewhere",
                                               (out_dir / "cxxbridge/include").string(),
                                               (out_dir / "cxxbridge/crate").string()};
    EXPECT_EQ(include_folders_of(out_dir, "/package"), expected);
    // Neither an output file nor a cxx folder exists here, which gives an empty list and no error.
    EXPECT_TRUE(include_folders_of(path("none/out"), "/package").empty());
}

TEST_F(IncludeFolders, GathersTheEntriesAndMergesFoldersOfOneName) {
    write("include/rust/cxx.h", "cxx");
    write("include/pkg/src/lib.rs.h", "generated");
    write("crate/pkg/src/lib.rs.h", "shadowed");
    write("crate/pkg/include/callback.h", "callback");
    write("other/top.h", "top");
    // `include` comes before `crate`, so its `lib.rs.h` wins with "generated" over "shadowed". The
    // folder `missing` does not exist and must not make the call fail.
    const std::vector<std::string> folders = {path("include").string(), path("crate").string(),
                                              path("other").string(), path("missing").string()};
    ASSERT_TRUE(gather_include_folders(path("gathered"), folders));
    EXPECT_EQ(read("gathered/rust/cxx.h"), "cxx");
    EXPECT_EQ(read("gathered/pkg/src/lib.rs.h"), "generated");
    EXPECT_EQ(read("gathered/pkg/include/callback.h"), "callback");
    EXPECT_EQ(read("gathered/top.h"), "top");
    // `rust` occurs in one folder and can be a single link; `pkg` occurs in two, so it must be a
    // real folder that holds the entries of both.
    EXPECT_TRUE(fs::is_symlink(path("gathered/rust")));
    EXPECT_FALSE(fs::is_symlink(path("gathered/pkg")));
}

TEST_F(IncludeFolders, RenewsWhatChangedAndDropsWhatWentAway) {
    write("one/a.h", "a");
    write("one/sub/b.h", "b");
    write("two/sub/c.h", "c");
    ASSERT_TRUE(
        gather_include_folders(path("gathered"), {path("one").string(), path("two").string()}));
    EXPECT_EQ(read("gathered/sub/c.h"), "c");
    ASSERT_TRUE(gather_include_folders(path("gathered"), {path("two").string()}));
    EXPECT_EQ(read("gathered/a.h"), "(missing)");
    EXPECT_EQ(read("gathered/sub/b.h"), "(missing)");
    EXPECT_EQ(read("gathered/sub/c.h"), "c");
    // With `one` gone, `sub` has a single source again, so the merged folder of the first call
    // must turn back into a link.
    EXPECT_TRUE(fs::is_symlink(path("gathered/sub")));
    // An empty list empties the gathered folder but keeps it, so its path stays valid for
    // compilers.
    ASSERT_TRUE(gather_include_folders(path("gathered"), {}));
    EXPECT_TRUE(fs::is_directory(path("gathered")));
    EXPECT_TRUE(fs::is_empty(path("gathered")));
}

}  // namespace
}  // namespace vandrel::step
