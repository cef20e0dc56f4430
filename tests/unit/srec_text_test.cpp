// The build-time S-record reader that brings a real image from the clock's firmware build into
// the binary form, and the image check that guards the embedding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "srec_records.h"

namespace {

using srec_tools::BinaryRecord;

TEST(SrecTextLine, ASoundLineBecomesItsBinaryRecord) {
    BinaryRecord r;
    std::string error;
    ASSERT_TRUE(srec_tools::parse_text_line("S1074000DEADBEEF80\r\n", r, error)) << error;
    EXPECT_EQ(r.type, 1);
    // The body holds address, data and checksum but not the count, which equals its size, 7. The
    // sum 07+40+00+DE+AD+BE+EF is 37F, and the complement of 7F is 80.
    EXPECT_EQ(r.body, (std::vector<std::uint8_t>{0x40, 0x00, 0xDE, 0xAD, 0xBE, 0xEF, 0x80}));
    ASSERT_TRUE(srec_tools::parse_text_line("S9030000FC", r, error)) << error;
    EXPECT_EQ(r.type, 9);
    // The "S" must be upper case even though the hex digits may be either.
    ASSERT_TRUE(srec_tools::parse_text_line("s9030000fc", r, error) == false);
    ASSERT_TRUE(srec_tools::parse_text_line("S9030000fc", r, error)) << "lower-case hex is hex";
}

TEST(SrecTextLine, ABadLineIsRejectedWithItsReason) {
    struct Case {
        const char* line;
        const char* reason;
    };
    // Seven bytes follow the count in the second and third rows, so both 08 and 06 are wrong.
    // Columns are counted from 1 including the "S", which puts the G in column 7. A blank inside
    // the line is an error and is not skipped.
    const Case cases[] = {
        {"S1074000DEADBEEF81", "bad checksum (expected 80, found 81)"},
        {"S1084000DEADBEEF80", "bad count"},
        {"S1064000DEADBEEF80", "bad count"},
        {"S102FFFD", "bad count (2 bytes cannot hold"},
        {"S1", "bad count (the count field is missing)"},
        {"S10740G0DEADBEEF80", "not hex (character 'G' in column 7)"},
        {"S1074000DEADBEEF8", "not hex (odd number of hex digits)"},
        {"S1074000 DEADBEEF", "not hex (character ' '"},
        {"S4030000FC", "unknown record type S4"},
        {"SX030000FC", "unknown record type SX"},
        {":10010000214601360121470136007EFE09D2190140", "not an S-record"},
        {"", "not an S-record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        BinaryRecord r;
        std::string error;
        EXPECT_FALSE(srec_tools::parse_text_line(c.line, r, error));
        // Searching backwards from position 0 can match at the start alone, so the expected text
        // is a prefix and the rest of the message may vary.
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
    }
}

TEST(SrecTextLine, ARecordTooLongForTheUpdateLineIsRejected) {
    std::vector<std::uint8_t> data(95, 0x11);  // 2 address + 95 data + checksum = count 98
    // Count 98 gives a line of 200 characters. Building it from a made record keeps count and hex
    // digits right, so the length is what gets it rejected.
    BinaryRecord big = srec_tools::make_record(1, 0x4000, data);
    std::string line = "S1";
    // Two digits and the closing zero.
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned>(big.body.size()));
    line += buf;
    for (std::uint8_t b : big.body) {
        std::snprintf(buf, sizeof buf, "%02X", b);
        line += buf;
    }
    BinaryRecord r;
    std::string error;
    EXPECT_FALSE(srec_tools::parse_text_line(line, r, error));
    EXPECT_NE(error.find("longer than the 199 characters"), std::string::npos) << error;
}

// The header record takes 8 bytes, the data record 9 and the end record 5, so they start at
// offsets 0, 8 and 17 and the image ends at 22. The offsets in the fault messages below depend on
// this; changing a record here shifts them.
std::vector<std::uint8_t> small_image() {
    std::vector<std::uint8_t> image;
    srec_tools::append_binary(srec_tools::make_record(0, 0, {'h', 'd', 'r'}), image);
    srec_tools::append_binary(srec_tools::make_record(1, 0x4000, {1, 2, 3, 4}), image);
    srec_tools::append_binary(srec_tools::make_record(9, 0, {}), image);
    return image;
}

TEST(SrecImageCheck, ASoundImagePassesWithItsRecordCount) {
    std::size_t records = 0;
    EXPECT_EQ(srec_tools::check_binary_image(small_image(), &records), "");
    EXPECT_EQ(records, 3u);
    // The end record built here is the one of the clock's image.
    std::vector<std::uint8_t> image = small_image();
    // The last five bytes are type, count, two address bytes and checksum.
    EXPECT_EQ(std::vector<std::uint8_t>(image.end() - 5, image.end()),
              (std::vector<std::uint8_t>{9, 3, 0, 0, 0xFC}));
}

TEST(SrecImageCheck, AFaultyImageIsRefusedWithTheFirstFault) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> image;
        const char* fault;
    };
    std::vector<std::uint8_t> bad_sum = small_image();
    // The second record has its type at 8 and its count at 9. Flipping a bit behind those leaves
    // the record boundaries intact, so the checksum is what fails.
    bad_sum[10] ^= 0x01;  // a data byte of the second record
    std::vector<std::uint8_t> cut = small_image();
    // The end record still claims three bytes but has two left.
    cut.pop_back();
    std::vector<std::uint8_t> no_end = small_image();
    // Taking off exactly the five bytes of the end record leaves whole, sound records, so nothing
    // but the missing end can be reported.
    no_end.resize(no_end.size() - 5);
    std::vector<std::uint8_t> trailing = small_image();
    // A type byte without a count after it is read as the start of a fourth record, at offset 22.
    trailing.push_back(0x09);
    const Case cases[] = {
        {"a changed data byte", bad_sum, "record 2 at offset 8: bad checksum"},
        {"a cut last record", cut, "record 3 at offset 17: truncated"},
        {"no end record", no_end, "the last record is not an end record"},
        {"a stray byte after the end", trailing, "record 4 at offset 22: truncated"},
        {"nothing at all", {}, "the image is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The record count may be left out by callers that want just the fault.
        std::string fault = srec_tools::check_binary_image(c.image);
        EXPECT_EQ(fault.rfind(c.fault, 0), 0u) << fault;
    }
}

}  // namespace
