// UBX frames and the receiver's replies: the checksum against known frames, the builder and its
// 128-byte limit, the acknowledgement check, the datum number and the version record fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gnss/ubx_frame.h"
#include "gnss/ubx_replies.h"
#include "gnss/version_record.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies only the bytes that wire() covers, so comparing two results checks the frame's length as
// well as its content.
Bytes Wire(const gnss::UbxFrame& f) { return Bytes(f.wire().begin(), f.wire().end()); }

// ---- Checksum and fixed frames ------------------------------------------------------------

struct KnownFrame {
    // The table pairs the function that makes a frame with the literal bytes it must give, and
    // name becomes part of the test's name. The frame is built in the test body, when make is
    // called.
    const char* name;
    gnss::UbxFrame (*make)();
    Bytes bytes;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// KnownFrame. Without it, a failing case would be printed as a dump of the struct rather than by
// its name.
void PrintTo(const KnownFrame& k, std::ostream* os) { *os << k.name; }

class FixedFrameTest : public ::testing::TestWithParam<KnownFrame> {};

TEST_P(FixedFrameTest, IsTheKnownFrameByteForByte) {
    EXPECT_EQ(Wire(GetParam().make()), GetParam().bytes);
}

// Works from the literal bytes alone, so it tests the checksum and the validity check without the
// functions that make the frames.
TEST_P(FixedFrameTest, ChecksumOverClassToPayloadGivesItsLastTwoBytes) {
    Bytes frame = GetParam().bytes;
    // The payload size is what remains after the fixed overhead: the 12-byte CfgRstStop frame has
    // 4 payload bytes, so its checksum is at indexes 10 and 11. A table frame shorter than the
    // overhead would make this unsigned subtraction wrap.
    std::size_t n = frame.size() - gnss::kUbxOverhead;
    Bytes recomputed = frame;
    // Cleared first, so that a checksum function which wrote nothing could not pass on the bytes
    // already there.
    recomputed[n + 6] = recomputed[n + 7] = 0;
    // The sum starts at index 2, past the two sync bytes, and covers class, id, two length bytes
    // and the payload, hence n + 4. The function writes its two results directly behind the
    // counted bytes, at n + 6 and n + 7.
    gnss::UbxChecksum(&recomputed[2], n + 4);
    EXPECT_EQ(recomputed, frame);
    EXPECT_TRUE(gnss::UbxFrameIsValid(frame));
}

// The name generator feeds GoogleTest's test names, so each name must be unique and hold only
// letters, digits and underscores. The two CfgRst frames show how the sums work: 08 becoming 09 in
// the last but one counted byte raises the first sum by 1 and the second by 2, from 16 74 to 17
// 76.
INSTANTIATE_TEST_SUITE_P(
    Requests, FixedFrameTest,
    ::testing::Values(
        KnownFrame{
            "MonVerPoll", gnss::MonVerPoll, {0xB5, 0x62, 0x0A, 0x04, 0x00, 0x00, 0x0E, 0x34}},
        KnownFrame{
            "CfgDatPoll", gnss::CfgDatPoll, {0xB5, 0x62, 0x06, 0x06, 0x00, 0x00, 0x0C, 0x2A}},
        KnownFrame{"CfgRstStop",
                   gnss::CfgRstGnssStop,
                   {0xB5, 0x62, 0x06, 0x04, 0x04, 0x00, 0x00, 0x00, 0x08, 0x00, 0x16, 0x74}},
        KnownFrame{"CfgRstStart",
                   gnss::CfgRstGnssStart,
                   {0xB5, 0x62, 0x06, 0x04, 0x04, 0x00, 0x00, 0x00, 0x09, 0x00, 0x17, 0x76}},
        KnownFrame{"CfgCfgSave",
                   gnss::CfgCfgSaveToFlash,
                   {0xB5, 0x62, 0x06, 0x09, 0x0D, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF,
                    0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x1D, 0xAB}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UbxChecksum, RunsBothSumsModulo256OverEveryCountedByte) {
    // The worked example: A runs 0A 0E 0E 0E, B runs 0A 18 26 34.
    Bytes mon = {0x0A, 0x04, 0x00, 0x00, 0x00, 0x00};
    // The buffer is two bytes longer than the count because the results go behind the counted
    // bytes. The caller has to provide that room.
    gnss::UbxChecksum(mon.data(), 4);
    EXPECT_EQ(mon[4], 0x0E);
    EXPECT_EQ(mon[5], 0x34);
    // Sums that wrap: 255 bytes of 0xFF.
    Bytes many(257, 0xFF);
    // Adding 0xFF is the same as subtracting 1 modulo 256, so after 255 bytes the first sum is
    // 0x01 and the second, having lost 1 + 2 + ... + 255 = 32640, is 0x80.
    gnss::UbxChecksum(many.data(), 255);
    std::uint8_t a = 0, b = 0;
    for (int i = 0; i < 255; ++i) {
        // The addition is done in int, and the cast brings it back to modulo 256. The second sum
        // must take the first one after its update, so these two lines cannot change places.
        a = static_cast<std::uint8_t>(a + 0xFF);
        b = static_cast<std::uint8_t>(b + a);
    }
    EXPECT_EQ(many[255], a);
    EXPECT_EQ(many[256], b);
}

TEST(UbxChecksum, KnownScriptFramesCarryTheirPublishedChecksums) {
    gnss::UbxFrame ant, dat;
    // Both sums wrap in this frame: at F0 the first goes from 38 to 28, and at B9 it reaches E1
    // while the second goes from F1 to D2.
    ASSERT_TRUE(gnss::BuildUbxFrame(0x06, 0x13, Bytes{0x1B, 0x00, 0xF0, 0xB9}, ant));
    EXPECT_EQ(Wire(ant),
              (Bytes{0xB5, 0x62, 0x06, 0x13, 0x04, 0x00, 0x1B, 0x00, 0xF0, 0xB9, 0xE1, 0xD2}));
    ASSERT_TRUE(gnss::BuildUbxFrame(0x06, 0x06, Bytes{0x00, 0x00}, dat));
    EXPECT_EQ(Wire(dat), (Bytes{0xB5, 0x62, 0x06, 0x06, 0x02, 0x00, 0x00, 0x00, 0x0E, 0x4A}));
}

// ---- Building -----------------------------------------------------------------------------

TEST(BuildUbxFrame, A108BytePayloadGivesA116ByteFrameWithLength6C00) {
    gnss::UbxFrame f;
    ASSERT_TRUE(gnss::BuildUbxFrame(0x06, 0x1B, Bytes(108, 0x5A), f));
    EXPECT_EQ(f.length, 116u);
    // The length field counts the payload only, low byte first: 108 is 0x6C, followed by a zero
    // high byte.
    EXPECT_EQ(f.bytes[4], 0x6C);
    EXPECT_EQ(f.bytes[5], 0x00);
    EXPECT_TRUE(gnss::UbxFrameIsValid(f.wire()));
}

TEST(BuildUbxFrame, TheLargestPayloadFillsTheTransmitBufferAndOneMoreIsRefused) {
    gnss::UbxFrame f;
    // 120 payload bytes and 8 of overhead make exactly 128, and one more would need 129.
    ASSERT_TRUE(gnss::BuildUbxFrame(0x06, 0x01, Bytes(120, 0x11), f));
    EXPECT_EQ(f.length, 128u);
    EXPECT_TRUE(gnss::UbxFrameIsValid(f.wire()));

    gnss::UbxFrame before = f;
    // The id and the fill byte differ from those of the accepted frame, so a builder that wrote
    // anything before refusing would show in the comparison below.
    EXPECT_FALSE(gnss::BuildUbxFrame(0x06, 0x02, Bytes(121, 0x22), f));
    EXPECT_EQ(Wire(f), Wire(before)) << "a refused payload leaves the frame as it was";
}

TEST(UbxFrameIsValid, RejectsAWrongChecksumLengthOrSync) {
    Bytes good = Wire(gnss::MonVerPoll());
    ASSERT_TRUE(gnss::UbxFrameIsValid(good));
    // Each copy differs from the good frame in one byte. The sync bytes are outside the checksum,
    // so bad_sync can be caught only by comparing them. bad_len claims one payload byte where
    // there is none, and it upsets the checksum too, since the length is counted.
    Bytes bad_ck = good;
    bad_ck[7] ^= 1;
    Bytes bad_len = good;
    bad_len[4] = 1;
    Bytes bad_sync = good;
    bad_sync[1] = 0x63;
    for (const Bytes& b : {bad_ck, bad_len, bad_sync}) EXPECT_FALSE(gnss::UbxFrameIsValid(b));
    // Seven bytes are one fewer than a frame with an empty payload needs, so the size has to be
    // checked before a payload size is worked out from it.
    EXPECT_FALSE(gnss::UbxFrameIsValid(Bytes(good.begin(), good.begin() + 7)));
}

// ---- Acknowledgements ---------------------------------------------------------------------

std::string Reply(Bytes payload) {
    // Code reading such a string must take the payload as all but the last two bytes. Reply({}) is
    // therefore two bytes long, not empty.
    payload.push_back(0xC1);  // two checksum bytes, stored behind the payload, not checked
    payload.push_back(0xC2);
    return std::string(payload.begin(), payload.end());
}

struct AckCase {
    const char* name;
    // These are the class and id of the incoming message itself. The message it acknowledges is
    // named by the first two bytes of reply.
    unsigned cls, id;
    std::string reply;
    gnss::AckVerdict verdict;
};

void PrintTo(const AckCase& c, std::ostream* os) { *os << c.name; }

class AcknowledgementTest : public ::testing::TestWithParam<AckCase> {};

TEST_P(AcknowledgementTest, NamesTheFrameInTheTransmitBufferOrIsIgnored) {
    gnss::UbxFrame sent;
    // All cases are judged against this one frame, class 0x06 and id 0x13, so a table row needs
    // only the incoming message.
    ASSERT_TRUE(gnss::BuildUbxFrame(0x06, 0x13, Bytes{0x1B, 0x00, 0xF0, 0xB9}, sent));
    const AckCase& c = GetParam();
    EXPECT_EQ(gnss::CheckAcknowledgement(sent, c.cls, c.id, c.reply), c.verdict);
}

using gnss::AckVerdict;
// Class 0x05 with id 0x01 accepts and with id 0x00 rejects, and both must name 06 13. The short
// replies check that checksum bytes are not read as a name: OnePayloadByte is stored as 06 C1 C2,
// where C1 must not pass for the id.
INSTANTIATE_TEST_SUITE_P(
    Replies, AcknowledgementTest,
    ::testing::Values(
        AckCase{"AckForTheFrame", 0x05, 0x01, Reply({0x06, 0x13}), AckVerdict::kAccepted},
        AckCase{"NakForTheFrame", 0x05, 0x00, Reply({0x06, 0x13}), AckVerdict::kRejected},
        AckCase{"AckForAnotherId", 0x05, 0x01, Reply({0x06, 0x01}), AckVerdict::kNotForFrame},
        AckCase{"AckForAnotherClass", 0x05, 0x01, Reply({0x0A, 0x13}), AckVerdict::kNotForFrame},
        AckCase{"NotAnAckClass", 0x06, 0x01, Reply({0x06, 0x13}), AckVerdict::kNotForFrame},
        AckCase{"AnotherAckId", 0x05, 0x02, Reply({0x06, 0x13}), AckVerdict::kNotForFrame},
        // Too short to name a message: the class byte alone, or only the checksum bytes.
        AckCase{"OnePayloadByte", 0x05, 0x01, Reply({0x06}), AckVerdict::kNotForFrame},
        AckCase{"EmptyPayload", 0x05, 0x01, Reply({}), AckVerdict::kNotForFrame},
        AckCase{"ChecksumBytesOnlyNamingTheFrame", 0x05, 0x01, std::string("\x06\x13", 2),
                AckVerdict::kNotForFrame},
        AckCase{"NothingAtAll", 0x05, 0x01, "", AckVerdict::kNotForFrame}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Acknowledgement, NothingAcknowledgesAnEmptyTransmitBuffer) {
    // A reply naming class 0 and id 0 would match a buffer of zero bytes, so comparing bytes is
    // not enough: a frame without content has to be ruled out first.
    EXPECT_EQ(gnss::CheckAcknowledgement(gnss::UbxFrame{}, 0x05, 0x01, Reply({0x00, 0x00})),
              AckVerdict::kNotForFrame);
}

// ---- Datum --------------------------------------------------------------------------------

TEST(DatumNumber, IsTheFirstTwoPayloadBytesLowFirstAndNeedsBoth) {
    Bytes wgs84_reply(52, 0x00);  // the receiver's whole CFG-DAT answer
    // A non-zero third byte shows that the number stops after two bytes.
    wgs84_reply[2] = 'W';
    EXPECT_EQ(gnss::DatumNumber(Reply(wgs84_reply)), 0u);
    EXPECT_EQ(gnss::DatumNumber(Reply({0x01, 0x00})), 1u);
    // The second byte counts 256 times: 0x00 + 0x01 * 256 = 256. Read high byte first, this would
    // be 1.
    EXPECT_EQ(gnss::DatumNumber(Reply({0x00, 0x01})), 256u);
    // Stored as 00 C1 C2. Taking the first checksum byte as the missing high byte would give
    // 0xC100 instead of no value.
    EXPECT_EQ(gnss::DatumNumber(Reply({0x00})), std::nullopt);
    EXPECT_EQ(gnss::DatumNumber(Reply({})), std::nullopt) << "the checksum is not a datum";
}

// ---- Version records -----------------------------------------------------------------------

std::string Field(const std::string& text, std::size_t width) {
    std::string f = text;
    // Shorter text is padded with zeros and longer text is cut. Text of exactly the field's width
    // is left with no terminating zero, which some tests below rely on.
    f.resize(width, '\0');
    return f;
}

std::string Record(const std::string& sw, const std::string& hw,
                   const std::vector<std::string>& extensions) {
    // The software version takes bytes 0 to 29, the hardware version 30 to 39, and extension i
    // starts at 40 + 30 * i. The offsets passed to VersionField and VersionFieldsMatch follow from
    // this layout.
    std::string r = Field(sw, 30) + Field(hw, 10);
    for (const std::string& e : extensions) r += Field(e, 30);
    return r;
}

const std::vector<std::string> kExtensions = {
    "ROM BASE 2.01 (75331)", "FWVER=TIM 1.10",  "PROTVER=22.00", "MOD=LEA-M8T-0",
    "FIS=0xEF4015 (100111)", "GPS;GLO;GAL;BDS", "SBAS;IMES;QZSS"};

TEST(VersionRecord, AReplyLosesItsChecksumBytesAndKeepsItsFields) {
    std::string payload = Record("EXT CORE 3.01 (111141)", "00080000", kExtensions);
    ASSERT_EQ(payload.size(), 250u);
    // ReceivedVersion takes the stored reply and drops its last two bytes, whereas
    // VersionRecord::From, used below, takes a record without a checksum.
    gnss::VersionRecord r = gnss::ReceivedVersion(payload + "\x12\x34");
    EXPECT_EQ(r.length, 250u);
    EXPECT_EQ(gnss::SoftwareText(r), "EXT CORE 3.01 (111141)");
    EXPECT_EQ(gnss::HardwareText(r), "00080000");
    EXPECT_EQ(gnss::VersionField(r, 40, 30), "ROM BASE 2.01 (75331)");
}

TEST(VersionRecord, ShowsSevenExtensionsOf250BytesAndSixOf220) {
    gnss::VersionRecord r250 =
        gnss::VersionRecord::From(Record("EXT CORE 3.01 (111141)", "00080000", kExtensions));
    EXPECT_EQ(gnss::ExtensionsText(r250, 250),
              "ROM BASE 2.01 (75331)\r\nFWVER=TIM 1.10\r\nPROTVER=22.00\r\nMOD=LEA-M8T-0\r\n"
              "FIS=0xEF4015 (100111)\r\nGPS;GLO;GAL;BDS\r\nSBAS;IMES;QZSS");
    // Only whole 30-byte fields count: (252 - 40) / 30 is still 7, with the two checksum bytes
    // left over.
    EXPECT_EQ(gnss::ExtensionsText(r250, 252), gnss::ExtensionsText(r250, 250))
        << "a reply's span counts its checksum and shows the same seven";

    std::vector<std::string> six(kExtensions.begin(), kExtensions.begin() + 6);
    gnss::VersionRecord r220 = gnss::VersionRecord::From(Record("2.30 (93796)", "00080000", six));
    ASSERT_EQ(r220.length, 220u);
    EXPECT_EQ(gnss::ExtensionsText(r220, 222),
              "ROM BASE 2.01 (75331)\r\nFWVER=TIM 1.10\r\nPROTVER=22.00\r\nMOD=LEA-M8T-0\r\n"
              "FIS=0xEF4015 (100111)\r\nGPS;GLO;GAL;BDS");
}

TEST(VersionRecord, ShownFieldsStopAtTwentyNineAndNineCharacters) {
    gnss::VersionRecord r = gnss::VersionRecord::From(
        Record(std::string(30, 'S'), std::string(10, 'H'), {std::string(30, 'E')}));
    // These fields fill their width and hold no zero, so the text shown stops one character short
    // of it. VersionField, by contrast, returns all 30 characters, as the next test expects.
    EXPECT_EQ(gnss::SoftwareText(r), std::string(29, 'S'));
    EXPECT_EQ(gnss::HardwareText(r), std::string(9, 'H'));
    EXPECT_EQ(gnss::ExtensionsText(r, r.length), std::string(29, 'E') + "\r\n");
}

TEST(VersionRecord, AFullFieldWithoutZeroEndsAtItsWidth) {
    gnss::VersionRecord a = gnss::VersionRecord::From(Record(std::string(30, 'S'), "A", {}));
    gnss::VersionRecord b = gnss::VersionRecord::From(Record(std::string(30, 'S'), "B", {}));
    EXPECT_EQ(gnss::VersionField(a, 0, 30), std::string(30, 'S'));
    // With no zero in either field, a comparison that ran past 30 bytes would reach the differing
    // hardware versions, "A" and "B", and fail.
    EXPECT_TRUE(gnss::VersionFieldsMatch(a, b, 0, 30));
    EXPECT_FALSE(gnss::VersionFieldsMatch(a, b, 30, 10));
}

TEST(VersionRecord, AFieldTheReplyDoesNotReachNeverMatches) {
    gnss::VersionRecord expected =
        gnss::VersionRecord::From(Record("EXT CORE 3.01 (111141)", "00080000", kExtensions));
    // Only the software version came: the hardware version and extensions are missing, even
    // though an empty expected field would compare equal to a missing one.
    gnss::VersionRecord short_reply =
        gnss::ReceivedVersion(Field("EXT CORE 3.01 (111141)", 30) + "CK");
    EXPECT_TRUE(gnss::VersionFieldsMatch(expected, short_reply, 0, 30));
    EXPECT_FALSE(gnss::VersionFieldsMatch(expected, short_reply, 30, 10));
    EXPECT_FALSE(gnss::VersionFieldsMatch(expected, short_reply, 40, 30));
    EXPECT_EQ(gnss::HardwareText(short_reply), "") << "the checksum bytes are not shown as text";

    gnss::VersionRecord empty_expected = gnss::VersionRecord::From(std::string(40, '\0'));
    // Without its checksum this reply has no bytes left, and the expected software field is empty.
    // Both read as empty text, so the match must also depend on the reply reaching the field.
    EXPECT_FALSE(gnss::VersionFieldsMatch(empty_expected, gnss::ReceivedVersion("CK"), 0, 30));

    // A field cut by the end of the reply is compared as far as it came.
    gnss::VersionRecord cut =
        gnss::ReceivedVersion(Field("EXT CORE 3.01 (111141)", 30) + "0008" + "CK");
    // 34 bytes remain, so the hardware field is reached but holds only "0008", which is not equal
    // to "00080000".
    EXPECT_FALSE(gnss::VersionFieldsMatch(expected, cut, 30, 10));
}

TEST(VersionRecord, ALongReplyIsKeptTo290Bytes) {
    gnss::VersionRecord r = gnss::VersionRecord::From(std::string(400, 'x'));
    EXPECT_EQ(r.length, 290u);
}

}  // namespace

// ---- Reply checksums ---------------------------------------------------------------------------

namespace {

// `payload` followed by its true checksum for class `cls` and id `id`, as the link stores it.
std::string Checked(std::uint8_t cls, std::uint8_t id, const Bytes& payload) {
    // The length goes in low byte first: for the 288-byte payload used below, 0x0120 gives 20 and
    // then 01.
    Bytes covered = {cls, id, static_cast<std::uint8_t>(payload.size() & 0xFF),
                     static_cast<std::uint8_t>(payload.size() >> 8)};
    covered.insert(covered.end(), payload.begin(), payload.end());
    // Makes room for the two results, which must not be counted themselves, hence the size less 2
    // in the next call.
    covered.resize(covered.size() + 2);
    gnss::UbxChecksum(covered.data(), covered.size() - 2);
    // The four header bytes are counted but not stored, so a checker has to rebuild them from the
    // class, the id and the stored size.
    return std::string(covered.begin() + 4, covered.end());
}

TEST(ReplyChecksum, HoldsOnlyForTheBytesAndTheMessageItWasMadeFor) {
    using gnss::ReplyChecksum;
    const std::string rate = Checked(0x06, 0x08, {0xE8, 0x03, 0x01, 0x00, 0x01, 0x00});
    std::string flipped = rate;
    // One changed bit in the payload turns 03 into 02, while the checksum bytes stay those of the
    // unchanged payload.
    flipped[1] = static_cast<char>(flipped[1] ^ 0x01);
    std::string long_record = Checked(0x0A, 0x04, Bytes(288, 0x20));  // 290 stored, checks
    std::string cut = long_record;
    cut[10] = 'x';  // a longer record, cut at 290: its checksum bytes were never kept
    // At the 290-byte limit a failing checksum gives kCut rather than kWrong, because the last two
    // bytes kept may be record content. A checksum that holds at that size still gives kHolds. An
    // empty payload leaves two stored bytes that can be checked, but an empty string has no
    // checksum and counts as wrong.
    struct Case {
        const char* name;
        std::uint8_t cls, id;
        std::string stored;
        ReplyChecksum expected;
    } cases[] = {
        {"good", 0x06, 0x08, rate, ReplyChecksum::kHolds},
        {"a payload byte changed", 0x06, 0x08, flipped, ReplyChecksum::kWrong},
        {"another message's id", 0x06, 0x09, rate, ReplyChecksum::kWrong},
        {"an empty payload", 0x06, 0x08, Checked(0x06, 0x08, {}), ReplyChecksum::kHolds},
        {"nothing stored", 0x06, 0x08, "", ReplyChecksum::kWrong},
        {"290 bytes that check", 0x0A, 0x04, long_record, ReplyChecksum::kHolds},
        {"cut at 290", 0x0A, 0x04, cut, ReplyChecksum::kCut},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gnss::CheckReplyChecksum(c.cls, c.id, c.stored), c.expected) << c.name;
}

}  // namespace
