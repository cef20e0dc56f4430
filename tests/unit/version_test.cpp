// The version text every program prints with --version, and the program's name taken from
// how it was started.
#include "version/version.h"

#include <gtest/gtest.h>

namespace {

TEST(Version, TextIsTheProjectVersionWithTheCommitWhenKnown) {
    std::string commit = version::build_commit();
    std::string expected = version::kProjectVersion;
    if (!commit.empty()) expected += " (commit " + commit + ")";
    EXPECT_EQ(version::text(), expected);
    EXPECT_EQ(version::line("zelmon-sim"), "zelmon-sim " + expected);
    // The project's version is CMake's: digits and dots, never empty.
    std::string project = version::kProjectVersion;
    ASSERT_FALSE(project.empty());
    EXPECT_EQ(project.find_first_not_of("0123456789."), std::string::npos) << project;
}

TEST(Version, ProgramNameIsTheLastPartOfHowItWasStarted) {
    struct Case {
        const char* argv0;
        const char* name;
    };
    const Case cases[] = {
        {"zelmon", "zelmon"},
        {"/usr/bin/zelmon-cli", "zelmon-cli"},
        {"./build/zelmon", "zelmon"},
        {"C:\\Program Files\\ZELMon\\zelmon-cli.exe", "zelmon-cli.exe"},
        {"Z:/work/zelmon.exe", "zelmon.exe"},
        {"", "fallback"},
        {nullptr, "fallback"},
        {"/usr/bin/", "fallback"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(version::program_name(c.argv0, "fallback"), c.name)
            << (c.argv0 ? c.argv0 : "(null)");
}

}  // namespace
