// The script walker over script texts written for the case: the positions it reads, hex pairs,
// what it does not check, the end of a walk and a new pass, entries it refuses, and the
// expected version record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gnss/script_walker.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies just the frame's used bytes, not the whole transmit buffer, into a vector that EXPECT_EQ
// can compare and print.
Bytes Wire(const gnss::UbxFrame& f) { return Bytes(f.wire().begin(), f.wire().end()); }

// "NAME - CC II LL LH PP ... " with the entry's separating blank.
std::string Entry(const std::string& name, const std::string& hex) {
    // Each byte takes three characters, two digits and a blank. The first of the two closing
    // blanks completes the last byte, the second parts the entry from the next.
    return name + " - " + hex + "  ";
}

// The length 02 00 has its low byte first, so the payload is two bytes, 'A' and 'B'. The text ends
// in one blank; tests that put an entry behind it add the second.
constexpr const char* kMonVer2 = "MON-VER - 0A 04 02 00 41 42 ";
const std::string kRate = "06 08 06 00 E8 03 01 00 01 00";

// The walk and the frame last for a whole test, so a second load shows what the first one leaves
// behind. The frame has length 0 until a message is built.
class ScriptWalkerTest : public ::testing::Test {
protected:
    // ASSERT_TRUE in a helper leaves only the helper, not the test that called it. A load expected
    // to fail must call LoadScriptText directly.
    void load(const std::string& text) { ASSERT_TRUE(gnss::LoadScriptText(walk_, text)); }
    const gnss::ScriptWalk& walk() { return walk_; }
    gnss::ScriptWalk walk_;
    gnss::UbxFrame frame;
};

TEST_F(ScriptWalkerTest, LoadingStartsAtTheBeginningWithStart) {
    load(std::string(kMonVer2) + " " + Entry("CFG-RATE", kRate));
    EXPECT_EQ(walk().entry_name, "START");
    EXPECT_EQ(walk().entry_offset, 0u);
    EXPECT_EQ(walk().cursor, 0u);
}

// Follows one full pass and the start of the next. The version record is passed over, because the
// walk builds only CFG entries.
TEST_F(ScriptWalkerTest, BuildsTheEntryAfterTheVersionRecordAndThenEndsAndStartsOver) {
    std::string text = std::string(kMonVer2) + " " + Entry("CFG-RATE", kRate) +
                       Entry("CFG-RXM", "06 11 02 00 48 00");
    load(text);

    ASSERT_EQ(gnss::NextCfgMessage(walk_, frame), gnss::WalkResult::kBuilt);
    EXPECT_EQ(walk().entry_name, "CFG-RATE");
    // That is 29 here: ten characters of "MON-VER - ", six bytes of three characters each, and the
    // extra blank.
    EXPECT_EQ(walk().entry_offset, text.find("CFG-RATE"));
    // The six bytes before the payload are sync, class, id and length; the two after it are the
    // checksum over everything but the sync, here 01 39.
    EXPECT_EQ(Wire(frame), (Bytes{0xB5, 0x62, 0x06, 0x08, 0x06, 0x00, 0xE8, 0x03, 0x01, 0x00, 0x01,
                                  0x00, 0x01, 0x39}));

    ASSERT_EQ(gnss::NextCfgMessage(walk_, frame), gnss::WalkResult::kBuilt);
    EXPECT_EQ(walk().entry_name, "CFG-RXM");
    EXPECT_EQ(Wire(frame), (Bytes{0xB5, 0x62, 0x06, 0x11, 0x02, 0x00, 0x48, 0x00, 0x61, 0x11}));

    // A copy taken before the call, to show that reaching the end writes nothing to the frame.
    gnss::UbxFrame kept = frame;
    EXPECT_EQ(gnss::NextCfgMessage(walk_, frame), gnss::WalkResult::kEnd);
    EXPECT_EQ(walk().entry_name, "END");
    EXPECT_EQ(walk().entry_offset, 0u);
    EXPECT_EQ(walk().cursor, 0u);
    EXPECT_EQ(Wire(frame), Wire(kept)) << "the end leaves the transmit buffer as it was";

    ASSERT_EQ(gnss::NextCfgMessage(walk_, frame), gnss::WalkResult::kBuilt);
    EXPECT_EQ(walk().entry_name, "CFG-RATE") << "the next pass starts with the first message";
}

// The length is 3, so three payload pairs are read: "e8" gives E8, "G7" gives 07 and two blanks
// give 00. With the eight bytes around the payload the frame is 11 long.
TEST_F(ScriptWalkerTest, HexPairsTakeBothCasesAndReadAnythingElseAsZero) {
    // Lower-case digits, a 'G' (0) before a digit, and blanks in place of digits.
    load(std::string(kMonVer2) + " " + Entry("CFG-X", "06 0a 03 00 e8 G7   "));
    ASSERT_EQ(gnss::NextCfgMessage(walk_, frame), gnss::WalkResult::kBuilt);
    EXPECT_EQ(frame.bytes[3], 0x0A);
    EXPECT_EQ(frame.bytes[6], 0xE8);
    EXPECT_EQ(frame.bytes[7], 0x07);
    EXPECT_EQ(frame.bytes[8], 0x00);
    EXPECT_EQ(frame.length, 11u);
}

