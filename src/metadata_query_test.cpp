/*
 * Checks how cargo's metadata output is turned into workspace records, and how its failures are
 * described. The tests feed literal output through `read`, and most flatten the result to one
 * string with a helper such as `outcome`, so that success and failure fit in the same table of
 * input and expected text. `line_with` builds a minimal valid line around the fragment under test,
 * and `json_error` builds the expected error. The expected columns count the bytes of that exact
 * line, so a change to `line_with` or to a shared fragment shifts many of them. The last test
 * describes hand-built errors and reads no output.
 */
#include "metadata_query.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vandrel {
namespace {

// Copies the output into a padded buffer and moves that buffer into the reader, so the text passed
// in need not outlive the call.
Result<WorkspaceMetadata, MetadataError> read(std::string_view output) {
    auto buffer = PaddedBuffer::copy_of(output);
    EXPECT_TRUE(buffer);
    return read_metadata_output(std::move(buffer).value());
}

// The workspace root that reading `output` gives, or the error's description.
std::string outcome(std::string_view output) {
    // Kept in a local because the root is a view: line by line, the root is copied into a string
    // of its own before the metadata goes away.
    auto metadata = read(output);
    if (!metadata)
        return debug_description(metadata.error());
    return "root " + std::string(metadata.value().workspace_root);
}

// A metadata line with `fields` before the required ones.
std::string line_with(std::string_view fields, std::string_view packages = "[]") {
    // Nothing is put between `fields` and `"packages"`, so a non-empty `fields` must end with its
    // own comma. With both defaults the line is 61 bytes long, which is why content right after it
    // is reported at column 62.
    return "{" + std::string(fields) + R"("packages":)" + std::string(packages) +
           R"(,"workspace_members":[],"workspace_root":"/ws"})";
}

// The line number is fixed at 1, as the failing JSON in these tests is a single line. Columns
// start at 1 on the opening brace: in `{"x":NaN`, the `N` is column 6.
std::string json_error(std::string_view message, std::size_t column) {
    return debug_description(MetadataError{JsonError{std::string(message), 1, column}});
}

// Shared by the cases where a token stands in the wrong place, such as a missing colon, a missing
// comma or a trailing comma; only their columns differ.
constexpr std::string_view structure_message =
    "The JSON document has an improper structure: missing or superfluous commas, braces, "
    "missing keys, etc.";

// Shaped like cargo's output: fields the tool reads, escapes in them, and unread values of
// every kind around them.
constexpr std::string_view cargo_like_line =
    R"j({"packages":[{"name":"caf\u00e9","version":"0.1.0","id":"caf\u00e9 0.1.0 (path+file:///ws/a)",)j"
    R"j("dependencies":[{"name":"libc","optional":false,"req":"^0.2","rename":null,"features":[]}],)j"
    R"j("targets":[{"kind":["staticlib","cdylib"],"crate_types":["staticlib"],"name":"cafe",)j"
    R"j("doctest":true,"edition":"2021"},{"name":"tool","kind":["bin"],"required-features":[]}],)j"
    R"j("manifest_path":"C:\\ws\\a\\Cargo.toml","metadata":{"docs":{"x":[1,-2.5e3,true]}}},)j"
    R"j({"name":"b","id":"b 1.0.0","manifest_path":"/ws/b/Cargo.toml","targets":[]}],)j"
    R"j("workspace_members":["caf\u00e9 0.1.0 (path+file:///ws/a)","b 1.0.0"],)j"
    R"j("resolve":null,"target_directory":"/ws/target","version":1,)j"
    R"j("workspace_root":"/ws \"quoted\"","metadata":null})j";

TEST(ReadMetadataOutput, ReadsTheRecordsTheToolUses) {
    // The newline is added because real output ends its line with one, and it must not count as
    // content after the JSON.
    auto result = read(std::string(cargo_like_line) + "\n");
    ASSERT_TRUE(result) << debug_description(result.error());
    // A move must keep every view valid: the storage stays where it is.
    WorkspaceMetadata metadata = std::move(result).value();
    // The JSON text holds `\"` here, so a match shows that the view gives decoded text and not the
    // raw bytes of the line.
    EXPECT_EQ(metadata.workspace_root, R"(/ws "quoted")");
    // The input spells the accented letter as a JSON escape, while the C++ literal here holds the
    // character itself, so the two agree only after decoding.
    EXPECT_EQ(metadata.workspace_members,
              (std::vector<std::string_view>{"caf\u00e9 0.1.0 (path+file:///ws/a)", "b 1.0.0"}));
    // An ASSERT and not an EXPECT: the lines below index into the vector, and a wrong size must
    // end the test before they do.
    ASSERT_EQ(metadata.packages.size(), 2u);
    const PackageRecord& first = metadata.packages[0];
    EXPECT_EQ(first.name, "caf\u00e9");
    EXPECT_EQ(first.id, "caf\u00e9 0.1.0 (path+file:///ws/a)");
    // Each pair of backslashes in the JSON stands for one, so a Windows path comes out with single
    // separators.
    EXPECT_EQ(first.manifest_path, R"(C:\ws\a\Cargo.toml)");
    // The first target has `kind` before `name` and the second has them the other way round, so
    // the reader may not depend on the order of keys. The first one's `crate_types` lists only
    // `staticlib`, which tells it apart from `kind` with its two values.
    ASSERT_EQ(first.targets.size(), 2u);
    EXPECT_EQ(first.targets[0].name, "cafe");
    EXPECT_EQ(
        std::vector<std::string_view>(first.targets[0].kind.begin(), first.targets[0].kind.end()),
        (std::vector<std::string_view>{"staticlib", "cdylib"}));
    EXPECT_EQ(first.targets[1].name, "tool");
    ASSERT_EQ(first.targets[1].kind.size(), 1u);
    EXPECT_EQ(first.targets[1].kind[0], "bin");
    EXPECT_EQ(metadata.packages[1].name, "b");
    EXPECT_TRUE(metadata.packages[1].targets.empty());
}

TEST(ReadMetadataOutput, ReadsTheFirstLineThatStartsWithABrace) {
    // The choice of line rests on its very first byte: a space, tab or bracket before the brace
    // gives `NoJson`, and the lines after the chosen one are not parsed. Once chosen, a broken
    // line is not skipped in favour of a later valid one: `{"workspace_root":"/first"` has 26
    // bytes, and its early end is reported at column 27.
    const std::string line = line_with("");
    const std::pair<std::string, std::string> cases[] = {
        {line, "root /ws"},
        {line + "\n", "root /ws"},
        {line + "\r\n", "root /ws"},
        {line + " \t\r\r\n", "root /ws"},
        {"Updating index\n   Locking 3 packages\n" + line + "\n", "root /ws"},
        {"\n\r\n" + line, "root /ws"},
        {line + "\n{not json at all\n", "root /ws"},
        {"{\"workspace_root\":\"/first\"\n" + line + "\n",
         json_error("JSON document ended early in the middle of an object or array.", 27)},
        {" " + line + "\n", "NoJson"},
        {"\t" + line + "\n", "NoJson"},
        {"[" + line + "]\n", "NoJson"},
        {"", "NoJson"},
        {"\n\n", "NoJson"},
        {"warning: no JSON here\n", "NoJson"},
    };
    for (const auto& [output, expected] : cases)
        EXPECT_EQ(outcome(output), expected) << output;
}

TEST(ReadMetadataOutput, RejectsASyntaxErrorAnywhereInTheLine) {
    // The column depends on the kind of fault. A bad atom, number or string is reported where it
    // starts, so `"\q"` after `{"x":` gives 6, its opening quote. An unescaped tab is reported at
    // the tab itself, so `"a` and a tab give 8. A line that stops too soon is reported one past
    // its last byte: 59 bytes with an open string give 60, and 60 bytes with the object still open
    // give 61.
    const std::pair<std::string, std::string> cases[] = {
        {line_with("") + " x", json_error("Unexpected trailing content in the JSON input.", 63)},
        {line_with("") + "{}", json_error("Unexpected trailing content in the JSON input.", 62)},
        {line_with("") + "}", json_error("Unexpected trailing content in the JSON input.", 62)},
        {line_with(R"("x":NaN,)"), json_error(structure_message, 6)},
        {line_with(R"('x':1,)"), json_error(structure_message, 2)},
        {line_with(R"("x":tru,)"),
         json_error("Problem while parsing an atom starting with the letter 't'", 6)},
        {line_with(R"("x":[fals],)"),
         json_error("Problem while parsing an atom starting with the letter 'f'", 7)},
        {line_with(R"("x":{"y":nul},)"),
         json_error("Problem while parsing an atom starting with the letter 'n'", 11)},
        {line_with(R"("x":01,)"), json_error("Problem while parsing a number", 6)},
        {line_with(R"("x":-,)"), json_error("Problem while parsing a number", 6)},
        {line_with(R"("x":"\q",)"), json_error("Problem while parsing a string", 6)},
        {line_with(R"("x":"\ud800",)"), json_error("Problem while parsing a string", 6)},
        {line_with(R"("x\u12":1,)"), json_error("Problem while parsing a string", 2)},
        {line_with(R"("x":[1,],)"), json_error(structure_message, 9)},
        {line_with(R"("x" 1,)"), json_error(structure_message, 6)},
        {line_with(R"("x":{"a":1 "b":2},)"), json_error(structure_message, 13)},
        {line_with(R"("x":"a	b",)"),
         json_error(
             "Within strings, some characters must be escaped, we found unescaped characters", 8)},
        {R"({"packages":[],"workspace_members":[],"workspace_root":"/ws)",
         json_error("A string is opened, but never closed.", 60)},
        {R"({"packages":[],"workspace_members":[],"workspace_root":"/ws")",
         json_error("JSON document ended early in the middle of an object or array.", 61)},
        {R"({"packages":[],"workspace_members":[],"workspace_root":"/ws",})",
         json_error(structure_message, 62)},
    };
    for (const auto& [output, expected] : cases)
        EXPECT_EQ(outcome(output), expected) << output;
}

