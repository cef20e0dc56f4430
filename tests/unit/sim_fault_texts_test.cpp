// zelmon-sim's fault options as they are written on its command line: which texts read, into
// what, and which are refused.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "sim/fault_texts.h"

namespace {

// Either part may have one or two hex digits, but each must fit a byte, and nothing may follow the
// second: 100 is refused on both sides of the colon.
TEST(SimFaultTexts, AUbxMessageIsItsClassAndIdInHexWithOrWithoutPrefix) {
    struct Case {
        const char* text;
        bool reads;
        std::uint8_t msg_class, msg_id;
    };
    const Case cases[] = {
        {"06:13", true, 0x06, 0x13}, {"0x06:0x13", true, 0x06, 0x13},
        {"ff:FF", true, 0xFF, 0xFF}, {"6:0", true, 0x06, 0x00},
        {"0613", false, 0, 0},       {"06:", false, 0, 0},
        {":13", false, 0, 0},        {"100:01", false, 0, 0},
        {"06:100", false, 0, 0},     {"06:13x", false, 0, 0},
        {"g6:13", false, 0, 0},      {"-1:01", false, 0, 0},
        {"06:13:01", false, 0, 0},   {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        // The starting values differ from each other and from every expected result, so the checks
        // below also prove that a refused text leaves both outputs untouched.
        std::uint8_t msg_class = 0xAA, msg_id = 0xBB;
        EXPECT_EQ(sim::parse_ubx_message(c.text, msg_class, msg_id), c.reads) << c.text;
        EXPECT_EQ(msg_class, c.reads ? c.msg_class : 0xAA) << c.text;
        EXPECT_EQ(msg_id, c.reads ? c.msg_id : 0xBB) << c.text;
    }
}

// The four fields are hex and parted by colons, so an offset of 10 means 16. The item is a string
// of bytes written as digit pairs, 0102 giving two of them, and "-" stands for an item of no
// bytes.
TEST(SimFaultTexts, ASettingKeptOtherwiseNamesMessageItemOffsetAndMask) {
    struct Case {
        const char* text;
        std::uint8_t msg_id;
        std::string item;
        std::size_t offset;
        std::uint8_t mask;
    };
    const Case cases[] = {
        {"00:01:08:01", 0x00, "\x01", 8, 0x01},  // UART1's baud rate in CFG-PRT
        {"31:-:1c:ff", 0x31, "", 0x1C, 0xFF},    // a message of one item
        {"02:0102:10:80", 0x02, "\x01\x02", 0x10, 0x80},
    };
    for (const Case& c : cases) {
        std::optional<sim::StoreFault> f = sim::parse_store_fault(c.text);
        // A fatal check, because the lines below read through the optional and must not run when
        // it is empty.
        ASSERT_TRUE(f) << c.text;
        EXPECT_EQ(f->msg_id, c.msg_id) << c.text;
        EXPECT_EQ(f->item, c.item) << c.text;
        EXPECT_EQ(f->offset, c.offset) << c.text;
        EXPECT_EQ(f->mask, c.mask) << c.text;
    }
    // Too few fields are refused, and so is an id or a mask of 100 hex, which does not fit a byte.
    for (const char* text : {"00:01:08", "100:01:08:01", "00:01:08:100", "junk", ""})
        EXPECT_FALSE(sim::parse_store_fault(text)) << text;
}

TEST(SimFaultTexts, AGivenAnswerSplitsAtTheFirstEqualsSign) {
    struct Case {
        const char* text;
        const char* prefix;
        const char* answer;
    };
    // Later equals signs belong to the answer: A=B=C gives the prefix A and the answer B=C. The
    // answer may be empty, but the prefix may not, as the refused "=x" below shows.
    const Case cases[] = {{"MAT05=OK", "MAT05", "OK"}, {"ID=", "ID", ""}, {"A=B=C", "A", "B=C"}};
    for (const Case& c : cases) {
        std::optional<sim::GivenAnswer> answer = sim::parse_given_answer(c.text);
        ASSERT_TRUE(answer) << c.text;
        EXPECT_EQ(answer->prefix, c.prefix);
        EXPECT_EQ(answer->answer, c.answer);
    }
    for (const char* text : {"=x", "no equals sign", ""})
        EXPECT_FALSE(sim::parse_given_answer(text)) << text;
}

}  // namespace
