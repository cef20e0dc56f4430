// Operator scripts as text: every step of the language, the errors with their line, comments,
// quotes and times.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "cli/steps/script.h"
#include "support/cli_in_process.h"
#include "support/scratch_dir.h"
#include "ui/dialog.h"

namespace {

using cli::Match;
using cli::StepKind;
using namespace std::chrono_literals;

// One accepted script line and the fields its step must come out with. A step that has no control
// number expects 0 in number, one without text expects an empty text, and one without a time
// expects 0ms, so a row also proves that unused fields keep these values.
struct GoodLine {
    const char* line;
    StepKind kind;
    int number;
    const char* text;
    Match match;
    std::chrono::milliseconds duration;
};

class GoodStep : public ::testing::TestWithParam<GoodLine> {};

TEST_P(GoodStep, ReadsAsTheStepItNames) {
    const GoodLine& g = GetParam();
    cli::ScriptError error;
    // The parser sees a single line and cannot know where it stood in the script, so the caller
    // passes the line number. The 4 is arbitrary; it only has to come back in step->line.
    std::optional<cli::Step> step = cli::parse_step(g.line, 4, error);
    // ASSERT ends the test here on a refusal, because the lines below dereference the optional.
    ASSERT_TRUE(step) << error.message;
    EXPECT_EQ(step->kind, g.kind);
    EXPECT_EQ(step->number, g.number);
    EXPECT_EQ(step->text, g.text);
    EXPECT_EQ(step->match, g.match);
    EXPECT_EQ(step->duration, g.duration);
    EXPECT_EQ(step->line, 4);
}

// A menu command is found by number or by quoted caption, and both forms give the same number and
// text: 40031 and "Update" are one command. The blank in " VS" belongs to the caption. Step and
// match words are read in any case (MENU, Wait, NOT). Inside quotes a backslash escapes a quote or
// a backslash, and # is ordinary text. A wait without prefix or not compares exactly, and a time
// without a unit counts as seconds, so 3 gives 3000ms.
INSTANTIATE_TEST_SUITE_P(
    Language, GoodStep,
    ::testing::Values(
        GoodLine{"menu 40031", StepKind::kMenu, 40031, "Update", Match::kExact, 0ms},
        GoodLine{"menu \"Update\"", StepKind::kMenu, 40031, "Update", Match::kExact, 0ms},
        GoodLine{"menu \" VS\"", StepKind::kMenu, 40032, " VS", Match::kExact, 0ms},
        GoodLine{"MENU \"Configure LEA-M8T\"", StepKind::kMenu, 40067, "Configure LEA-M8T",
                 Match::kExact, 0ms},
        GoodLine{"click 1036", StepKind::kClick, 1036, "", Match::kExact, 0ms},
        GoodLine{"type 1151 \"5\"", StepKind::kType, 1151, "5", Match::kExact, 0ms},
        GoodLine{"type 1001 \"a \\\"q\\\" \\\\ # b\"", StepKind::kType, 1001, "a \"q\" \\ # b",
                 Match::kExact, 0ms},
        GoodLine{"type 1001 \"\"", StepKind::kType, 1001, "", Match::kExact, 0ms},
        GoodLine{"wait 1033 \"Update possible\" 5s", StepKind::kWait, 1033, "Update possible",
                 Match::kExact, 5000ms},
        GoodLine{"wait 1033 prefix \"!!!\" 2.5s", StepKind::kWait, 1033, "!!!", Match::kPrefix,
                 2500ms},
        GoodLine{"Wait 1044 NOT \"?\" 250ms", StepKind::kWait, 1044, "?", Match::kNot, 250ms},
        GoodLine{"wait 1042 \"x\" 3", StepKind::kWait, 1042, "x", Match::kExact, 3000ms},
        GoodLine{"sleep 1min", StepKind::kSleep, 0, "", Match::kExact, 60000ms},
        GoodLine{"print 1030   # the current identification", StepKind::kPrint, 1030, "",
                 Match::kExact, 0ms},
        GoodLine{"enter", StepKind::kEnter, 0, "", Match::kExact, 0ms},
        GoodLine{"escape", StepKind::kEscape, 0, "", Match::kExact, 0ms},
        GoodLine{"close", StepKind::kCloseBox, 0, "", Match::kExact, 0ms}));

TEST(ScriptSteps, TitleAnswersAndCtrlCarryTheirDetails) {
    cli::ScriptError error;
    // The word title stands where a control number would, and the match word after it works as it
    // does for a control.
    auto title = cli::parse_step("wait title prefix \"Pelta\" 1s", 1, error);
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->title);
    EXPECT_EQ(title->match, Match::kPrefix);

