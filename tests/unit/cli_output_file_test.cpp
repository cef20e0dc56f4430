// The files the jobs write: what the check takes and refuses, that the check changes nothing,
// and that a write replaces or appends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/process/output_file.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScratchDir;

// Reads in binary mode, so the tests compare exact bytes with no newline translation. A file that
// cannot be opened also gives an empty string, so this cannot tell a missing file from an empty
// one.
std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(AnOutputPath, IsTakenAsAFileOrANewNameAndTheCheckChangesNothing) {
    ScratchDir dir("zelmon-output-");
    ASSERT_FALSE(dir.path().empty());
    const fs::path there = dir.path() / "there.txt";
    { std::ofstream(there, std::ios::binary) << "kept"; }
    const fs::path fresh = dir.path() / "new.txt";

    // The temporary stream above is destroyed at the end of its statement, so "kept" is written
    // out before the check looks at the file.
    EXPECT_EQ(cli::output_problem(there.string()), "");
    EXPECT_EQ(contents(there), "kept");  // not truncated by the check
    EXPECT_EQ(cli::output_problem(fresh.string()), "");
    EXPECT_FALSE(fs::exists(fresh));  // made and taken away again
}

TEST(AnOutputPath, ThatIsNoFileOrHasNoFolderIsRefusedWithTheReason) {
    ScratchDir dir("zelmon-output-");
    ASSERT_FALSE(dir.path().empty());
    fs::create_directory(dir.path() / "folder");
    struct Case {
        fs::path path;
        const char* says;
    };
    // "missing" is not created, so the second path fails for its parent folder, not for its own
    // name.
    const Case cases[] = {
        {dir.path() / "folder", "it is a folder"},
        {dir.path() / "missing" / "x.txt", "there is no folder"},
    };
    // The check and the open must give the same reason for a path, and a write after the failed
    // open must return false.
    for (const Case& c : cases) {
        EXPECT_NE(cli::output_problem(c.path.string()).find(c.says), std::string::npos) << c.path;
        cli::OutputFile file;
        EXPECT_FALSE(file.open(c.path.string(), cli::OutputMode::kReplace)) << c.path;
        EXPECT_NE(file.problem().find(c.says), std::string::npos) << file.problem();
        EXPECT_FALSE(file.write("x"));
    }
    EXPECT_NE(cli::output_refusal("--summary", (dir.path() / "folder").string())
                  .find("--summary " + (dir.path() / "folder").string() + ": it is a folder"),
              std::string::npos);
    EXPECT_EQ(cli::output_refusal("--summary", (dir.path() / "s.json").string()), "");
}

TEST(AnOutputFile, ReplacesOrAppendsWhatTheFileHeld) {
    ScratchDir dir("zelmon-output-");
    ASSERT_FALSE(dir.path().empty());
    const fs::path path = dir.path() / "out.txt";
    { std::ofstream(path, std::ios::binary) << "earlier\n"; }

    // With the mode left out, as in the second call, the file is replaced: "earlier\none\n"
    // becomes "two\n".
    EXPECT_EQ(cli::write_output(path.string(), "one\n", cli::OutputMode::kAppend), "");
    EXPECT_EQ(contents(path), "earlier\none\n");
    EXPECT_EQ(cli::write_output(path.string(), "two\n"), "");
    EXPECT_EQ(contents(path), "two\n");

    // One object stays open across several writes, and an empty write counts as a success. The
    // contents are read only after close, so the result does not depend on when written bytes
    // reach the file.
    cli::OutputFile file;
    ASSERT_TRUE(file.open((dir.path() / "log.txt").string(), cli::OutputMode::kAppend));
    EXPECT_TRUE(file.write("a"));
    EXPECT_TRUE(file.write(""));
    EXPECT_TRUE(file.write("b"));
    EXPECT_TRUE(file.close());
    EXPECT_EQ(contents(dir.path() / "log.txt"), "ab");
}

}  // namespace