// The name ends at the first blank and the bytes start three characters on, whatever those are;
// after that every third character is skipped unread. The result is the same frame as from the
// usual form.
TEST_F(ScriptWalkerTest, ReadsFixedPositionsAfterTheNameAndChecksNoSeparator) {
    // Not " - " and no blanks between the bytes: only the positions count.
    load("CFG-RATE x=06|08|06|00|E8|03|01|00|01|00|  ");
    ASSERT_EQ(gnss::NextCfgMessage(walk_, frame), gnss::WalkResult::kBuilt);
    EXPECT_EQ(Wire(frame), (Bytes{0xB5, 0x62, 0x06, 0x08, 0x06, 0x00, 0xE8, 0x03, 0x01, 0x00, 0x01,
                                  0x00, 0x01, 0x39}));
}

// The length field says 1 although three bytes follow, so 48 is the whole payload and the frame
// has 8 + 1 = 9 bytes.
TEST_F(ScriptWalkerTest, TheLengthFieldAloneDecidesHowManyBytesAreRead) {
    load(Entry("CFG-RXM", "06 11 01 00 48 00 99"));
    ASSERT_EQ(gnss::NextCfgMessage(walk_, frame), gnss::WalkResult::kBuilt);
    EXPECT_EQ(frame.length, 9u);
    EXPECT_EQ(frame.bytes[6], 0x48);
}

TEST_F(ScriptWalkerTest, AnEmptyPayloadGivesAnEightByteFrame) {
    load(Entry("CFG-DAT", "06 06 00 00"));
    ASSERT_EQ(gnss::NextCfgMessage(walk_, frame), gnss::WalkResult::kBuilt);
    EXPECT_EQ(Wire(frame), (Bytes{0xB5, 0x62, 0x06, 0x06, 0x00, 0x00, 0x0C, 0x2A}));
}

// "CFG-" and the letters A to K make fifteen characters; L to P are dropped from the reported
// name.
TEST_F(ScriptWalkerTest, ANameLongerThanFifteenCharactersIsCut) {
    load(Entry("CFG-ABCDEFGHIJKLMNOP", "06 30 00 00"));
    ASSERT_EQ(gnss::NextCfgMessage(walk_, frame), gnss::WalkResult::kBuilt);
    EXPECT_EQ(walk().entry_name, "CFG-ABCDEFGHIJK");
}

std::string Payload(std::size_t n) {
    std::string hex;
    for (std::size_t i = 0; i < n; ++i) hex += "A5 ";
    return hex;
}

// Gives the length as two hex bytes, low byte first: 120 becomes "78 00" and 300 would become "2C
// 01". Bits above the sixteenth are lost.
std::string LengthField(std::size_t n) {
    char t[16];
    std::snprintf(t, sizeof t, "%02X %02X", static_cast<unsigned>(n & 0xFF),
                  static_cast<unsigned>((n >> 8) & 0xFF));
    return t;
}

// A frame adds 8 bytes to its payload, so 120 fills the 128 bytes exactly and 121 would need 129.
TEST_F(ScriptWalkerTest, APayloadThatFillsTheTransmitBufferIsBuiltAndOneByteMoreIsRefused) {
    load(Entry("CFG-BIG", "06 01 " + LengthField(120) + " " + Payload(120)) +
         Entry("CFG-HUGE", "06 02 " + LengthField(121) + " " + Payload(121)) +
         Entry("CFG-RXM", "06 11 02 00 48 00"));
    ASSERT_EQ(gnss::NextCfgMessage(walk_, frame), gnss::WalkResult::kBuilt);
    EXPECT_EQ(frame.length, 128u);
    EXPECT_TRUE(gnss::UbxFrameIsValid(frame.wire()));

    gnss::UbxFrame kept = frame;
    EXPECT_EQ(gnss::NextCfgMessage(walk_, frame), gnss::WalkResult::kRefused);
    EXPECT_EQ(walk().entry_name, "CFG-HUGE");
    // The name tells which entry was refused, while the offset is put to 0 and the frame keeps
    // CFG-BIG. The cursor still moves on, or the next call would meet the same entry again.
    EXPECT_EQ(walk().entry_offset, 0u) << "no message was built";
    EXPECT_EQ(Wire(frame), Wire(kept));

    ASSERT_EQ(gnss::NextCfgMessage(walk_, frame), gnss::WalkResult::kBuilt) << "the walk goes on";
    EXPECT_EQ(walk().entry_name, "CFG-RXM");
}