    auto yes = cli::parse_step("answer yes \"Really want to Reset ?\"", 2, error);
    ASSERT_TRUE(yes);
    EXPECT_EQ(yes->answer, ui::kIdYes);
    // has_text tells an answer that names its question from a bare one; the second case below
    // leaves the question out.
    EXPECT_TRUE(yes->has_text);
    EXPECT_EQ(yes->text, "Really want to Reset ?");

    auto ok = cli::parse_step("answer OK", 3, error);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->answer, ui::kIdOk);
    EXPECT_FALSE(ok->has_text);

    auto down = cli::parse_step("ctrl down", 4, error);
    auto up = cli::parse_step("ctrl up", 5, error);
    // Both results are tested before either one is dereferenced.
    ASSERT_TRUE(down && up);
    EXPECT_TRUE(down->down);
    EXPECT_FALSE(up->down);
    // The same error object went through all five calls, so an empty message shows that a
    // successful parse writes none into it.
    EXPECT_TRUE(error.message.empty());
}

TEST(ScriptSteps, TheEchoShowsTheStepWithoutItsComment) {
    cli::ScriptError error;
    // The leading blanks, the comment and the blanks before the comment all have to go from the
    // echoed source, while the text of the step itself stays as written.
    auto step = cli::parse_step("  click 1036   # Read device  ", 1, error);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->source, "click 1036");
    // The first # is inside quotes and is text to type; the comment starts at the second one,
    // after the closing quote.
    auto quoted_hash = cli::parse_step("type 1001 \"#1\" # comment", 1, error);
    ASSERT_TRUE(quoted_hash);
    EXPECT_EQ(quoted_hash->source, "type 1001 \"#1\"");
}

// A refused line and a fragment its message must contain. As only a fragment is compared, the
// wording around it can change without breaking a row.
struct BadLine {
    const char* line;
    const char* says;
};

class BadStep : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadStep, IsRefusedWithAReason) {
    cli::ScriptError error;
    // The optional must be empty, and the 9 passed in must be copied to error.line, since the
    // parser has no other way to place the fault.
    EXPECT_FALSE(cli::parse_step(GetParam().line, 9, error));
    EXPECT_EQ(error.line, 9);
    EXPECT_NE(error.message.find(GetParam().says), std::string::npos) << error.message;
}

// A caption has to match in full and be quoted, so "Updat" and a bare Update are both refused. A
// grayed command is refused while parsing, whether named by caption or by number, and the message
// gives its caption in both cases. Words left over after a complete step are an error too, as in
// "click 1 2". In "wait 1033 prefix 1s" the match word is accepted and the fault is the missing
// quoted text after it.
INSTANTIATE_TEST_SUITE_P(
    Language, BadStep,
    ::testing::Values(
        BadLine{"clik 1036", "unknown step \"clik\""}, BadLine{"menu 12345", "no command 12345"},
        BadLine{"menu \"Updat\"", "no command \"Updat\""},
        BadLine{"menu Update", "no command Update"}, BadLine{"menu \"ID\"", "\"ID\" is grayed"},
        BadLine{"menu 40065", "\"MW\" is grayed"}, BadLine{"menu \"File\"", "no command \"File\""},
        BadLine{"click", "control number"}, BadLine{"click x", "control number"},
        BadLine{"click -1", "control number"}, BadLine{"click 1 2", "too much"},
        BadLine{"type 1151 5", "in double quotes"}, BadLine{"type 1151 \"5", "no closing quote"},
        BadLine{"wait 1033 \"x\"", "time limit"}, BadLine{"wait 1033 \"x\" soon", "time limit"},
        BadLine{"wait 1033 maybe \"x\" 1s", "prefix, not"},
        BadLine{"wait 1033 prefix 1s", "in double quotes"}, BadLine{"sleep", "needs a time"},
        BadLine{"sleep 5h", "needs a time"}, BadLine{"ctrl", "down or up"},
        BadLine{"answer maybe", "yes, no or ok"}, BadLine{"answer yes Reset", "in double quotes"},
        BadLine{"print", "control number or title"}));

TEST(Script, SkipsBlankAndCommentLinesAndNumbersStepsByTheirLine) {
    cli::Script script = cli::parse_script(
        "# check the clock\n"
        "\n"
        "menu \"Update\"\r\n"
        "   # indented comment\n"
        "wait 1033 \"Update possible\" 5s\n"
        "click 2");
    ASSERT_FALSE(script.error);
    // The size is asserted because the checks below index the vector.
    ASSERT_EQ(script.steps.size(), 3u);
    EXPECT_EQ(script.steps[0].line, 3);
    // The third line ends in \r\n; the carriage return must not remain in the source.
    EXPECT_EQ(script.steps[0].source, "menu \"Update\"");
    EXPECT_EQ(script.steps[1].line, 5);
    EXPECT_EQ(script.steps[2].line, 6);
}