TEST(ReadMetadataOutput, AcceptsEveryKindOfValueInUnreadFields) {
    // The long integer does not fit in 64 bits, yet it must pass because its value is not needed.
    // The escaped key decodes to `package`, one letter short of a key that is read, and the empty
    // key must be accepted too.
    const std::string fields =
        R"("a":{"b":[true,false,null,0,-1.5e-3,123456789012345678901234567890,"\u00e9\n\"",{}]},)"
        R"("p\u0061ckage":"escaped key","":[[],{}],)";
    EXPECT_EQ(outcome(line_with(fields)), "root /ws");
}

// Three rules set the columns. A missing field is reported at the closing brace of the object that
// lacks it, so `{}` gives 2. A duplicate is reported at the opening quote of the second key, so 16
// after `{"packages":[],`. A wrong type is reported at the first byte of the value, so 13 for
// `"packages":{}`.
TEST(ReadMetadataOutput, RejectsMissingDuplicateAndMistypedFields) {
    const std::string target = R"({"name":"t","kind":["bin"]})";
    // Wraps the fields of one package in an object and an array. In a line from `line_with("",
    // ...)` the first field then starts at column 15, after `{"packages":[{`.
    const auto package = [](std::string_view fields) { return "[{" + std::string(fields) + "}]"; };
    // Holds what a package needs apart from `targets`, in 59 bytes with the trailing comma that
    // lets `targets` follow. The case without `targets` cuts that comma off: 14 bytes before the
    // fields and 58 of fields put the closing brace at column 73.
    const std::string full = R"("name":"p","id":"p 0.1.0","manifest_path":"/ws/Cargo.toml",)";
    const std::pair<std::string, std::string> cases[] = {
        {"{}", json_error("missing field `packages`", 2)},
        {R"({"packages":[],"workspace_members":[]})",
         json_error("missing field `workspace_root`", 38)},
        {R"({"packages":[],"workspace_root":"/ws"})",
         json_error("missing field `workspace_members`", 38)},
        {line_with(R"("packages":[],)"), json_error("duplicate field `packages`", 16)},
        {line_with("", package(R"("name":"p","id":"i","targets":[])")),
         json_error("missing field `manifest_path`", 47)},
        {line_with("", package(full.substr(0, full.size() - 1))),
         json_error("missing field `targets`", 73)},
        {line_with("", package(full + R"("targets":[{"kind":[]}])")),
         json_error("missing field `name`", 95)},
        {line_with("", package(full + R"("targets":[{"name":"t"}])")),
         json_error("missing field `kind`", 96)},
        {line_with("", "{}"), json_error("invalid type: expected an array for `packages`", 13)},
        {line_with("", "[5]"), json_error("invalid type: expected an object in `packages`", 14)},
        {line_with("", package(R"("name":7)")),
         json_error("invalid type: expected a string for `name`", 22)},
        {line_with("", package(full + R"("targets":{})")),
         json_error("invalid type: expected an array for `targets`", 84)},
        {line_with("", package(full + R"("targets":[[]])")),
         json_error("invalid type: expected an object in `targets`", 85)},
        {line_with("", package(full + R"("targets":[{"name":"t","kind":"bin"}])")),
         json_error("invalid type: expected an array for `kind`", 104)},
        {line_with("", package(full + R"("targets":[{"name":"t","kind":[null]}])")),
         json_error("invalid type: expected a string in `kind`", 105)},
        {R"({"packages":[],"workspace_members":[1],"workspace_root":"/ws"})",
         json_error("invalid type: expected a string in `workspace_members`", 37)},
        {R"({"packages":[],"workspace_members":[],"workspace_root":null})",
         json_error("invalid type: expected a string for `workspace_root`", 56)},
    };
    for (const auto& [output, expected] : cases)
        EXPECT_EQ(outcome(output), expected) << output;
    // The counterpart of the rejections: the same fragments, put together complete, must be
    // accepted. Without it a mistake in `full` or `target` could pass for a correct refusal.
    EXPECT_EQ(
        outcome(line_with("", "[" + std::string("{") + full + R"("targets":[)" + target + "]}]")),
        "root /ws");
}

