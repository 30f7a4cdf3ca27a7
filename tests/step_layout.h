// The layout of a step's run against the fake cargo: a workspace, the step's state folder and
// plans, cargo's target folder with the artifacts already in it; shared by the process tests
// of `vandrel-step`.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "process_test_support.h"

namespace vandrel::testing {

namespace fs = std::filesystem;

inline constexpr std::string_view triple = "x86_64-unknown-linux-gnu";

// A workspace with the package `a` in `ws/a`, the step's state folder, cargo's target folder
// with the artifacts already in it (the fake cargo builds nothing), and the destination.
class StepLayout {
  public:
    StepLayout() {
        for (const auto& folder : {ws() / "a" / "src", state() / ".cargo", artifacts(), dest()})
            fs::create_directories(folder);
        write_file(ws() / "Cargo.toml", "");
        write_file(ws() / "a" / "Cargo.toml", "");
        write_file(ws() / "a" / "src" / "lib.rs", "");
        write_file(state() / ".cargo" / "config",
                   "[build]\ntarget-dir = \"" + (root() / "target").string() + "\"\n");
        write_file(artifacts() / "liba.a", "archive");
        write_file(artifacts() / "liba.d",
                   (artifacts() / "liba.a").string() + ": " + source().string() + "\n");
    }

    fs::path root() const { return scratch_.path(); }
    fs::path ws() const { return root() / "ws"; }
    fs::path state() const { return root() / "state"; }
    fs::path dest() const { return root() / "dest"; }
    fs::path artifacts() const { return root() / "target" / triple / "debug"; }
    fs::path source() const { return ws() / "a" / "src" / "lib.rs"; }
    fs::path plan() const { return state() / "cargo-step.plan"; }
    fs::path stamp() const { return state() / "cargo.stamp"; }

    // The cargo plan of the package `a` and its static library, then `extra` lines.
    void write_plan(std::string_view extra = "") const {
        write_file(plan(), common_lines() + "destination " + dest().string() +
                               "\nartifact a\nkind static\nartifact_package a\nfile liba.a\n" +
                               std::string(extra));
    }

    std::string common_lines() const {
        return "# the plan\nroot " + ws().string() + "\ncargo " + std::string(fake_cargo_program) +
               "\nmanifest " + (ws() / "Cargo.toml").string() + "\ncargo_config " +
               (state() / ".cargo" / "config").string() + "\ntarget " + std::string(triple) +
               "\nprofile_dir debug\nstate " + state().string() + "\nenv FROM_PLAN=x;y\n" +
               "package a\npackage_dir " + (ws() / "a").string() + "\n";
    }

    // The arguments that every command starts with after the subcommand.
    std::vector<std::string> common_arguments() const {
        return {"--config",         (state() / ".cargo" / "config").string(),
                "--manifest-path",  (ws() / "Cargo.toml").string(),
                "--target",         std::string(triple),
                "--message-format", "json-render-diagnostics"};
    }

    // A compiler-artifact message of the package `a`.
    std::string artifact_message() const {
        return R"({"reason":"compiler-artifact","package_id":"path+file://)" + ws().string() +
               R"(/a#0.1.0","manifest_path":")" + (ws() / "a" / "Cargo.toml").string() +
               R"(","target":{"kind":["staticlib"],"crate_types":["staticlib"],"name":"a"},)"
               R"("profile":{"test":false},"filenames":[")" +
               (artifacts() / "liba.a").string() + R"("],"executable":null})" + "\n";
    }

  private:
    ScratchDirectory scratch_;
};

inline std::vector<std::string> with(std::vector<std::string> head,
                                     const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// A test plan of the package `a`, whose test program the fake cargo stands in for too.
struct TestLayout : StepLayout {
    TestLayout() {
        fs::create_directories(program().parent_path());
        fs::create_symlink(fake_cargo_program, program());
        write_file(program().string() + ".d",
                   program().string() + ": a/src/lib.rs a/src/m\\ n.rs\n");
        write_file(ws() / "a" / "src" / "m n.rs", "");
    }
    fs::path program() const { return artifacts() / "deps" / "a-1"; }
    fs::path test_plan() const { return state() / "test-step.plan"; }
    fs::path script() const { return state() / "tests.cmake"; }

    void write_test_plan(std::string_view extra) const {
        write_file(test_plan(), common_lines() + "cmake /usr/bin/cmake\ntest_arg --nocapture\n" +
                                    "script " + script().string() + "\n" + std::string(extra));
    }

    // The test program of the library, then the library that cargo doc-tests.
    std::string messages() const {
        const std::string head =
            "{\"reason\":\"compiler-artifact\",\"package_id\":\"a 0.1.0 (path+file://" +
            ws().string() + "/a)\",\"manifest_path\":\"" + (ws() / "a" / "Cargo.toml").string() +
            R"(","target":{"kind":["lib"],"crate_types":["lib","staticlib"],"name":"a",)"
            R"("doctest":true},)";
        return head + R"("profile":{"test":true},"filenames":[],"executable":")" +
               program().string() + "\"}\n" + head +
               R"("profile":{"test":false},"filenames":[],"executable":null})" + "\n";
    }
};

}  // namespace vandrel::testing
