// The settings a script sets, their polls, and the comparison of a poll's reply with what was
// sent, with the bytes a receiver reports differently left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gnss/config_polls.h"
#include "gnss/receiver_scripts.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ConfigPolls, EveryBuiltInScriptSetsOneSettingPerEntryWithItsKey) {
    // Counts of settings, script 1 first. Script 1 has 86 entries, and its version record is not a
    // setting, which leaves 85. The loop reads one count for each script up to kScriptCount, so a
    // new script needs a number here too.
    const std::size_t entries[] = {85, 85, 85, 86, 82, 82, 82};
    for (int n = 1; n <= gnss::kScriptCount; ++n)
        EXPECT_EQ(gnss::SettingsOf(gnss::BuiltinScript(n)).size(), entries[n - 1]) << n;

    std::vector<gnss::PolledSetting> s = gnss::SettingsOf(gnss::BuiltinScript(1));
    EXPECT_EQ(s.front().label(), "CFG-ANT");
    // An empty key means that the message has a single setting, which is polled without a payload.
    EXPECT_TRUE(s.front().key.empty());
    std::vector<std::string> labels;
    for (const gnss::PolledSetting& p : s) labels.push_back(p.label());
    // These labels cover the forms a key takes: one byte shown as a numbered protocol, port or
    // pulse, two bytes shown in hex for CFG-MSG, and no key at all for CFG-USB.
    for (const char* label :
         {"CFG-INF protocol 0", "CFG-INF protocol 1", "CFG-MSG 0B 30", "CFG-MSG F1 04",
          "CFG-PRT port 0", "CFG-PRT port 4", "CFG-TP5 pulse 0", "CFG-TP5 pulse 1", "CFG-USB"})
        EXPECT_NE(std::find(labels.begin(), labels.end(), label), labels.end()) << label;
}

TEST(ConfigPolls, ASettingSentTwiceIsComparedWithItsLastPayloadAndCommandsAreLeftOut) {
    // Five CFG entries go in and three settings come out. CFG-CFG and CFG-RST are dropped as
    // commands, the two CFG-RATE entries become one setting, and CFG-INF splits into two.
    const std::string script =
        "MON-VER - 0A 04 00 00  CFG-RATE - 06 08 06 00 E8 03 01 00 01 00  "
        "CFG-INF - 06 02 14 00 00 00 00 00 00 00 00 00 00 00 03 00 00 00 01 01 01 01 01 01  "
        "CFG-CFG - 06 09 0D 00 00 00 00 00 FF FF 00 00 00 00 00 00 03  "
        "CFG-RST - 06 04 04 00 00 00 08 00  "
        "CFG-RATE - 06 08 06 00 F4 01 01 00 01 00  ";
    std::vector<gnss::PolledSetting> s = gnss::SettingsOf(script);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].label(), "CFG-RATE");
    // The later CFG-RATE replaces the payload (E8 03 becomes F4 01), but the setting keeps the
    // place of its first entry, ahead of CFG-INF.
    EXPECT_EQ(s[0].sent, (Bytes{0xF4, 0x01, 0x01, 0x00, 0x01, 0x00}));
    // Two protocol blocks in one CFG-INF: one setting each.
    EXPECT_EQ(s[1].label(), "CFG-INF protocol 0");
    // The 20-byte payload is cut into blocks of 10, and the first byte of each block is the
    // protocol number: 0 at byte 0, 3 at byte 10.
    EXPECT_EQ(s[2].label(), "CFG-INF protocol 3");
    EXPECT_EQ(s[2].sent.size(), 10u);
}

TEST(ConfigPolls, APollCarriesTheKeyBytesAndOnlyAReplyLedByThemAnswersIt) {
    // The fields are name, class, id, key and sent payload. The payload may stay empty here
    // because neither poll() nor answers() is tested against it.
    gnss::PolledSetting port{"CFG-PRT", 0x06, 0x00, {0x01}, {}};
    gnss::UbxFrame poll = port.poll();
    // The key is the whole payload, so the length field is 01 00. The checksum runs from the class
    // to the last payload byte: the first sum goes 06, 06, 07, 07, 08 and the second 06, 0C, 13,
    // 1A, 22.
    EXPECT_EQ(Bytes(poll.wire().begin(), poll.wire().end()),
              (Bytes{0xB5, 0x62, 0x06, 0x00, 0x01, 0x00, 0x01, 0x08, 0x22}));
    EXPECT_TRUE(port.answers(Bytes{0x01, 0x00, 0x00}));
    EXPECT_FALSE(port.answers(Bytes{0x00, 0x00, 0x00}));
    // A reply shorter than the key cannot be led by it, so it answers nothing.
    EXPECT_FALSE(port.answers(Bytes{}));

    gnss::PolledSetting msg{"CFG-MSG", 0x06, 0x01, {0x01, 0x02}, {}};
    // The first key byte agrees and the second does not; one matching byte is not enough.
    EXPECT_FALSE(msg.answers(Bytes{0x01, 0x03, 0, 1, 0, 0, 0, 0}));
    // With no key the frame is just 6 bytes of header and 2 of checksum.
    EXPECT_EQ(gnss::VersionPoll().poll().length, 8u);
}