// The declared features of each package that reading a line with `packages` gives, one
// comma-joined list a package, or the error's description.
std::string feature_outcome(const std::string& packages) {
    // The package list replaces the default `[]`, so the rest of the line stays valid and a
    // failure comes from the packages under test.
    auto metadata = read(line_with("", packages));
    if (!metadata)
        return debug_description(metadata.error());
    std::string lists;
    // A package with no features still adds `[]`, so the position of each list tells which package
    // it belongs to.
    for (const PackageRecord& package : metadata.value().packages) {
        std::string list;
        for (std::string_view feature : package.features)
            list += (list.empty() ? "" : ",") + std::string(feature);
        lists += "[" + list + "]";
    }
    return lists;
}

TEST(ReadMetadataOutput, ReadsTheDeclaredFeaturesOfEachPackage) {
    // Puts the fields between required ones, so they must be empty or end with a comma. The rest
    // of the package is valid.
    const auto package = [](std::string_view fields) {
        return R"({"name":"p","id":"p 0.1.0",)" + std::string(fields) +
               R"("manifest_path":"/ws/Cargo.toml","targets":[]})";
    };
    // Names are expected in the order of the document, not sorted: `default` and `std` come before
    // the accented name. Unlike `packages`, a repeated `features` key is no error; the later
    // object replaces the earlier, so `a` is gone and only `b` is left.
    const std::pair<std::string, std::string> cases[] = {
        {"[" + package(R"("features":{"default":["std"],"std":[],"caf\u00e9":["dep:x"]},)") + "]",
         "[default,std,caf\u00e9]"},
        {"[" + package("") + "]", "[]"},
        {"[" + package(R"("features":{},)") + "]", "[]"},
        // Not an object: checked and passed over, as the value of a key that is not read.
        {"[" + package(R"("features":["a"],)") + "]", "[]"},
        {"[" + package(R"("features":null,)") + "]", "[]"},
        {"[" + package(R"("features":{"a":[]},"features":{"b":[]},)") + "]", "[b]"},
        {"[" + package(R"("features":{"a":[],"b":["a"]},)") + "," + package("") + "," +
             package(R"("features":{"c":[]},)") + "]",
         "[a,b][][c]"},
    };
    for (const auto& [packages, expected] : cases)
        EXPECT_EQ(feature_outcome(packages), expected) << packages;
}

