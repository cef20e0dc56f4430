// The S-record line generator over the embedded image, and over small hand-made images for the
// cut and oversized records that the build never lets into the program.
#include "update/srec_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "update/firmware_image.h"

namespace {

// One step of the walk over `image` with `walk`: 0 rewinds, anything else emits. Returns 1
// when a line came, and checks that the line handed back is the one kept in srec_line.
int emit_over(std::span<const std::uint8_t> image, update::SrecWalk& walk, int next) {
    // A rewind produces no line, yet it reports 1 like a successful step, so callers can check
    // both in the same way.
    if (next == 0) {
        update::srec_rewind(walk);
        return 1;
    }
    std::optional<std::string> line = update::srec_emit(image, walk);
    if (!line) return 0;
    // A non-fatal check, since the fatal ones of gtest can only be used in functions that return
    // void.
    EXPECT_EQ(*line, walk.srec_line);
    return 1;
}

int hex_byte(const std::string& line, std::size_t at) {
    return std::stoi(line.substr(at, 2), nullptr, 16);
}

// The bytes a line stands for (count, address, data, checksum) after the "S" and type digit.
std::vector<int> line_bytes(const std::string& line) {
    // S9030000FC gives 03, 00, 00 and FC. The bound i + 1 keeps a lone last digit from being read
    // as a byte.
    std::vector<int> out;
    for (std::size_t i = 2; i + 1 < line.size(); i += 2) out.push_back(hex_byte(line, i));
    return out;
}

class SrecWalkTest : public ::testing::Test {
protected:
    // The same over the embedded image and the walk of the test.
    int srec_emit(int next) { return emit_over(update::firmware_image(), walk_, next); }
    update::SrecWalk& srec_walk() { return walk_; }
    update::SrecWalk walk_;

    // Goes on from wherever the cursor stands, so a test that wants the whole image must rewind or
    // start with a new walk.
    std::vector<std::string> walk_all() {
        std::vector<std::string> lines;
        while (srec_emit(1) == 1) lines.push_back(srec_walk().srec_line);
        return lines;
    }
};

TEST_F(SrecWalkTest, TheImageHasTheLayoutOfTheClockFirmware) {
    // The numbers fit together with the 31053 data bytes counted further down: 971 data records
    // each add 5 bytes for type, count, address and checksum, the header record takes 48 and the
    // end record 5, and 31053 + 4855 + 48 + 5 = 35961.
    EXPECT_EQ(update::firmware_image().size(), 35961u);
    EXPECT_EQ(update::srec_record_count(update::firmware_image()), 973u);
}

TEST_F(SrecWalkTest, ARewindThenAnEmitYieldsTheHeaderLine) {
    ASSERT_EQ(srec_emit(0), 1);
    ASSERT_EQ(srec_emit(1), 1);
    const std::string& line = srec_walk().srec_line;
    // The count 2E is 46, so the line has S, the type, two count digits and 92 digits for the
    // bytes: 96.
    EXPECT_EQ(line.size(), 96u);
    EXPECT_EQ(line.substr(0, 8), "S02E0000");
}

TEST_F(SrecWalkTest, AWholeWalkYields973LinesEndingWithTheEndRecordAndThenNothing) {
    srec_emit(0);
    std::vector<std::string> lines = walk_all();
    ASSERT_EQ(lines.size(), 973u);
    EXPECT_EQ(lines.back(), "S9030000FC");
    // The end is reported without touching the line or the cursor, as often as asked.
    EXPECT_EQ(srec_emit(1), 0);
    EXPECT_EQ(srec_walk().srec_line, "S9030000FC");
    EXPECT_EQ(srec_walk().srec_cursor, 35961u);
    EXPECT_EQ(srec_emit(1), 0);
}

TEST_F(SrecWalkTest, EveryLineCarriesItsRecordUnchangedWithACorrectChecksum) {
    srec_emit(0);
    std::vector<std::string> lines = walk_all();
    std::vector<std::uint8_t> rebuilt;
    std::size_t data_bytes = 0;
    // Starting below zero lets a first record at address 0 pass the order check.
    long previous_end = -1;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        SCOPED_TRACE("line " + std::to_string(n + 1) + ": " + line);
        ASSERT_EQ(line[0], 'S');
        std::vector<int> bytes = line_bytes(line);
        int count = bytes[0];
        // The count covers the address, the data and the checksum but not itself: S9030000FC has 4
        // + 2 x 3 = 10 characters.
        ASSERT_EQ(line.size(), 4u + 2u * count);
        int sum = 0;
        for (std::size_t i = 0; i + 1 < bytes.size(); ++i) sum += bytes[i];
        // The checksum is the complement of the low byte of the sum of all bytes before it; for 03
        // 00 00 the sum is 3 and the result FC.
        EXPECT_EQ(bytes.back(), ~sum & 0xFF);
        // The image holds the type as a number in front of the count, so putting it back lets the
        // rebuilt bytes be compared with the image directly.
        rebuilt.push_back(static_cast<std::uint8_t>(line[1] - '0'));
        for (int b : bytes) rebuilt.push_back(static_cast<std::uint8_t>(b));
        if (line[1] == '1') {
            // A full data line has a count of 35, thus 32 data bytes and 4 + 70 = 74 characters;
            // the two other counts leave 25 and 20 data bytes.
            EXPECT_TRUE(line.size() == 74u || count == 28 || count == 23);
            long address = bytes[1] * 256 + bytes[2];
            EXPECT_GT(address, previous_end);
            // The count includes two address bytes and the checksum, hence the 3; the further 1
            // makes this the last address used. A record of 32 bytes at 4020 hex ends at 403F.
            // Gaps between records are allowed, overlaps are not.
            previous_end = address + count - 3 - 1;
            data_bytes += static_cast<std::size_t>(count - 3);
        }
    }
    EXPECT_EQ(data_bytes, 31053u);
    std::span<const std::uint8_t> image = update::firmware_image();
    // Giving both ends of both ranges makes a difference in length fail as well.
    EXPECT_TRUE(std::equal(rebuilt.begin(), rebuilt.end(), image.begin(), image.end()));
}

