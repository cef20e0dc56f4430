// The script walker over a configuration file's entries, against the same entries written as a
// one-line script text and walked there: for a table of files, every call gives the same result,
// name, offset and frame, byte for byte, through two passes, and the same expected version
// record. Then what is the entries' own: the buffer limit, and a change of source.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "gnss/config_file.h"
#include "gnss/receiver_scripts.h"
#include "gnss/script_walker.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string kVersion = "MON-VER - 0A 04 04 00 41 42 43 00";
const std::string kFour =
    "CFG-RATE - 06 08 06 00 E8 03 01 00 01 00\n"
    "CFG-RXM - 06 11 02 00 48 00\n"
    "CFG-ANT - 06 13 04 00 1B 00 F0 B9\n"
    "CFG-MSG - 06 01 08 00 01 02 00 01 00 00 00 00\n";

// A built-in script written one entry a line with CR LF, as the maker's tool saves it.
std::string AsMakerFile(int script) {
    std::string text(gnss::BuiltinScript(script));
    std::string file = "# script " + std::to_string(script) + "\r\n\r\n";
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find("  ", start);
        file += text.substr(start, end - start) + "\r\n";
        start = end + 2;
    }
    return file;
}

std::vector<gnss::ConfigFileEntry> Read(const std::string& text) {
    gnss::ConfigFile f = gnss::ReadConfigFile(text);
    EXPECT_FALSE(f.fault) << f.fault->line << ": " << f.fault->reason;
    return f.entries;
}

gnss::ConfigFileEntry Entry(std::string name, std::uint8_t cls, std::uint8_t id, Bytes payload) {
    return {0, std::move(name), cls, id, std::move(payload)};
}