TEST(Script, StopsAtTheFirstFaultyLineAndKeepsNoSteps) {
    cli::Script script = cli::parse_script("menu 40031\nclick 2\nwiat 1033 \"x\" 1s\nfoo\n");
    ASSERT_TRUE(script.error);
    EXPECT_EQ(script.error->line, 3);
    EXPECT_NE(script.error->message.find("wiat"), std::string::npos);
    EXPECT_TRUE(script.steps.empty());
}

TEST(Durations, TakeTheirUnitsAndRefuseTheRest) {
    struct Case {
        const char* word;
        bool ok;
        long long ms;
    };
    // A word is digits with an optional fraction and an optional unit of ms, s or min in any case:
    // 1.5MIN is 1.5 * 60000 = 90000. A fraction needs digits on both sides of the point, so .5s
    // and 5.s are refused. 90000s is well formed but refused, so length is limited as well as
    // form.
    for (const Case& c :
         {Case{"5s", true, 5000}, Case{"500ms", true, 500}, Case{"0.25s", true, 250},
          Case{"2", true, 2000}, Case{"1min", true, 60000}, Case{"1.5MIN", true, 90000},
          Case{"0", true, 0}, Case{"", false, 0}, Case{"s", false, 0}, Case{".5s", false, 0},
          Case{"5.s", false, 0}, Case{"1.2.3s", false, 0}, Case{"-1s", false, 0},
          Case{"5h", false, 0}, Case{"2days", false, 0}, Case{"90000s", false, 0}}) {
        // No row expects -1, so a word that is accepted without out being written fails the
        // comparison.
        std::chrono::milliseconds out{-1};
        EXPECT_EQ(cli::parse_duration(c.word, out), c.ok) << c.word;
        if (c.ok) {
            EXPECT_EQ(out.count(), c.ms) << c.word;
        }
    }
}

// What --run is given must be a readable script of 1 MiB at most; everything else stops the
// run with exit 2 before the port is opened. (A script that is read goes on to the port, which
// does not exist here: exit 3.)
TEST(ScriptFile, OnlyAReadableFileOfAtMostOneMebibyteIsTaken) {
    namespace fs = std::filesystem;
    testing_support::ScratchDir scratch("zelmon-script-");
    // With an empty path the names below would become relative and the large files would land in
    // the working directory.
    ASSERT_FALSE(scratch.path().empty());
    const fs::path dir = scratch.path();
    // Writes a file of exactly size bytes by repeating a 51-byte comment line and cutting the last
    // copy. For 1 << 20 that is 20560 full lines and 16 bytes, "# a comment line", which is still
    // a comment and adds no fault of its own.
    auto file_of = [&](const char* name, std::size_t size) {
        fs::path p = dir / name;
        // Binary mode keeps each newline one byte on every platform, or the size would miss the
        // limit. The stream closes when the lambda returns, so the file is complete before the
        // program reads it.
        std::ofstream out(p, std::ios::binary);
        std::string line = "# a comment line of a script that is only comments\n";
        for (std::size_t n = 0; n < size; n += line.size())
            out << line.substr(0, std::min(line.size(), size - n));
        return p.string();
    };
    struct Case {
        std::string path;
        int exit_code;
        std::string said;
    };
    // /dev/zero never ends, so the limit has to act on the bytes read and not on a size asked for
    // beforehand. The last two rows sit on either side of the limit: 1048577 bytes are refused
    // with exit 2, and 1048576 bytes are taken and get as far as the port.
    const std::vector<Case> cases = {
        {dir.string(), 2, "cannot read the script " + dir.string() + ": it is a directory"},
        {(dir / "missing.txt").string(), 2, "cannot read the script"},
#ifndef _WIN32
        {"/dev/zero", 2, "cannot read the script /dev/zero: it is larger than 1 MiB"},
#endif
        {file_of("large.txt", (1 << 20) + 1), 2, "it is larger than 1 MiB"},
        {file_of("full.txt", 1 << 20), 3, "no device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        testing_support::CliResult r = testing_support::RunCliInProcess(
            {"--headless", "--port", "/nonexistent/tty", "--run", c.path}, "");
        EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    }
    // Standard input is held to the same limit.
    testing_support::CliResult piped =
        testing_support::RunCliInProcess({"--headless", "--port", "/nonexistent/tty", "--run", "-"},
                                         "", std::string((1 << 20) + 1, '#'));
    // The input is a single line of 1048577 # characters, which reads as one comment, so its size
    // is the only ground for refusing it.
    EXPECT_EQ(piped.exit_code, 2);
    EXPECT_NE(piped.err.find("from standard input: it is larger than 1 MiB"), std::string::npos)
        << piped.err;
}

}  // namespace