// A setting as sent, the payload reported for it and the text expected from Differences. An empty
// text means that the reply counts as equal.
struct Comparison {
    const char* name;
    gnss::PolledSetting setting;
    Bytes reply;
    const char* differences;
};

void PrintTo(const Comparison& c, std::ostream* os) { *os << c.name; }

class ConfigPollsCompare : public ::testing::TestWithParam<Comparison> {};

TEST_P(ConfigPollsCompare, NamesTheDifferingBytesOnly) {
    const Comparison& c = GetParam();
    EXPECT_EQ(gnss::Differences(c.setting, c.reply), c.differences);
}

// Twenty bytes led by the key 01. The cases below change bytes 1 and 19, which are not compared,
// and bytes 8 (80) and 14 (03), which are.
const Bytes kUart1 = {0x01, 0x00, 0x00, 0x00, 0xC0, 0x08, 0x00, 0x00, 0x80, 0x25,
                      0x00, 0x00, 0x07, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00};

// The vector is taken by value, so kUart1 stays as it is and calls can be nested to change several
// bytes. The index must lie inside the vector.
Bytes Changed(Bytes b, std::size_t at, std::uint8_t value) {
    b[at] = value;
    return b;
}

// Replies normally need the length that was sent, and a mismatch is told by the two counts.
// CFG-DAT is the exception: 2 bytes are sent and 52 reported, so only the leading two are compared
// and a reply of one byte is too short. In CFG-GNSS byte 1 may differ, 20 against 30, without
// being named.
INSTANTIATE_TEST_SUITE_P(
    Replies, ConfigPollsCompare,
    ::testing::Values(Comparison{"Same", {"CFG-PRT", 0x06, 0x00, {0x01}, kUart1}, kUart1, ""},
                      Comparison{"ReservedBytesAreNotCompared",
                                 {"CFG-PRT", 0x06, 0x00, {0x01}, kUart1},
                                 Changed(Changed(kUart1, 1, 0x55), 19, 0xAA),
                                 ""},
                      Comparison{"ASettingByte",
                                 {"CFG-PRT", 0x06, 0x00, {0x01}, kUart1},
                                 Changed(Changed(kUart1, 8, 0x81), 14, 0x01),
                                 "byte 8 sent 80 reported 81, byte 14 sent 03 reported 01"},
                      Comparison{"AShorterReply",
                                 {"CFG-RATE", 0x06, 0x08, {}, {0xE8, 0x03, 0x01, 0x00, 0x01, 0x00}},
                                 {0xE8, 0x03, 0x01, 0x00, 0x01},
                                 "6 bytes sent, 5 reported"},
                      Comparison{"TheHardwareChannelsOfCfgGnss",
                                 {"CFG-GNSS", 0x06, 0x3E, {}, {0x00, 0x20, 0x20, 0x00}},
                                 {0x00, 0x30, 0x20, 0x00},
                                 ""},
                      Comparison{"TheDatumByItsNumber",
                                 {"CFG-DAT", 0x06, 0x06, {}, {0x00, 0x00}},
                                 Bytes(52, 0x00),
                                 ""},
                      Comparison{"AnotherDatum",
                                 {"CFG-DAT", 0x06, 0x06, {}, {0x00, 0x00}},
                                 Changed(Bytes(52, 0x00), 0, 0x01),
                                 "byte 0 sent 00 reported 01"},
                      Comparison{"ADatumReplyTooShort",
                                 {"CFG-DAT", 0x06, 0x06, {}, {0x00, 0x00}},
                                 {0x00},
                                 "1 bytes reported, too short"}),
    [](const ::testing::TestParamInfo<Comparison>& info) { return info.param.name; });

TEST(ConfigPolls, EveryReportedFieldGivesItsReason) {
    // An empty table would let the loop below pass without checking anything.
    ASSERT_FALSE(gnss::kReportedFields.empty());
    for (const gnss::ReportedField& f : gnss::kReportedFields) {
        EXPECT_NE(std::string(f.field).find("CFG-"), std::string::npos);
        EXPECT_FALSE(std::string(f.reason).empty()) << f.field;
    }
}

}  // namespace
