/*
 * Exercises placing and conditional writing against real files, judging the outcome by inode
 * numbers, link targets, content and modification times. Files are set an hour back before a step
 * whose effect on time matters, so that a renewed time differs clearly however coarse the file
 * system's clock is. Scratch folders have random names, which keeps concurrent runs apart. The
 * copy path needs two file systems and is checked only where the machine offers them.
 */
#include "step/placing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <random>

namespace vandrel::step {
namespace {

namespace fs = std::filesystem;

// A scratch folder for one test, removed after it.
class Folder {
  public:
    Folder()
        : path_(fs::temp_directory_path() /
                ("vandrel-placing-" + std::to_string(std::random_device()()))) {
        fs::create_directories(path_);
    }
    ~Folder() {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    fs::path operator/(std::string_view name) const { return path_ / name; }

  private:
    fs::path path_;
};

// This returns a value, so it cannot use the ASSERT macros, which return without one. After a
// failed `stat` the zeroed structure gives inode 0.
ino_t inode_of(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_ino;
}

// A failed assertion leaves this helper but not the test that called it; the test is still marked
// as failed.
void write(const fs::path& path, std::string_view text) {
    ASSERT_TRUE(write_text(path, text));
}

// Sets the file's time an hour back, as an artifact that cargo wrote earlier has.
void age(const fs::path& path) {
    fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
}

TEST(PlaceArtifact, LinksTheArtifactAndKeepsItsTimeWhileItIsTheSameFile) {
    Folder folder;
    write(folder / "built.a", "one");
    age(folder / "built.a");
    // Read before placing, because afterwards both names share one inode and the source shows the
    // renewed time too.
    const auto built_time = fs::last_write_time(folder / "built.a");
    auto placed = place_artifact(folder / "built.a", folder / "placed.a");
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed.value(), Placement::linked);
    EXPECT_EQ(inode_of(folder / "placed.a"), inode_of(folder / "built.a"));
    // A new link gets the time of now: Make sees a newer library than what linked the old one.
    const auto placed_time = fs::last_write_time(folder / "placed.a");
    EXPECT_GT(placed_time, built_time);

    // The destination is the source's file already, so this second call must return before it
    // links or touches anything.
    ASSERT_TRUE(place_artifact(folder / "built.a", folder / "placed.a"));
    EXPECT_EQ(fs::last_write_time(folder / "placed.a"), placed_time);
    // The name repeats the suffix that the implementation uses for its temporary link, so the two
    // must change together.
    EXPECT_FALSE(fs::exists(folder / "placed.a.vandrel-new"));
}

TEST(PlaceArtifact, ReplacesALinkToAnotherFileAndSetsItsTime) {
    Folder folder;
    write(folder / "old.a", "old");
    ASSERT_TRUE(place_artifact(folder / "old.a", folder / "placed.a"));
    write(folder / "new.a", "new");
    age(folder / "new.a");
    // As above, the time must be taken before `new.a` and `placed.a` become one file.
    const auto new_time = fs::last_write_time(folder / "new.a");
    ASSERT_TRUE(place_artifact(folder / "new.a", folder / "placed.a"));
    EXPECT_EQ(inode_of(folder / "placed.a"), inode_of(folder / "new.a"));
    EXPECT_GT(fs::last_write_time(folder / "placed.a"), new_time);
    std::string text;
    // Replacing the link must not write through it: the old artifact keeps its content under its
    // own name.
    EXPECT_EQ(read_text(folder / "old.a").value(), "old");
    EXPECT_EQ(read_text(folder / "placed.a").value(), "new");
}

TEST(PlaceArtifact, CopiesWhereNoLinkCanBeMade) {
    // /dev/shm is another file system than the temporary folder's on most machines; where it is
    // not, the link case above holds and this test has nothing to check.
    Folder folder;
    const fs::path other =
        fs::path("/dev/shm") / ("vandrel-placing-" + std::to_string(std::random_device()()));
    std::error_code error;
    // The call also returns false for a folder that exists already, but the random name makes that
    // unlikely.
    if (!fs::create_directories(other, error))
        GTEST_SKIP() << "no /dev/shm";
    write(other / "built.a", "content");
    auto placed = place_artifact(other / "built.a", folder / "placed.a");
    // A failed placement also gives false here, so it enters the branch below and is caught by the
    // assertion there.
    const bool same_device = placed && placed.value() == Placement::linked;
    if (!same_device) {
        ASSERT_TRUE(placed);
        EXPECT_EQ(placed.value(), Placement::copied);
        EXPECT_EQ(read_text(folder / "placed.a").value(), "content");
        const auto copied_time = fs::last_write_time(folder / "placed.a");
        // Set back so that a second write of the same content would show as a newer time.
        age(folder / "placed.a");
        const auto aged = fs::last_write_time(folder / "placed.a");
        // The same content is not written again.
        ASSERT_TRUE(place_artifact(other / "built.a", folder / "placed.a"));
        EXPECT_EQ(fs::last_write_time(folder / "placed.a"), aged);
        // Confirms that setting the time back had an effect; otherwise the comparison above would
        // prove nothing.
        EXPECT_NE(aged, copied_time);
    }
    // This folder lies outside `folder`, whose destructor does not remove it.
    fs::remove_all(other, error);
}

TEST(PlaceArtifact, FailsForAMissingArtifact) {
    Folder folder;
    auto placed = place_artifact(folder / "missing.a", folder / "placed.a");
    ASSERT_FALSE(placed);
    // The code must be that of the missing source, although the destination does not exist either.
    EXPECT_EQ(placed.error().code, ENOENT);
}

TEST(ExposeOutDir, PointsAStableLinkAtTheOutputFolder) {
    Folder folder;
    fs::create_directories(folder / "build" / "a-1" / "out");
    fs::create_directories(folder / "build" / "a-2" / "out");
    const fs::path stable = folder / "out" / "a";
    // The parent `out` does not exist yet, so this call must also create it.
    ASSERT_TRUE(expose_out_dir(stable, folder / "build" / "a-1" / "out"));
    EXPECT_EQ(fs::read_symlink(stable), folder / "build" / "a-1" / "out");
    ASSERT_TRUE(expose_out_dir(stable, folder / "build" / "a-2" / "out"));
    EXPECT_EQ(fs::read_symlink(stable), folder / "build" / "a-2" / "out");
    ASSERT_TRUE(expose_out_dir(stable, ""));
    // `symlink_status` does not follow links, so even a link left dangling would count as existing
    // and fail the test.
    EXPECT_FALSE(fs::exists(fs::symlink_status(stable)));
}

TEST(WriteIfChanged, WritesOnlyAnotherText) {
    Folder folder;
    const fs::path file = folder / "native" / "a.ld";
    ASSERT_TRUE(write_if_changed(file, "one"));
    // An hour's distance makes any rewrite visible in the time, even one with the same text.
    age(file);
    const auto aged = fs::last_write_time(file);
    ASSERT_TRUE(write_if_changed(file, "one"));
    EXPECT_EQ(fs::last_write_time(file), aged);
    ASSERT_TRUE(write_if_changed(file, "two"));
    EXPECT_EQ(read_text(file).value(), "two");
    EXPECT_NE(fs::last_write_time(file), aged);
}

}  // namespace
}  // namespace vandrel::step