// The second entry claims 8 bytes but holds 2. The first text has the same layout, so its old A5
// pairs lie just where the missing six would be, and a walker that did not stop at the new text's
// length would build a frame from them.
TEST_F(ScriptWalkerTest, AnEntryWhoseBytesRunPastTheEndOfTheScriptIsRefused) {
    // A longer script first, so that its text still lies in the buffer behind the short one.
    load(Entry("CFG-RXM", "06 11 08 00 " + Payload(8)) + std::string(200, 'F'));
    load(Entry("CFG-RXM", "06 11 08 00 48 00"));
    EXPECT_EQ(gnss::NextCfgMessage(walk_, frame), gnss::WalkResult::kRefused);
    EXPECT_EQ(walk().entry_name, "CFG-RXM");
    EXPECT_EQ(frame.length, 0u);
    EXPECT_EQ(gnss::NextCfgMessage(walk_, frame), gnss::WalkResult::kEnd);

    // The cuts fall after the bare search word, after the name and within the length field. Each
    // load starts the walk afresh, so the cases do not affect one another.
    for (const char* cut : {"CFG", "CFG-RXM", "CFG-RXM - 06 11 0"}) {
        load(cut);
        EXPECT_EQ(gnss::NextCfgMessage(walk_, frame), gnss::WalkResult::kRefused) << cut;
    }
}

// With nothing to send, the very first call gives the end instead of searching round and round; an
// empty text loads and behaves the same.
TEST_F(ScriptWalkerTest, ATextWithoutCfgEndsAtOnce) {
    load(kMonVer2);
    EXPECT_EQ(gnss::NextCfgMessage(walk_, frame), gnss::WalkResult::kEnd);
    load("");
    EXPECT_EQ(gnss::NextCfgMessage(walk_, frame), gnss::WalkResult::kEnd);
}

// Blanks pad the first text to one character below the buffer size, the longest that fits, and the
// second to the full size, which leaves no place for the zero.
TEST_F(ScriptWalkerTest, ATextMustFitTheBufferWithItsTerminatingZero) {
    std::string fits = Entry("CFG-RXM", "06 11 02 00 48 00");
    fits.resize(gnss::kScriptBufferSize - 1, ' ');
    load(fits);
    std::string too_long = Entry("CFG-RATE", kRate);
    too_long.resize(gnss::kScriptBufferSize, ' ');
    EXPECT_FALSE(gnss::LoadScriptText(walk_, too_long));
    ASSERT_EQ(gnss::NextCfgMessage(walk_, frame), gnss::WalkResult::kBuilt);
    EXPECT_EQ(walk().entry_name, "CFG-RXM") << "a refused text leaves the loaded one";
}

// ---- Expected version record --------------------------------------------------------------

TEST_F(ScriptWalkerTest, TheVersionRecordIsReadFromTheStartWhateverTheCursor) {
    // The record stands behind the message here, so it need not open the script to be found.
    load(Entry("CFG-RXM", "06 11 02 00 48 00") + std::string(kMonVer2) + " ");
    ASSERT_EQ(gnss::NextCfgMessage(walk_, frame), gnss::WalkResult::kBuilt);
    // Kept for comparison: reading the record in the middle of a pass must not move the place
    // where the next message is looked for.
    std::size_t cursor = walk().cursor;
    ASSERT_TRUE(gnss::ReadExpectedVersion(walk_));
    EXPECT_EQ(walk().expected.length, 2u);
    EXPECT_EQ(walk().expected.bytes[0], 'A');
    EXPECT_EQ(walk().expected.bytes[1], 'B');
    EXPECT_EQ(walk().cursor, cursor);
    EXPECT_EQ(walk().entry_name, "CFG-RXM") << "name and offset stay";
}

// 2C 01 is 0x012C, or 300 bytes. The surplus is cut without a failure, and index 289 is the last
// byte kept.
TEST_F(ScriptWalkerTest, AVersionRecordLongerThan290IsCutTo290) {
    load("MON-VER - 0A 04 2C 01 " + Payload(300) + " ");
    ASSERT_TRUE(gnss::ReadExpectedVersion(walk_));
    EXPECT_EQ(walk().expected.length, 290u);
    EXPECT_EQ(walk().expected.bytes[289], 0xA5);
}

// The first text has no version record; the second claims 16 bytes and holds three. Both must
// leave the "AB" read before, which also shows that loading a script does not clear the record.
TEST_F(ScriptWalkerTest, AScriptWithoutAWholeVersionRecordGivesErrorAndKeepsTheOldRecord) {
    load(std::string(kMonVer2) + " ");
    ASSERT_TRUE(gnss::ReadExpectedVersion(walk_));
    for (std::string text :
         {Entry("CFG-RXM", "06 11 02 00 48 00"), std::string("MON-VER - 0A 04 10 00 41 42 43 ")}) {
        load(text);
        EXPECT_FALSE(gnss::ReadExpectedVersion(walk_)) << text;
        EXPECT_EQ(walk().entry_name, "ERROR");
        EXPECT_EQ(walk().entry_offset, 0u);
        // The length is what tells here: the broken record begins with 'A' too, but a partial read
        // of it would not leave 2.
        EXPECT_EQ(walk().expected.length, 2u);
        EXPECT_EQ(walk().expected.bytes[0], 'A');
    }
}

}  // namespace