TEST_F(SrecWalkTest, ARewindInTheMiddleRestartsAtTheHeaderAndLeavesTheLineAlone) {
    srec_emit(0);
    for (int i = 0; i < 10; ++i) srec_emit(1);
    std::string tenth = srec_walk().srec_line;
    // The rewind only sets the cursor back; the tenth line stays readable until the next emit
    // replaces it.
    ASSERT_EQ(srec_emit(0), 1);
    EXPECT_EQ(srec_walk().srec_cursor, 0u);
    EXPECT_EQ(srec_walk().srec_line, tenth);
    srec_emit(1);
    EXPECT_EQ(srec_walk().srec_line.substr(0, 8), "S02E0000");
}

TEST_F(SrecWalkTest, AnEmitWithoutARewindContinuesWhereTheLastWalkStopped) {
    srec_emit(0);
    srec_emit(1);
    srec_emit(1);
    std::string second = srec_walk().srec_line;
    srec_emit(1);
    EXPECT_NE(srec_walk().srec_line, second);
    // This is the third record of the image, after the header and one data line, and not the
    // header again.
    EXPECT_EQ(srec_walk().srec_line.substr(0, 8), "S1234020");

    walk_all();
    EXPECT_EQ(srec_emit(1), 0) << "a finished walk stays finished until a rewind";
}

TEST(SrecEmitOverAnyImage, ATypeWithoutLeadingZerosAndACountOfZeroEndTheLineEarly) {
    // Two records: type 0A with a count of 0, then the usual end record. The type is written as a
    // single digit, in lower case, while the count always takes two, which gives Sa00 and moves
    // the cursor by 2.
    std::vector<std::uint8_t> image = {0x0A, 0x00, 0x09, 0x03, 0x00, 0x00, 0xFC};
    update::SrecWalk walk;
    ASSERT_EQ(emit_over(image, walk, 1), 1);
    EXPECT_EQ(walk.srec_line, "Sa00");
    EXPECT_EQ(walk.srec_cursor, 2u);
    ASSERT_EQ(emit_over(image, walk, 1), 1);
    EXPECT_EQ(walk.srec_line, "S9030000FC");
    EXPECT_EQ(emit_over(image, walk, 1), 0);
}

TEST(SrecEmitOverAnyImage, ACutOrOversizedRecordIsNeverTurnedIntoALine) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> image;
    };
    // This record is complete in the image, so only its length can refuse it: a count of 98 would
    // need 4 + 196 = 200 characters.
    std::vector<std::uint8_t> oversized = {0x01, 98};
    oversized.resize(2 + 98, 0x00);
    const Case cases[] = {
        {"empty image", {}},
        {"a lone type byte", {0x09}},
        {"a count that runs past the end", {0x09, 0x03, 0x00, 0x00}},
        {"a line longer than the line buffer", oversized},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The walk starts with a line already in it, so the checks show that a refused record
        // changes neither line nor cursor.
        update::SrecWalk walk{0, "previous"};
        EXPECT_EQ(emit_over(c.image, walk, 1), 0);
        EXPECT_EQ(walk.srec_line, "previous");
        EXPECT_EQ(walk.srec_cursor, 0u);
        EXPECT_EQ(update::srec_record_count(c.image), 0u);
    }
}

TEST(SrecEmitOverAnyImage, TheLongestLineThatFitsTheBufferIsEmittedWhole) {
    // A count of 97 makes 4 + 194 = 198 characters, and one byte more is already refused in the
    // test above.
    std::vector<std::uint8_t> image = {0x01, 97};
    image.resize(2 + 97, 0xAB);
    update::SrecWalk walk;
    ASSERT_EQ(emit_over(image, walk, 1), 1);
    EXPECT_EQ(walk.srec_line.size(), 198u);
}

}  // namespace
