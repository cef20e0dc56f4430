// The one reader of binary S-records: the faults each record shows, in the order a check reports
// them, and the walk over an image that ends after its last byte or its first cut record.
#include "srec/binary_records.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using srec::bit;
using srec::Fault;

TEST(BinaryRecords, EachRecordShowsItsFaults) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> image;
        unsigned faults;
        const char* first_text;  // the text of the first fault, from its start
    };
    const Case cases[] = {
        {"a sound end record", {9, 3, 0, 0, 0xFC}, 0, ""},
        {"a lone byte", {9}, bit(Fault::lone_byte), "truncated (a lone byte"},
        {"a lone byte of no type",
         {4},
         bit(Fault::lone_byte) | bit(Fault::unknown_type),
         "truncated (a lone byte"},
        {"type 4", {4, 3, 0, 0, 0xFC}, bit(Fault::unknown_type), "unknown record type 4"},
        {"a count too small",
         {1, 2, 0, 0xFD},
         bit(Fault::count_too_small),
         "bad count (2 bytes cannot hold the 2-byte address"},
        {"a count of zero", {1, 0}, bit(Fault::count_too_small), "bad count (0 bytes"},
        {"a count that runs past the end",
         {9, 3, 0, 0},
         bit(Fault::runs_past_end),
         "truncated (count 3 runs past the end"},
        {"a changed checksum",
         {9, 3, 0, 0, 0xFD},
         bit(Fault::bad_checksum),
         "bad checksum (expected FC, found FD)"},
        {"a count too large and cut",
         {1, 98, 0, 0},
         bit(Fault::count_too_large) | bit(Fault::runs_past_end),
         "bad count (98 bytes make a line longer than the 199 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<srec::Record> r = srec::read_record(c.image, 0);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->faults, c.faults);
        std::optional<Fault> first = r->first_fault();
        ASSERT_EQ(first.has_value(), c.faults != 0);
        if (first) {
            EXPECT_EQ(srec::fault_text(*r, *first).rfind(c.first_text, 0), 0u);
        }
    }
}

TEST(BinaryRecords, AWalkYieldsEveryRecordAndStopsAfterACutOne) {
    // A header "Hi" at 0x0000, data 1 2 3 at 0x4000, an end record, then a cut record and a byte
    // that would be a record of its own if the walk went on.
    std::vector<std::uint8_t> image = {0, 5,    0, 0, 'H', 'i', 0x00, 1, 6, 0x40, 0, 1, 2,
                                       3, 0x00, 9, 3, 0,   0,   0xFC, 1, 9, 0x40, 9, 3};
    image[6] = srec::record_checksum(5, image.data() + 2, 4);
    image[14] = srec::record_checksum(6, image.data() + 9, 5);
    std::vector<srec::Record> seen;
    for (const srec::Record& r : srec::Records(image)) seen.push_back(r);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].faults, 0u);
    EXPECT_EQ(std::string(seen[0].data().begin(), seen[0].data().end()), "Hi");
    EXPECT_EQ(seen[1].address(), 0x4000u);
    EXPECT_EQ(std::vector<std::uint8_t>(seen[1].data().begin(), seen[1].data().end()),
              (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(seen[2].type, 9u);
    EXPECT_EQ(seen[2].end_offset(), 20u);
    EXPECT_TRUE(seen[3].has(Fault::runs_past_end));
    EXPECT_EQ(srec::record_place(seen[3]), "record 4 at offset 20");
    EXPECT_TRUE(srec::Records({}).begin() == srec::Records({}).end());
}

}  // namespace