struct FileCase {
    std::string name;
    std::vector<gnss::ConfigFileEntry> entries;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

std::vector<FileCase> Files() {
    std::vector<FileCase> files;
    for (int n = 1; n <= gnss::kScriptCount; ++n) {
        files.push_back(
            {"Script" + std::to_string(n) + "OneLine", Read(std::string(gnss::BuiltinScript(n)))});
        files.push_back({"Script" + std::to_string(n) + "ALine", Read(AsMakerFile(n))});
    }
    files.push_back({"SmallestWholeRun", Read(kVersion + "\n" + kFour)});
    // "CFG" again inside a name, an empty payload, the longest name, a payload that fills the
    // transmit buffer, and a version record longer than the 290 bytes the record holds.
    files.push_back(
        {"OddButTaken",
         Read("MON-VER - 0A 04 2C 01" +
              [] {
                  std::string hex;
                  for (int i = 0; i < 300; ++i) hex += i % 7 ? " 41" : " 00";
                  return hex;
              }() +
              "\n" + kFour +
              "CFG-CFG - 06 09 0D 00 00 00 00 00 FF FF 00 00 00 00 00 00 03\n"
              "CFG-DAT - 06 06 00 00\n" +
              gnss::ConfigFileLine("CFG-ABCDEFGHIJK", 0x06, 0x30, Bytes(120, 0x5A)) + "\n")});
    // Entries no file is read into, walked all the same: a frame too big for the transmit
    // buffer (refused, the walk goes on), no version record, and nothing to send.
    files.push_back(
        {"TooBigInTheMiddle",
         {Entry("MON-VER", 0x0A, 0x04, {'A', 'B'}), Entry("CFG-RXM", 0x06, 0x11, {0x48, 0x00}),
          Entry("CFG-HUGE", 0x06, 0x02, Bytes(121, 0xA5)),
          Entry("CFG-ANT", 0x06, 0x13, {0x1B, 0x00, 0xF0, 0xB9})}});
    files.push_back({"NoVersionRecord",
                     {Entry("CFG-RXM", 0x06, 0x11, {0x48, 0x00}),
                      Entry("CFG-RATE", 0x06, 0x08, {0xE8, 0x03, 0x01, 0x00, 0x01, 0x00})}});
    files.push_back({"VersionRecordOnly", {Entry("MON-VER", 0x0A, 0x04, {'A'})}});
    return files;
}

// What the walk gives on one call.
struct Call {
    gnss::WalkResult result;
    std::string name;
    std::size_t offset;
    Bytes frame;
    bool operator==(const Call&) const = default;
};

void PrintTo(const Call& c, std::ostream* os) {
    *os << static_cast<int>(c.result) << " " << c.name << " @" << c.offset << " [" << c.frame.size()
        << " bytes]";
}

Bytes Held(const gnss::UbxFrame& f) { return Bytes(f.wire().begin(), f.wire().end()); }

// Two whole passes and the start of a third, then the version record. The frame and the record
// start out holding something, so that a call that must leave them shows it.
struct Walked {
    std::vector<Call> calls;
    bool version_read;
    Call version;  // name and offset after reading it, and the record
    bool operator==(const Walked&) const = default;
};

Walked Walk(gnss::ScriptWalk& walk) {
    Walked w;
    gnss::UbxFrame frame;
    frame.bytes.fill(0xEE);
    frame.length = 9;
    for (int ends = 0; ends < 2 && w.calls.size() < 400;) {
        gnss::WalkResult r = gnss::NextCfgMessage(walk, frame);
        ends += r == gnss::WalkResult::kEnd;
        w.calls.push_back({r, walk.entry_name, walk.entry_offset, Held(frame)});
    }
    gnss::WalkResult r = gnss::NextCfgMessage(walk, frame);
    w.calls.push_back({r, walk.entry_name, walk.entry_offset, Held(frame)});

    walk.expected = gnss::VersionRecord::From("kept");
    w.version_read = gnss::ReadExpectedVersion(walk);
    w.version = {gnss::WalkResult::kBuilt, walk.entry_name, walk.entry_offset,
                 Bytes(walk.expected.bytes.begin(),
                       walk.expected.bytes.begin() + static_cast<long>(walk.expected.length))};
    return w;
}

Walked WalkEntries(const std::vector<gnss::ConfigFileEntry>& entries) {
    gnss::ScriptWalk walk;
    EXPECT_TRUE(gnss::LoadScriptEntries(walk, entries));
    return Walk(walk);
}

class EntriesWalkLikeTheirText : public ::testing::TestWithParam<FileCase> {};

TEST_P(EntriesWalkLikeTheirText, CallForCall) {
    const FileCase& c = GetParam();
    const std::string text = gnss::ScriptText(c.entries);
    ASSERT_EQ(gnss::ScriptLength(c.entries), text.size());

    gnss::ScriptWalk by_text;
    ASSERT_TRUE(gnss::LoadScriptText(by_text, text));
    gnss::ScriptWalk by_entries;
    ASSERT_TRUE(gnss::LoadScriptEntries(by_entries, c.entries));
    EXPECT_EQ(by_entries.entry_name, "START");
    EXPECT_EQ(by_entries.entry_offset, 0u);
    EXPECT_EQ(by_entries.cursor, 0u);

    Walked from_text = Walk(by_text);
    Walked from_entries = Walk(by_entries);
    ASSERT_EQ(from_entries.calls.size(), from_text.calls.size());
    for (std::size_t i = 0; i < from_text.calls.size(); ++i)
        EXPECT_EQ(from_entries.calls[i], from_text.calls[i]) << "call " << i + 1;
    EXPECT_EQ(from_entries.version_read, from_text.version_read);
    EXPECT_EQ(from_entries.version, from_text.version);
}

INSTANTIATE_TEST_SUITE_P(Files, EntriesWalkLikeTheirText, ::testing::ValuesIn(Files()),
                         [](const auto& info) { return info.param.name; });

// The comparison means something only where the walks it compares take each path.
TEST(EntriesWalk, TheFilesComparedTakeEveryPathOfTheWalk) {
    auto file = [](const std::string& name) {
        for (const FileCase& c : Files())
            if (c.name == name) return c.entries;
        ADD_FAILURE() << name;
        return std::vector<gnss::ConfigFileEntry>{};
    };
    Walked script_one = WalkEntries(file("Script1ALine"));
    ASSERT_EQ(script_one.calls.size(), 2 * 86u + 1);
    EXPECT_EQ(script_one.calls.front().name, "CFG-ANT");
    EXPECT_EQ(script_one.calls.front().offset, 773u) << "behind the 250-byte version record";
    EXPECT_EQ(script_one.calls[85].result, gnss::WalkResult::kEnd);
    EXPECT_EQ(script_one.version.frame.size(), 250u);

    Walked odd = WalkEntries(file("OddButTaken"));
    EXPECT_EQ(odd.version.frame.size(), 290u);
    EXPECT_EQ(odd.calls[6].name, "CFG-ABCDEFGHIJK");
    EXPECT_EQ(odd.calls[6].frame.size(), 128u);

    Walked too_big = WalkEntries(file("TooBigInTheMiddle"));
    EXPECT_EQ(too_big.calls[1].result, gnss::WalkResult::kRefused);
    EXPECT_EQ(too_big.calls[1].name, "CFG-HUGE");
    EXPECT_EQ(too_big.calls[1].frame, too_big.calls[0].frame) << "the frame is left as it was";
    EXPECT_EQ(too_big.calls[2].name, "CFG-ANT");

    Walked none = WalkEntries(file("NoVersionRecord"));
    EXPECT_FALSE(none.version_read);
    EXPECT_EQ(none.version.name, "ERROR");
    EXPECT_EQ(none.version.frame, (Bytes{'k', 'e', 'p', 't'}));
}

TEST(EntriesWalk, EntriesLongerThanTheBufferHoldsAsTextAreRefusedAndTheWalkStays) {
    std::vector<gnss::ConfigFileEntry> entries = Read(kVersion + "\n" + kFour);
    gnss::ScriptWalk walk;
    ASSERT_TRUE(gnss::LoadScriptEntries(walk, entries));
    gnss::UbxFrame frame;
    ASSERT_EQ(gnss::NextCfgMessage(walk, frame), gnss::WalkResult::kBuilt);

    // Padded with one entry of the length that takes the text to 7,999 and then to 8,000.
    const std::size_t used = gnss::ScriptLength(entries);
    gnss::ConfigFileEntry pad = Entry("CFG-PAD", 0x06, 0x40, {});
    const std::size_t bare = gnss::ScriptCharacters(pad);
    std::vector<gnss::ConfigFileEntry> fits = entries;
    std::vector<gnss::ConfigFileEntry> too_long = entries;
    std::size_t room = gnss::kScriptBufferSize - 1 - used - bare;
    fits.push_back(pad);
    // The name's length sets the last character or two; the payload the rest, three a byte.
    fits.back().payload.resize(room / 3);
    fits.back().name += std::string(room % 3, 'X');
    ASSERT_EQ(gnss::ScriptLength(fits), gnss::kScriptBufferSize - 1);
    too_long = fits;
    too_long.back().name += "X";
    ASSERT_EQ(gnss::ScriptLength(too_long), gnss::kScriptBufferSize);

    EXPECT_FALSE(gnss::LoadScriptEntries(walk, too_long));
    EXPECT_EQ(walk.entry_name, "CFG-RATE") << "a refused load leaves the walk where it was";
    ASSERT_EQ(gnss::NextCfgMessage(walk, frame), gnss::WalkResult::kBuilt);
    EXPECT_EQ(walk.entry_name, "CFG-RXM");
    EXPECT_TRUE(gnss::LoadScriptEntries(walk, fits));
    EXPECT_EQ(walk.cursor, 0u);
}

TEST(EntriesWalk, EachLoadReplacesTheSourceBeforeIt) {
    gnss::ScriptWalk walk;
    gnss::UbxFrame frame;
    gnss::LoadScript(walk, 2);  // script 2 opens with CFG-MSG, the file with CFG-RATE
    ASSERT_TRUE(gnss::LoadScriptEntries(walk, Read(kVersion + "\n" + kFour)));
    ASSERT_EQ(gnss::NextCfgMessage(walk, frame), gnss::WalkResult::kBuilt);
    EXPECT_EQ(walk.entry_name, "CFG-RATE");
    ASSERT_TRUE(gnss::ReadExpectedVersion(walk));
    EXPECT_EQ(walk.expected.length, 4u);

    gnss::LoadScript(walk, 2);
    ASSERT_EQ(gnss::NextCfgMessage(walk, frame), gnss::WalkResult::kBuilt);
    EXPECT_EQ(walk.entry_name, "CFG-MSG");
    ASSERT_TRUE(gnss::ReadExpectedVersion(walk));
    EXPECT_EQ(walk.expected.length, 250u);
}

}  // namespace