// Whether each package that reading a line with `packages` gives is read from a folder, one
// letter a package (p for a folder, s for a source), or the error's description.
std::string source_outcome(const std::string& packages) {
    auto metadata = read(line_with("", packages));
    if (!metadata)
        return debug_description(metadata.error());
    std::string letters;
    // One letter a package keeps the order visible: a git package followed by one with a null
    // source must give `sp`, which fails if the flag leaks from one record to the next.
    for (const PackageRecord& package : metadata.value().packages)
        letters += package.from_path ? "p" : "s";
    return letters;
}

TEST(ReadMetadataOutput, TellsThePackagesThatCargoReadsFromAFolder) {
    const auto package = [](std::string_view fields) {
        return R"({"name":"p","id":"p 0.1.0",)" + std::string(fields) +
               R"("manifest_path":"/ws/Cargo.toml","targets":[]})";
    };
    // A missing source and a null one both mean a folder, and a value of another kind means a
    // source. When the key is repeated the last value counts, so `"x"` followed by null gives `p`.
    // In the syntax error case the expected text comes from the key `sourcx`, which is as long as
    // `source`, so the columns can be equal.
    const std::pair<std::string, std::string> cases[] = {
        {"[" + package(R"("source":null,)") + "]", "p"},
        {"[" + package("") + "]", "p"},
        {"[" + package(R"("source":"registry+https://github.com/rust-lang/crates.io-index",)") +
             "]",
         "s"},
        {"[" + package(R"("source":"git+https://example.org/r#0123",)") + "," +
             package(R"("source":null,)") + "]",
         "sp"},
        // Another type: checked and passed over, as a source.
        {"[" + package(R"("source":{"a":[1]},)") + "]", "s"},
        {"[" + package(R"("source":"x","source":null,)") + "]", "p"},
        {"[" + package(R"("source":[nul],)") + "]",
         source_outcome("[" + package(R"("sourcx":[nul],)") + "]")},
    };
    for (const auto& [packages, expected] : cases)
        EXPECT_EQ(source_outcome(packages), expected) << packages;
}

// A fault inside the features is reported as the same fault under a key that is not read.
TEST(ReadMetadataOutput, RejectsAFaultInTheFeaturesAsInAnUnreadValue) {
    // One fault for each place the feature reader passes: a value, a key's escape, a string inside
    // a list, the colon after a key, and a value that is not an object.
    const std::string_view values[] = {
        R"({"a":[tru]})", R"({"a\u12":[]})", R"({"a":["\q"]})", R"({"a" []})", R"([nul])",
    };
    for (std::string_view value : values) {
        // `value` is captured by copy and put under the key given. Both keys used below have eight
        // letters, so the fault lies at the same column in both lines.
        const auto packages = [value](std::string_view key) {
            return R"([{"name":"p","id":"p",")" + std::string(key) + R"(":)" + std::string(value) +
                   R"(,"manifest_path":"/ws/Cargo.toml","targets":[]}])";
        };
        const std::string unread = outcome(line_with("", packages("featurex")));
        // Guards the comparison that follows: if the unread key were accepted by mistake, two
        // successes would agree and the test would prove nothing.
        EXPECT_TRUE(unread.starts_with("Json(")) << unread;
        EXPECT_EQ(outcome(line_with("", packages("features"))), unread) << value;
    }
}

TEST(ReadMetadataOutput, LimitsNestingWithoutRecursingDeeply) {
    // With `closed` false the brackets are left open, which gives a line that ends while still
    // nested.
    const auto nested = [](std::size_t depth, bool closed) {
        std::string value(depth, '[');
        if (closed)
            value += std::string(depth, ']');
        return value;
    };
    // Each level adds the five bytes `{"a":`, and a `0` is the innermost value. The 1024th object
    // therefore opens at column 5 + 1023 * 5 + 1 = 5121.
    const auto nested_objects = [](std::size_t depth) {
        std::string value;
        for (std::size_t i = 0; i < depth; ++i)
            value += R"({"a":)";
        return value + "0" + std::string(depth, '}');
    };
    const auto too_deep = [](std::size_t column) {
        return json_error("The JSON document was too deep (too many nested objects and arrays)",
                          column);
    };
    // The outermost object counts as one level; the 1024th container below it is refused, at
    // its opening bracket (after `{"x":` and 1023 openings of five bytes for objects).
    const std::pair<std::string, std::string> cases[] = {
        {line_with(R"("x":)" + nested(1023, true) + ","), "root /ws"},
        {line_with(R"("x":)" + nested(1024, true) + ","), too_deep(1029)},
        {line_with(R"("x":)" + nested(1'000'000, true) + ","), too_deep(1029)},
        {R"({"x":)" + nested(1'000'000, false),
         json_error("JSON document ended early in the middle of an object or array.", 1'000'006)},
        {line_with(R"("x":)" + nested_objects(1023) + ","), "root /ws"},
        {line_with(R"("x":)" + nested_objects(1024) + ","), too_deep(5 + 1023 * 5 + 1)},
        {line_with(R"("x":)" + nested_objects(1'000'000) + ","), too_deep(5 + 1023 * 5 + 1)},
    };
    // The longest inputs hold millions of bytes, so a failure prints only the first 40.
    for (const auto& [output, expected] : cases)
        EXPECT_EQ(outcome(output), expected) << output.substr(0, 40);
}

TEST(ReadMetadataOutput, RejectsOutputThatIsNotUtf8) {
    // The offset counts from 0 over the whole output, not within the JSON line: `ok`, the newline
    // and the brace are four valid bytes, so the bad one is at 4.
    EXPECT_EQ(outcome("ok\n{\xff}"), "Utf8(Utf8Error { valid_up_to: 4, error_len: Some(1) })");
    // The whole output must be UTF-8, even after a complete JSON line. That line and its newline
    // take 62 bytes; the two that follow begin a three-byte character that the output cuts off, so
    // the error has no length.
    EXPECT_EQ(outcome(line_with("") + "\n\xe2\x82"),
              "Utf8(Utf8Error { valid_up_to: 62, error_len: None })");
}

TEST(MetadataErrorDescription, NamesTheKindAndItsDetail) {
    // The text follows the form of Rust's debug output, in which quotes, newlines and tabs inside
    // a string are escaped again and an absent length reads `None`. Bad UTF-8 on the two streams
    // has two names, `Utf8` for standard output and `ErrUtf8` for standard error.
    const std::pair<MetadataError, std::string> cases[] = {
        {CargoMetadataError{"error: bad \"manifest\"\n\tat line 1\n"},
         R"(CargoMetadata { stderr: "error: bad \"manifest\"\n\tat line 1\n" })"},
        {CargoMetadataError{""}, R"(CargoMetadata { stderr: "" })"},
        {IoError{2}, R"(Io(Os { code: 2, kind: NotFound, message: "No such file or directory" }))"},
        {IoError{13},
         R"(Io(Os { code: 13, kind: PermissionDenied, message: "Permission denied" }))"},
        {StdoutUtf8Error{{5, 1}}, "Utf8(Utf8Error { valid_up_to: 5, error_len: Some(1) })"},
        {StderrUtf8Error{{0, std::nullopt}},
         "ErrUtf8(Utf8Error { valid_up_to: 0, error_len: None })"},
        {JsonError{"missing field `packages`", 1, 2},
         R"(Json(Error("missing field `packages`", line: 1, column: 2)))"},
        {NoJsonError{}, "NoJson"},
    };
    for (const auto& [error, expected] : cases)
        EXPECT_EQ(debug_description(error), expected);
}

}  // namespace
}  // namespace vandrel
