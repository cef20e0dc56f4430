// The configuration file reader: the maker's one-entry-a-line format and the built-in one-line
// form read to the same entries (written back as the same script); a table of bad lines, each
// refused with its line and reason.
#include <gtest/gtest.h>

#include <string>

#include "gnss/config_file.h"
#include "gnss/receiver_scripts.h"

namespace {

// A version record and four short CFG entries: the smallest file a whole run takes.
const std::string kVersion = "MON-VER - 0A 04 04 00 41 42 43 00";
const std::string kFour =
    "CFG-RATE - 06 08 06 00 E8 03 01 00 01 00\n"
    "CFG-RXM - 06 11 02 00 48 00\n"
    "CFG-ANT - 06 13 04 00 1B 00 F0 B9\n"
    "CFG-MSG - 06 01 08 00 01 02 00 01 00 00 00 00\n";

// Script text as the built-in format holds it: entries on one line, two blanks after each.
std::string OneLine(const std::string& lines) {
    std::string script;
    std::size_t start = 0;
    // Every line, the last included, must end in a newline. Without one, find gives npos, end + 1
    // wraps to 0 and the loop starts over.
    while (start < lines.size()) {
        std::size_t end = lines.find('\n', start);
        script += lines.substr(start, end - start) + "  ";
        start = end + 1;
    }
    return script;
}

// Built-in script 1 written one entry a line, as the maker's format has it.
std::string ScriptOneAsFile() {
    std::string text(gnss::BuiltinScript(1));
    std::string file;
    std::size_t start = 0;
    while (start < text.size()) {
        // This relies on two blanks closing every entry, the last one too. Single blanks separate
        // the bytes inside an entry, so searching for two finds only the boundaries.
        std::size_t end = text.find("  ", start);
        // Lines end in CR LF here, while the other tests use a bare LF, so the comparison with
        // script 1 also proves that the carriage return does not end up in an entry.
        file += text.substr(start, end - start) + "\r\n";
        start = end + 2;
    }
    return file;
}

TEST(ConfigFile, AMakerFileEqualToScriptOneReadsAsScriptOne) {
    gnss::ConfigFile f = gnss::ReadConfigFile(ScriptOneAsFile());
    ASSERT_FALSE(f.fault) << f.fault->line << ": " << f.fault->reason;
    EXPECT_EQ(gnss::ScriptText(f.entries), gnss::BuiltinScript(1));
    EXPECT_EQ(f.entries.size(), 86u);
    EXPECT_EQ(f.entries.front().name, "MON-VER");
    EXPECT_EQ(f.entries.front().payload.size(), 250u);
    EXPECT_EQ(f.entries.back().name, "CFG-USB");
    // One entry a line with no blank or comment lines between them, so the last entry's line
    // number equals the entry count.
    EXPECT_EQ(f.entries.back().line, 86u);
}

TEST(ConfigFile, EveryBuiltInScriptReadsBackAsItself) {
    for (int n = 1; n <= gnss::kScriptCount; ++n) {
        // The built-in text goes in unchanged, all entries on a single line, so this covers the
        // reader's other input form.
        gnss::ConfigFile f = gnss::ReadConfigFile(gnss::BuiltinScript(n));
        ASSERT_FALSE(f.fault) << "script " << n << ": " << f.fault->reason;
        EXPECT_EQ(gnss::ScriptText(f.entries), gnss::BuiltinScript(n)) << "script " << n;
    }
}

TEST(ConfigFile, BlankAndCommentLinesAreSkippedAndLowerCaseHexIsTaken) {
    gnss::ConfigFile f = gnss::ReadConfigFile("# saved 2026-12-24\n\n  \t\n" + kVersion +
                                              "\n  # the rate\ncfg_placeholder\n");
    // The placeholder line has no hyphen: refused as a bad name, on line 6.
    ASSERT_TRUE(f.fault);
    EXPECT_EQ(f.fault->line, 6u);

    // "CFG" again inside a name is fine where the walker's search skips it.
    f = gnss::ReadConfigFile(kVersion + "\n" + kFour +
                             "CFG-CFG - 06 09 0D 00 00 00 00 00 FF FF 00 00 00 00 00 00 03\n");
    ASSERT_FALSE(f.fault) << f.fault->reason;
    EXPECT_EQ(f.entries.back().name, "CFG-CFG");

    // A byte order mark in front of the first line.
    f = gnss::ReadConfigFile("\xEF\xBB\xBF" + kVersion + "\n" + kFour);
    ASSERT_FALSE(f.fault) << f.fault->reason;
    EXPECT_EQ(f.entries.front().name, "MON-VER");

    std::string lower = kFour;
    // Only the first digit changes, giving the mixed-case byte "e8" in the CFG-RATE payload.
    lower[lower.find("E8")] = 'e';
    f = gnss::ReadConfigFile("# comment\n\n" + kVersion + "\n" + lower);
    ASSERT_FALSE(f.fault) << f.fault->reason;
    // The expected text is built from the upper-case original, so the script must be written back
    // in upper case whatever the file used.
    EXPECT_EQ(gnss::ScriptText(f.entries), OneLine(kVersion + "\n" + kFour));
    EXPECT_EQ(f.entries[1].line, 4u);
    EXPECT_EQ(f.entries[1].payload.front(), 0xE8);
}

TEST(ConfigFile, ConfigFileLineWritesWhatTheReaderTakes) {
    EXPECT_EQ(gnss::ConfigFileLine("CFG-RXM", 0x06, 0x11, {0x48, 0x00}),
              "CFG-RXM - 06 11 02 00 48 00");
    // 120 bytes is the largest payload that fits: with 8 bytes of framing it makes a frame of 128.
    // The FrameTooBig case below takes one byte more. The length is written low byte first, 120 as
    // "78 00".
    std::vector<std::uint8_t> big(120, 0xAB);
    std::string line = gnss::ConfigFileLine("CFG-USB", 0x06, 0x1B, big);
    EXPECT_TRUE(line.starts_with("CFG-USB - 06 1B 78 00 AB AB"));
    gnss::ConfigFile f = gnss::ReadConfigFile(kVersion + "\n" + kFour + line + "\n");
    ASSERT_FALSE(f.fault) << f.fault->reason;
    EXPECT_EQ(f.entries.back().payload, big);
}

// The name becomes the test's suffix, so it must be unique and hold only letters and digits. Lines
// count from 1.
struct BadFile {
    const char* name;
    std::string text;
    std::size_t line;
    const char* reason;  // a part of the reason given
};

// GoogleTest finds this overload by the argument's type, so it must stay in the same namespace as
// BadFile. Failures then show the case name instead of a dump of the struct.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

class ConfigFileRefuses : public ::testing::TestWithParam<BadFile> {};

TEST_P(ConfigFileRefuses, WithTheLineAndTheReason) {
    const BadFile& c = GetParam();
    gnss::ConfigFile f = gnss::ReadConfigFile(c.text);
    // This must be an ASSERT, since the lines after it dereference the fault.
    ASSERT_TRUE(f.fault);
    EXPECT_EQ(f.fault->line, c.line);
    EXPECT_NE(f.fault->reason.find(c.reason), std::string::npos) << f.fault->reason;
    // A refusal leaves no entries at all, even when good lines came before the bad one, so a
    // caller cannot run half a file.
    EXPECT_TRUE(f.entries.empty());
    EXPECT_EQ(gnss::ScriptLength(f.entries), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ConfigFileRefuses,
    ::testing::Values(
        BadFile{"LowerCaseName", kVersion + "\ncfg-rate - 06 08 00 00\n" + kFour, 2,
                "not upper-case letters and digits with one hyphen"},
        BadFile{"NameWithTwoHyphens", kVersion + "\nCFG-RA-TE - 06 08 00 00\n" + kFour, 2,
                "with one hyphen"},
        BadFile{"NameTooShort", kVersion + "\nCFG-X - 06 08 00 00\n" + kFour, 2,
                "not 7 to 15 characters"},
        BadFile{"NameTooLong", kVersion + "\nCFG-ABCDEFGHIJKL - 06 08 00 00\n" + kFour, 2,
                "not 7 to 15 characters"},
        BadFile{"CfgLateInTheName", kVersion + "\nCFG-ABCDEFCFG - 06 08 00 00\n" + kFour, 2,
                "holds \"CFG\" from its tenth character on"},
        BadFile{"NoSeparator", kVersion + "\nCFG-RATE 06 08 00 00\n" + kFour, 2,
                "not followed by \" - \""},
        BadFile{"OneDigit", kVersion + "\nCFG-RXM - 06 11 02 00 48 0\n" + kFour, 2,
                "\"0\" is not a byte of two hex digits"},
        BadFile{"NotHex", kVersion + "\nCFG-RXM - 06 11 02 00 4G 00\n" + kFour, 2,
                "\"4G\" is not a byte"},
        BadFile{"ThreeDigits", kVersion + "\nCFG-RXM - 06 11 02 00 480 00\n" + kFour, 2,
                "\"480\" is not a byte"},
        BadFile{"NoLength", kVersion + "\nCFG-RXM - 06 11\n" + kFour, 2,
                "ends before its class, id and length"},
        BadFile{"PayloadShort", kVersion + "\nCFG-RXM - 06 11 02 00 48\n" + kFour, 2,
                "the length field says 2 payload bytes, the entry gives 1"},
        BadFile{"PayloadLong", kVersion + "\n" + kFour + "CFG-RXM - 06 11 02 00 48 00 00\n", 6,
                "says 2 payload bytes, the entry gives 3"},
        BadFile{"FrameTooBig",
                kVersion + "\n" + kFour +
                    gnss::ConfigFileLine("CFG-USB", 0x06, 0x1B, std::vector<std::uint8_t>(121)) +
                    "\n",
                6, "frame of 129 bytes does not fit the 128-byte transmit buffer"},
        BadFile{"NoVersionFirst", kFour + kVersion + "\n", 1,
                "the first entry must be the version record MON-VER"},
        BadFile{"SecondVersion", kVersion + "\n" + kFour + kVersion + "\n", 6,
                "a second version record"},
        BadFile{"VersionOfAnotherClass", "MON-VER - 0A 05 00 00\n" + kFour, 1,
                "class and id are not 0A 04"},
        BadFile{"NotACfgEntry", kVersion + "\n" + kFour + "NAV-PVT - 01 07 00 00\n", 6,
                "NAV-PVT: not a configuration message"},
        BadFile{"CfgOfAnotherClass", kVersion + "\n" + kFour + "CFG-RATE - 05 08 00 00\n", 6,
                "a CFG entry of class 05, not 06"},
        BadFile{"OneLineScriptWithABadEntry",
                "MON-VER - 0A 04 00 00  CFG-RXM - 06 11 02 00 48 00  CFG-ANT - 06 13 09 00  ", 1,
                "CFG-ANT: the length field says 9"},
        BadFile{"TooFewEntries", "# two\n" + kVersion + "\nCFG-RXM - 06 11 02 00 48 00\n\n", 3,
                "only 1 configuration entries: a run needs at least 4"},
        BadFile{"Empty", "# nothing\n\n", 2, "no entries"},
        BadFile{"LongerThanTheScriptBuffer",
                [] {
                    std::string text = kVersion + "\n";
                    std::string line =
                        gnss::ConfigFileLine("CFG-USB", 0x06, 0x1B, std::vector<std::uint8_t>(120));
                    for (int i = 0; i < 22; ++i) text += line + "\n";
                    return text;
                }(),
                22, "more than 7,999 characters as a script"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return info.param.name; });

}  // namespace
