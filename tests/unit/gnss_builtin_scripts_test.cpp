// The seven built-in configuration scripts: their text format read strictly by a parser of the
// test's own, their sizes and entry counts, every entry's bytes against the published settings
// of each script, and the walker over each script (every frame whole, checksummed and within
// the 128-byte transmit buffer).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "gnss/receiver_scripts.h"
#include "gnss/script_walker.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// One entry as read from the text. The payload leaves out the four leading bytes (class, id and
// the two length bytes), so it compares directly with the payload columns of the tables below.
struct ParsedEntry {
    std::string name;
    std::uint8_t cls = 0, id = 0;
    Bytes payload;
};

// Lower-case digits are refused on purpose: the strict format allows only capitals, and HexOf
// prints capitals too.
bool IsUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// Does no checking of its own, so call it only on characters that IsUpperHex has accepted. Digits
// sort before capitals in ASCII, which is why one comparison with '9' is enough.
int Nibble(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

// Reads "NAME - XX XX ... " entries, each followed by one more blank, and nothing else.
// Fails the test at the first character out of place.
std::vector<ParsedEntry> Parse(std::string_view text) {
    std::vector<ParsedEntry> out;
    std::size_t i = 0;
    while (i < text.size()) {
        // The name is whatever lies between the end of the last entry and this separator, so stray
        // characters between entries turn up as a wrong name rather than being skipped.
        std::size_t dash = text.find(" - ", i);
        if (dash == text.npos) {
            ADD_FAILURE() << "no \" - \" after position " << i;
            return out;
        }
        ParsedEntry e;
        e.name = std::string(text.substr(i, dash - i));
        i = dash + 3;
        Bytes bytes;
        // A byte counts only with the blank behind it. The loop therefore stops at the second
        // blank that ends the entry, or at the first character that does not fit, and the check
        // below tells the two apart.
        while (i + 2 < text.size() && IsUpperHex(text[i]) && IsUpperHex(text[i + 1]) &&
               text[i + 2] == ' ') {
            // The high digit comes first: "B9" gives 16 * 11 + 9 = 185.
            bytes.push_back(static_cast<std::uint8_t>(16 * Nibble(text[i]) + Nibble(text[i + 1])));
            i += 3;
        }
        if (i >= text.size() || text[i] != ' ') {
            ADD_FAILURE() << "entry " << e.name << " is not ended by a second blank at " << i;
            return out;
        }
        ++i;
        // Guards the four header reads that follow; an entry may have an empty payload but not a
        // shorter header.
        if (bytes.size() < 4) {
            ADD_FAILURE() << "entry " << e.name << " has no header";
            return out;
        }
        e.cls = bytes[0];
        e.id = bytes[1];
        // The length is stored low byte first, so "08 00" is 8 and "00 01" would be 256.
        std::size_t n = bytes[2] + 256u * bytes[3];
        // A wrong length does not stop the parse. The payload is taken from the bytes actually
        // present, so the later comparisons still report on the same entry.
        EXPECT_EQ(n, bytes.size() - 4) << "length field of " << e.name;
        e.payload.assign(bytes.begin() + 4, bytes.end());
        out.push_back(e);
    }
    return out;
}

// Makes a fixed-width field: a short text is filled up with zero bytes and a long one is cut.
// "MOD=LEA-M8T-0" at width 30 becomes 13 characters and 17 zeros.
std::string Field(const std::string& text, std::size_t width) {
    std::string f = text;
    f.resize(width, '\0');
    return f;
}

// ---- Sizes and counts ---------------------------------------------------------------------

struct ScriptShape {
    int number;
    // Counts every character, the closing blanks included. Script 4 is 29 longer than script 1
    // through its extra CFG-DAT entry: 7 for the name, 3 for the separator, 6 bytes of 3
    // characters each, and the final blank.
    std::size_t characters;
    std::size_t entries;  // MON-VER included
};

class BuiltinScriptShape : public ::testing::TestWithParam<ScriptShape> {};

TEST_P(BuiltinScriptShape, HasItsSizeAndEntryCountAndStrictFormat) {
    const ScriptShape& s = GetParam();
    std::string_view text = gnss::BuiltinScript(s.number);
    EXPECT_EQ(text.size(), s.characters);
    // Strictly less, so at least one character of the buffer stays free after the longest script.
    EXPECT_LT(text.size(), gnss::kScriptBufferSize);
    EXPECT_TRUE(text.ends_with("  "));
    std::vector<ParsedEntry> entries = Parse(text);
    EXPECT_EQ(entries.size(), s.entries);
    // Fatal, because entries[0] is read next and a text that fails to parse may yield no entries.
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].name, "MON-VER");
    EXPECT_EQ(entries[0].cls, 0x0A);
    EXPECT_EQ(entries[0].id, 0x04);
    for (std::size_t i = 1; i < entries.size(); ++i) {
        EXPECT_TRUE(entries[i].name.starts_with("CFG")) << entries[i].name;
        EXPECT_EQ(entries[i].cls, 0x06) << entries[i].name;
        EXPECT_GE(entries[i].name.size(), 7u);
        EXPECT_LE(entries[i].name.size(), 13u);
        // The single dash joins CFG to the message name. The length limits above match CFG-ANT
        // with 7 characters and CFG-LOGFILTER with 13.
        EXPECT_EQ(std::count(entries[i].name.begin(), entries[i].name.end(), '-'), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(AllSeven, BuiltinScriptShape,
                         ::testing::Values(ScriptShape{1, 5998, 86}, ScriptShape{2, 5998, 86},
                                           ScriptShape{3, 5998, 86}, ScriptShape{4, 6027, 87},
                                           ScriptShape{5, 5737, 83}, ScriptShape{6, 5737, 83},
                                           ScriptShape{7, 5737, 83}),
                         [](const auto& info) {
                             return "Script" + std::to_string(info.param.number);
                         });

// Values on both sides of the range fall back to script 1. The second loop only shows that 2 to 7
// differ from script 1; what tells them from each other is checked by the entry comparisons
// further down.
TEST(BuiltinScripts, EverySelectorButTwoToSevenMeansScriptOne) {
    for (int selector : {0, 1, 8, -1, 100})
        EXPECT_EQ(gnss::BuiltinScript(selector), gnss::BuiltinScript(1)) << selector;
    for (int n = 2; n <= 7; ++n) EXPECT_NE(gnss::BuiltinScript(n), gnss::BuiltinScript(1)) << n;
}

// ---- Contents -------------------------------------------------------------------------------

struct Expected {
    const char* name;
    const char* class_id;
    const char* payload;
};

// The entries of script 1 other than MON-VER, CFG-GNSS and the CFG-MSG run, as published.
const Expected kScript1Head[] = {
    {"CFG-ANT", "06 13", "1B 00 F0 B9"},
};
// Shared by scripts 1 to 4. The other three scripts have a third CFG-INF entry and a different
// second one, so Script001 spells its own out.
const Expected kScript1Inf[] = {
    {"CFG-INF", "06 02", "00 00 00 00 00 00 00 00 00 00"},
    {"CFG-INF", "06 02", "01 00 00 00 07 07 00 07 07 00"},
    {"CFG-ITFM", "06 39", "F3 AC 62 AD 1E 63 00 00"},
    {"CFG-LOGFILTER", "06 47", "01 00 00 00 00 00 00 00 00 00 00 00"},
};
// Base list for all seven scripts, in the order of the text. CFG-USB is left out because its
// payload is built by UsbHex. Variants are made by changing copies by name, which works because no
// changed name occurs twice; CFG-PRT and CFG-TP5 do repeat and are left as they are.
const Expected kScript1Tail[] = {
    {"CFG-NAV5", "06 24",
     "FF FF 02 03 00 00 00 00 10 27 00 00 05 00 FA 00 FA 00 64 00 5E 01 00 3C 00 00 00 00 00 00 "
     "03 00 00 00 00 00"},
    {"CFG-NAVX5", "06 23",
     "02 00 FF FF 3F 02 00 00 03 02 01 20 09 00 01 01 00 00 4B 07 00 01 00 00 01 01 00 00 00 64 "
     "64 00 00 01 11 00 00 00 00 00"},
    {"CFG-NMEA", "06 17", "00 40 00 02 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 00"},
    {"CFG-ODO", "06 1E", "00 00 00 00 00 00 00 00 19 46 19 66 0A 32 00 00 99 4C 00 00"},
    {"CFG-PM2", "06 3B",
     "02 06 00 00 00 14 42 01 E8 03 00 00 10 27 00 00 00 00 00 00 00 00 00 00 2C 01 00 00 4F C1 "
     "03 00 86 02 00 00 FE 00 00 00 64 40 01 00 00 00 00 00"},
    {"CFG-PRT", "06 00", "00 00 00 00 84 00 00 00 00 00 00 00 07 00 03 00 00 00 00 00"},
    {"CFG-PRT", "06 00", "01 00 00 00 C0 08 00 00 80 25 00 00 07 00 03 00 00 00 00 00"},
    {"CFG-PRT", "06 00", "03 00 00 00 00 00 00 00 00 00 00 00 07 00 03 00 00 00 00 00"},
    {"CFG-PRT", "06 00", "04 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
    {"CFG-RATE", "06 08", "E8 03 01 00 01 00"},
    {"CFG-RINV", "06 34",
     "00 4E 6F 74 69 63 65 3A 20 6E 6F 20 64 61 74 61 20 73 61 76 65 64 21 00"},
    {"CFG-RXM", "06 11", "48 00"},
    {"CFG-SBAS", "06 16", "00 03 03 00 89 A3 07 00"},
    {"CFG-TMODE2", "06 3D",
     "01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 E0 2E 00 00 10 0E 00 00 DC 05 00 00"},
    {"CFG-TP5", "06 31",
     "00 01 00 00 32 00 00 00 40 42 0F 00 40 42 0F 00 00 00 00 00 A0 86 01 00 00 00 00 00 F7 00 "
     "00 00"},
    {"CFG-TP5", "06 31",
     "01 01 00 00 32 00 00 00 04 00 00 00 01 00 00 00 48 E8 01 00 A0 86 01 00 00 00 00 00 FE 00 "
     "00 00"},
};

// The order counts, since entries are compared by position. Each string is the class and id of the
// message whose output is set, not of the CFG-MSG frame that carries it.
const char* kMessages62[] = {"0B 30", "0B 33", "0B 31", "0B 01", "21 08", "0A 0B", "0A 09", "0A 02",
                             "0A 06", "0A 07", "0A 21", "0A 08", "01 60", "01 22", "01 31", "01 04",
                             "01 61", "01 39", "01 09", "01 34", "01 01", "01 02", "01 07", "01 35",
                             "01 32", "01 06", "01 03", "01 30", "01 24", "01 25", "01 23", "01 20",
                             "01 26", "01 21", "01 11", "01 12", "02 61", "02 14", "02 15", "02 59",
                             "02 13", "02 20", "0D 04", "0D 03", "0D 01", "0D 06", "F0 00", "F0 01",
                             "F0 02", "F0 03", "F0 04", "F0 05", "F0 06", "F0 07", "F0 08", "F0 09",
                             "F0 0A", "F0 0D", "F0 0F", "F1 00", "F1 03", "F1 04"};
const char* kNmea16[] = {"F0 00", "F0 01", "F0 02", "F0 03", "F0 04", "F0 05", "F0 06", "F0 07",
                         "F0 08", "F0 09", "F0 0A", "F0 0D", "F0 0F", "F1 00", "F1 03", "F1 04"};
// Not simply the list above without its last 16 ids: six ids (01 61, 01 39, 01 25, 01 26, 02 61,
// 02 59) are absent and two (02 30, 02 31) are added, so 46 becomes 42.
const char* kOthers42[] = {"0B 30", "0B 33", "0B 31", "0B 01", "21 08", "0A 0B", "0A 09",
                           "0A 02", "0A 06", "0A 07", "0A 21", "0A 08", "01 60", "01 22",
                           "01 31", "01 04", "01 09", "01 34", "01 01", "01 02", "01 07",
                           "01 35", "01 32", "01 06", "01 03", "01 30", "01 24", "01 23",
                           "01 20", "01 21", "01 11", "01 12", "02 30", "02 31", "02 14",
                           "02 15", "02 13", "02 20", "0D 04", "0D 03", "0D 01", "0D 06"};

// MON-HW, NAV-POSLLH, NAV-STATUS, NAV-SVINFO, NAV-TIMEGPS and TIM-TP go out on UART1.
bool OnUart1(const std::string& m) {
    // Compared as text, so these ids must be written exactly as in the message lists: capitals and
    // one blank between the bytes.
    for (const char* on : {"0A 09", "01 02", "01 03", "01 30", "01 20", "0D 01"})
        if (m == on) return true;
    return false;
}

// GNSS blocks in system-id order, with the enable byte 00; `enabled` lists system ids.
std::string Gnss(bool with_galileo, std::initializer_list<int> enabled) {
    const char* blocks[] = {"00 08 10 00 %s 00 01 01", "01 01 03 00 %s 00 01 01",
                            "02 04 08 00 %s 00 01 01", "03 08 10 00 %s 00 01 01",
                            "04 00 08 00 %s 00 01 03", "05 00 03 00 %s 00 01 05",
                            "06 08 0E 00 %s 00 01 01"};
    // The last header byte is the number of blocks that follow. It must agree with the loop below,
    // which drops system 2 when Galileo is left out: 7 blocks make a payload of 4 + 7 * 8 = 60
    // bytes, 6 blocks make 52.
    std::string out = with_galileo ? "00 20 20 07" : "00 20 20 06";
    for (int id = 0; id < 7; ++id) {
        if (id == 2 && !with_galileo) continue;
        bool on = std::find(enabled.begin(), enabled.end(), id) != enabled.end();
        char block[40];
        // Each block prints as 8 bytes, 23 characters and a terminator, which fits the 40. The
        // array is indexed by system id, so its order must not change.
        std::snprintf(block, sizeof block, blocks[id], on ? "01" : "00");
        out += " ";
        out += block;
    }
    return out;
}

// Lays out a version record: 30 bytes, 10 bytes, then 30 for each extension. Seven extensions give
// 250 bytes and six give 220, the lengths checked in the last test.
std::string Record(const std::string& sw, const std::string& hw,
                   const std::vector<std::string>& extensions) {
    std::string r = Field(sw, 30) + Field(hw, 10);
    for (const std::string& e : extensions) r += Field(e, 30);
    return r;
}

std::string HexOf(const Bytes& b) {
    std::string out;
    // Room for a blank, two digits and the terminator, the longest piece printed here. Only the
    // first byte goes without the blank, so the result has none at either end and compares equal
    // to the table strings.
    char t[4];
    for (std::uint8_t x : b) {
        std::snprintf(t, sizeof t, out.empty() ? "%02X" : " %02X", x);
        out += t;
    }
    return out;
}

// Compares the entries of a script with the list it must have, one entry at a time, so that a
// failure names the entry.
struct Want {
    // Owns its strings, unlike Expected, because many payloads are put together at run time and
    // would not outlive the call that built them.
    std::string name;
    std::string class_id;
    std::string payload;  // hex
};

void ExpectEntries(int script, const std::vector<Want>& want) {
    std::vector<ParsedEntry> got = Parse(gnss::BuiltinScript(script));
    // Fatal, as the loop indexes both lists by the same position. It leaves only this function, so
    // the calling test still goes on to its next script.
    ASSERT_EQ(got.size(), want.size()) << "script " << script;
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("script " + std::to_string(script) + " entry " + std::to_string(i + 1) + " " +
                     want[i].name);
        EXPECT_EQ(got[i].name, want[i].name);
        EXPECT_EQ(HexOf({got[i].cls, got[i].id}), want[i].class_id);
        // An empty payload in the wanted list means that only the name, class and id are checked.
        if (!want[i].payload.empty()) {
            EXPECT_EQ(HexOf(got[i].payload), want[i].payload);
        }
    }
}

// The array is taken by reference so that its length is deduced; rows added to a table are picked
// up without a count to maintain. The returned list is a copy that callers may alter freely.
template <std::size_t N>
std::vector<Want> Rows(const Expected (&rows)[N]) {
    std::vector<Want> out;
    for (const Expected& e : rows) out.push_back({e.name, e.class_id, e.payload});
    return out;
}

// Builds one CFG-MSG entry for each id: the two id bytes and six more, of which the second is 01
// for UART1. "0A 09" becomes "0A 09 00 01 00 00 00 00", and "0B 30" gets six zeros.
template <std::size_t N>
std::vector<Want> MsgRows(const char* const (&ids)[N]) {
    std::vector<Want> out;
    for (const char* id : ids)
        out.push_back(
            {"CFG-MSG", "06 01",
             std::string(id) + (OnUart1(id) ? " 00 01 00 00 00 00" : " 00 00 00 00 00 00")});
    return out;
}

// The two lists must be different objects, because inserting a vector's own range into itself is
// undefined.
void Add(std::vector<Want>& to, const std::vector<Want>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// Script010 replaces elements 0 and 4 by index, so a new or moved line here would change the wrong
// field.
const std::vector<std::string> kExtensions010 = {
    "ROM BASE 2.01 (75331)", "FWVER=TIM 1.10",  "PROTVER=22.00", "MOD=LEA-M8T-0",
    "FIS=0xEF4015 (100111)", "GPS;GLO;GAL;BDS", "SBAS;IMES;QZSS"};

// Turns any text into hex, zero bytes included; UsbHex uses it for its strings as well.
std::string MonVerHex(const std::string& record) {
    return HexOf(Bytes(record.begin(), record.end()));
}

std::string UsbHex(const char* flags) {
    // The vendor text is the program's own choice; the rest is fixed.
    Bytes b = Parse(gnss::BuiltinScript(1)).back().payload;
    // The payload is 12 bytes followed by three fields of 32, 108 in all, so the vendor text lies
    // at 12 to 43. As it is read from script 1, the comparison requires the same text in all seven
    // scripts; its form is checked in a test of its own.
    std::string vendor(b.begin() + 12, b.begin() + 44);
    return std::string("46 15 A8 01 00 00 00 00 64 00 ") + flags + " " +
           MonVerHex(vendor + Field("u-blox GNSS receiver", 32) + std::string(32, '\0'));
}

// The tail of the LEA-M8T-0-01 scripts: CFG-NAV5 to CFG-USB with the variant's differences.
std::vector<Want> Tail001() {
    // A fresh copy of the rows, so the changes below do not reach scripts 1 to 4. Most
    // replacements keep the payload length, but CFG-PM2 shrinks from 48 bytes to 44.
    std::vector<Want> t = Rows(kScript1Tail);
    for (Want& w : t) {
        if (w.name == "CFG-NAV5")
            w.payload =
                "FF FF 02 03 00 00 00 00 10 27 00 00 05 00 FA 00 FA 00 64 00 5E 01 00 3C 00 00 00 "
                "00 C8 00 03 00 00 00 00 00";
        if (w.name == "CFG-NAVX5")
            w.payload =
                "00 00 FF FF 3F 00 00 00 03 02 01 14 09 00 01 01 00 00 DC 06 00 00 00 00 01 01 00 "
                "00 00 64 64 00 00 01 10 00 00 00 00 00";
        if (w.name == "CFG-PM2")
            w.payload =
                "01 06 00 00 00 94 02 00 E8 03 00 00 10 27 00 00 00 00 00 00 00 00 00 00 2C 01 00 "
                "00 4F C1 03 00 86 02 00 00 FE 00 00 00 64 40 01 00";
        if (w.name == "CFG-RXM") w.payload = "08 00";
        if (w.name == "CFG-SBAS") w.payload = "00 03 03 00 51 A2 06 00";
        if (w.name == "CFG-TMODE2")
            w.payload =
                "01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 10 0E 00 00 DC 05 00 "
                "00";
    }
    t.push_back({"CFG-USB", "06 1B", UsbHex("22 01")});
    return t;
}

// Starts from script 1 and applies what differs in 2, 3 and 4. Scripts 1 to 3 keep equal text
// sizes because their changes swap values of the same length or move entries; only script 4 gains
// one.
std::vector<Want> Script010(int number) {
    std::vector<std::string> ext = kExtensions010;
    std::string sw = "EXT CORE 3.01 (111141)", hw = "00080000";
    if (number == 2) ext[4] = "FIS=0xC22536 (100111)";
    if (number == 4) {
        sw = "EXT DORE 3.01 (111141)";
        hw = "00090000";
        ext[0] = "ROM BBSE 2.01 (75331)";
    }
    std::vector<Want> w = {{"MON-VER", "0A 04", MonVerHex(Record(sw, hw, ext))}};
    // Script 2 has its message run directly after MON-VER, while the others have it after
    // CFG-LOGFILTER. Exactly one of the two number checks adds the run.
    if (number == 2) Add(w, MsgRows(kMessages62));
    Add(w, Rows(kScript1Head));
    if (number == 4) w.push_back({"CFG-DAT", "06 06", "00 00"});
    std::string gnss = number == 2   ? Gnss(true, {0, 1})
                       : number == 3 ? Gnss(true, {0, 2, 3})
                                     : Gnss(true, {0, 2, 5, 6});
    w.push_back({"CFG-GNSS", "06 3E", gnss});
    Add(w, Rows(kScript1Inf));
    if (number != 2) Add(w, MsgRows(kMessages62));
    std::vector<Want> tail = Rows(kScript1Tail);
    for (Want& t : tail) {
        // These two replacements belong to script 2 alone. In CFG-TMODE2, for instance, the bytes
        // DC 05 (1500, low byte first) become E8 03 (1000).
        if (number == 2 && t.name == "CFG-SBAS") t.payload = "01 03 03 00 89 A3 07 00";
        if (number == 2 && t.name == "CFG-TMODE2")
            t.payload =
                "01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 10 0E 00 00 E8 03 00 "
                "00";
    }
    Add(w, tail);
    w.push_back({"CFG-USB", "06 1B", UsbHex("02 01")});
    return w;
}

// Scripts 5, 6 and 7 are alike except for the systems enabled in CFG-GNSS, so the number is used
// only there. The message run is split in two, with the 16 F0 and F1 ids ahead of CFG-ANT and the
// other 42 after CFG-LOGFILTER.
std::vector<Want> Script001(int number) {
    std::vector<Want> w = {
        {"MON-VER", "0A 04",
         MonVerHex(Record("2.30 (93796)", "00080000",
                          {"2.01 (75331)", "PROTVER 17.00", "FIS 0xEF4015 (79189)", "MOD LEA-M8T-0",
                           "TIM RAW 1.02", "GPS;SBAS;GLO;BDS;IMES;QZSS"}))}};
    Add(w, MsgRows(kNmea16));
    w.push_back({"CFG-ANT", "06 13", "1B 00 F0 FD"});
    std::string gnss = number == 5   ? Gnss(false, {0, 5, 6})
                       : number == 6 ? Gnss(false, {0})
                                     : Gnss(false, {0, 3});
    w.push_back({"CFG-GNSS", "06 3E", gnss});
    w.push_back({"CFG-INF", "06 02", "00 00 00 00 00 00 00 00 00 00"});
    w.push_back({"CFG-INF", "06 02", "01 00 00 00 07 07 07 07 07 07"});
    w.push_back({"CFG-INF", "06 02", "03 00 00 00 00 00 00 00 00 00"});
    w.push_back({"CFG-ITFM", "06 39", "F3 AC 62 AD 1E 63 00 00"});
    w.push_back({"CFG-LOGFILTER", "06 47", "01 00 00 00 00 00 00 00 00 00 00 00"});
    Add(w, MsgRows(kOthers42));
    Add(w, Tail001());
    return w;
}

TEST(BuiltinScripts, EachLea010ScriptHoldsItsPublishedEntries) {
    for (int n = 1; n <= 4; ++n) ExpectEntries(n, Script010(n));
}

TEST(BuiltinScripts, EachLea001ScriptHoldsItsPublishedEntries) {
    for (int n = 5; n <= 7; ++n) ExpectEntries(n, Script001(n));
}

TEST(BuiltinScripts, TheUsbVendorTextIsAZeroPaddedStringOfAtMost32Bytes) {
    for (int n = 1; n <= 7; ++n) {
        Bytes usb = Parse(gnss::BuiltinScript(n)).back().payload;
        // Fatal, since the iterators below reach 44 bytes into the payload.
        ASSERT_EQ(usb.size(), 108u);
        std::string vendor(usb.begin() + 12, usb.begin() + 44);
        std::size_t end = vendor.find('\0');
        // A zero must lie within the 32 bytes, so the text itself has at most 31 characters. The
        // search from that zero onwards then finds any byte left behind it.
        ASSERT_NE(end, std::string::npos) << "the vendor text ends with a zero byte";
        EXPECT_GT(end, 0u);
        EXPECT_EQ(vendor.find_first_not_of('\0', end), std::string::npos);
    }
}

// ---- The walker over each script ------------------------------------------------------------

struct Walked {
    // Name and bytes are copied out after each step, because the walk and the frame are both
    // overwritten by the next call.
    std::string name;
    Bytes frame;
};

// Loads a script and steps through it until the walker stops building frames. The walk is left
// just past its end, which the caller relies on to show that the next call starts over.
std::vector<Walked> WalkAll(gnss::ScriptWalk& walk, int script) {
    gnss::LoadScript(walk, script);
    std::vector<Walked> out;
    gnss::UbxFrame frame;
    while (gnss::NextCfgMessage(walk, frame) == gnss::WalkResult::kBuilt) {
        // MON-VER sits at offset 0 and is never sent, so a built message cannot come from there; 0
        // is also the offset after the end.
        EXPECT_NE(walk.entry_offset, 0u);
        out.push_back({walk.entry_name, Bytes(frame.wire().begin(), frame.wire().end())});
        // The longest script has 86 messages. The limit keeps a walk that never reports its end
        // from hanging the test.
        if (out.size() > 200) break;
    }
    EXPECT_EQ(walk.entry_name, "END");
    return out;
}

struct WalkCase {
    int script;
    // One less than the entry count in ScriptShape, because MON-VER is passed over.
    std::size_t messages;
    const char* first_name;
    const char* first_frame;
};

class ScriptWalk : public ::testing::TestWithParam<WalkCase> {
protected:
    // Each case gets a new walk. The type needs its namespace here because the fixture has the
    // same name.
    gnss::ScriptWalk walk;
};

TEST_P(ScriptWalk, YieldsEveryCfgMessageAsAWholeFrameThenEnd) {
    const WalkCase& c = GetParam();
    std::vector<Walked> frames = WalkAll(walk, c.script);
    // Fatal, because front(), back() and the entries[i + 1] lookup below depend on this count.
    ASSERT_EQ(frames.size(), c.messages);
    EXPECT_EQ(frames.front().name, c.first_name);
    EXPECT_EQ(HexOf(frames.front().frame), c.first_frame);
    EXPECT_EQ(frames.back().name, "CFG-USB");
    EXPECT_EQ(frames.back().frame.size(), 116u);
    std::vector<ParsedEntry> entries = Parse(gnss::BuiltinScript(c.script));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(frames[i].name + " #" + std::to_string(i + 1));
        EXPECT_TRUE(gnss::UbxFrameIsValid(frames[i].frame));
        EXPECT_LE(frames[i].frame.size(), 128u);
        // The frame carries exactly the entry's bytes.
        const ParsedEntry& e = entries[i + 1];
        EXPECT_EQ(frames[i].name, e.name);
        // Six bytes precede the payload (two sync bytes, class, id, two length bytes) and two
        // checksum bytes follow. CFG-USB thus takes 108 + 8 = 116 bytes, the largest payload in
        // the scripts.
        Bytes body(frames[i].frame.begin() + 6, frames[i].frame.end() - 2);
        EXPECT_EQ(body, e.payload);
        EXPECT_EQ(frames[i].frame[2], e.cls);
        EXPECT_EQ(frames[i].frame[3], e.id);
    }
    // The walk starts over after its end.
    gnss::UbxFrame frame;
    // No reload comes in between: after reporting the end, the walk itself has gone back to the
    // first message.
    ASSERT_EQ(gnss::NextCfgMessage(walk, frame), gnss::WalkResult::kBuilt);
    EXPECT_EQ(walk.entry_name, c.first_name);
}

// The last two bytes are running sums modulo 256 over everything after the sync bytes. The first
// adds 06 13 04 00 1B 00 F0 B9 to E1; the second adds up each intermediate value of the first and
// gives D2.
constexpr const char* kAntFrame = "B5 62 06 13 04 00 1B 00 F0 B9 E1 D2";
INSTANTIATE_TEST_SUITE_P(
    AllSeven, ScriptWalk,
    ::testing::Values(WalkCase{1, 85, "CFG-ANT", kAntFrame},
                      WalkCase{2, 85, "CFG-MSG", "B5 62 06 01 08 00 0B 30 00 00 00 00 00 00 4A 4B"},
                      WalkCase{3, 85, "CFG-ANT", kAntFrame}, WalkCase{4, 86, "CFG-ANT", kAntFrame},
                      WalkCase{5, 82, "CFG-MSG", "B5 62 06 01 08 00 F0 00 00 00 00 00 00 00 FF 23"},
                      WalkCase{6, 82, "CFG-MSG", "B5 62 06 01 08 00 F0 00 00 00 00 00 00 00 FF 23"},
                      WalkCase{7, 82, "CFG-MSG",
                               "B5 62 06 01 08 00 F0 00 00 00 00 00 00 00 FF 23"}),
    [](const auto& info) { return "Script" + std::to_string(info.param.script); });

TEST(ScriptWalkEdges, ScriptOneEndsOnTheEightySixthCallAndStartsOverOnTheNext) {
    gnss::ScriptWalk walk;
    gnss::LoadScript(walk, 1);
    gnss::UbxFrame frame;
    // These calls take the walk up to the message before CFG-USB. Call 85 builds that one, call 86
    // reports the end and call 87 is CFG-ANT again.
    for (int call = 1; call <= 84; ++call)
        ASSERT_EQ(gnss::NextCfgMessage(walk, frame), gnss::WalkResult::kBuilt);
    ASSERT_EQ(gnss::NextCfgMessage(walk, frame), gnss::WalkResult::kBuilt);
    EXPECT_EQ(walk.entry_name, "CFG-USB");
    EXPECT_EQ(frame.length, 116u);
    // Low byte of the length field: 0x6C is 108, the payload without the 8 bytes around it.
    EXPECT_EQ(frame.bytes[4], 0x6C);
    EXPECT_EQ(gnss::NextCfgMessage(walk, frame), gnss::WalkResult::kEnd);
    EXPECT_EQ(walk.entry_offset, 0u);
    ASSERT_EQ(gnss::NextCfgMessage(walk, frame), gnss::WalkResult::kBuilt);
    EXPECT_EQ(walk.entry_name, "CFG-ANT");
}

TEST(ScriptWalkEdges, TheTestScriptSendsCfgDatSecond) {
    gnss::ScriptWalk walk;
    gnss::LoadScript(walk, 4);
    gnss::UbxFrame frame;
    // Steps past CFG-ANT; only the second message matters here.
    gnss::NextCfgMessage(walk, frame);
    ASSERT_EQ(gnss::NextCfgMessage(walk, frame), gnss::WalkResult::kBuilt);
    EXPECT_EQ(walk.entry_name, "CFG-DAT");
    EXPECT_EQ(HexOf(Bytes(frame.wire().begin(), frame.wire().end())),
              "B5 62 06 06 02 00 00 00 0E 4A");
}

TEST(ScriptWalkEdges, TheExpectedRecordsAre250And220Bytes) {
    gnss::ScriptWalk walk;
    for (int n : {1, 2, 3, 4, 5, 6, 7}) {
        // The same walk is loaded again for each script, so the record read must belong to the
        // latest load and not to the one before.
        gnss::LoadScript(walk, n);
        ASSERT_TRUE(gnss::ReadExpectedVersion(walk));
        const gnss::VersionRecord& r = walk.expected;
        EXPECT_EQ(r.length, n <= 4 ? 250u : 220u) << n;
        // Stops at the first zero byte. The field is 30 bytes wide and the longest text here has
        // 22 characters, so the padding ends the string inside its own field.
        std::string sw(reinterpret_cast<const char*>(r.bytes.data()));
        EXPECT_EQ(sw, n == 4   ? "EXT DORE 3.01 (111141)"
                      : n <= 3 ? "EXT CORE 3.01 (111141)"
                               : "2.30 (93796)");
        EXPECT_EQ(walk.entry_name, "START") << "reading the record moves nothing";
    }
}

}  // namespace
