// The text framer fed byte by byte: line ends, the length cut, the prompt switch, zero bytes.
#include "link/text_framer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An owned copy of one event, comparable as a whole, so a test can state the full expected
// sequence, including that no further events came.
struct Out {
    comm::TextEvent::Kind kind;
    std::string line;
    bool operator==(const Out&) const = default;
};

// One byte can give two events, a prompt and a cut, so all of them are taken in order. The framer
// keeps its partial line between calls, which lets tests feed a line in pieces.
std::vector<Out> feed_all(comm::TextFramer& f, const std::string& bytes, int prompt = 0) {
    std::vector<Out> out;
    for (unsigned char b : bytes) {
        comm::TextEvents evs = f.feed(b, prompt);
        for (std::size_t i = 0; i < evs.count; ++i)
            out.push_back({evs.events[i].kind, evs.events[i].line});
    }
    return out;
}

using K = comm::TextEvent::Kind;

TEST(TextFramer, TwoLinesEndedByCrLfGiveTwoLinesWithoutLineEnds) {
    comm::TextFramer f;
    // The line is delivered at the CR; the LF after it gives no event and does not become part of
    // the next line.
    std::vector<Out> out = feed_all(f, "ID\r\nABC\r\n");
    EXPECT_EQ(out, (std::vector<Out>{{K::kLine, "ID"}, {K::kLine, "ABC"}}));
}

TEST(TextFramer, A150CharacterLineIsCutAfter97AndTheRestArrivesAtItsCr) {
    comm::TextFramer f;
    // A first finished line is needed here because a new framer cuts after 99 characters and after
    // 97 from then on.
    feed_all(f, "X\r\n");
    std::string long_line(150, 'a');
    for (int i = 0; i < 150; ++i) long_line[i] = static_cast<char>('a' + i % 26);
    std::vector<Out> out = feed_all(f, long_line + "\r");
    ASSERT_EQ(out.size(), 2u);
    // The cut comes at once with character 97, without waiting for a line end. The remaining 150 -
    // 97 = 53 start a new line that the CR ends as usual.
    EXPECT_EQ(out[0], (Out{K::kCutLine, long_line.substr(0, 97)}));
    EXPECT_EQ(out[1], (Out{K::kLine, long_line.substr(97)}));
    EXPECT_EQ(out[1].line.size(), 53u);
}

TEST(TextFramer, ALineOf97CharactersIsCutAndItsCrDeliversAnEmptyLine) {
    comm::TextFramer f;
    feed_all(f, "\r\n");
    std::vector<Out> out = feed_all(f, std::string(97, 'q') + "\r");
    // The cut has already emptied the line when the CR arrives, so a reader of the events must
    // expect an empty line after an exact fit.
    EXPECT_EQ(out, (std::vector<Out>{{K::kCutLine, std::string(97, 'q')}, {K::kLine, ""}}));
}

TEST(TextFramer, AtThreadStartTheFirstCutComesAfter99Characters) {
    comm::TextFramer f;
    std::vector<Out> out = feed_all(f, std::string(99, 'z'));
    EXPECT_EQ(out, (std::vector<Out>{{K::kCutLine, std::string(99, 'z')}}));
}

TEST(TextFramer, PromptSwitchOnTurnsTheStarIntoAPromptAndLeavesItOutOfTheLine) {
    comm::TextFramer on;
    // The prompt comes before the line because the star is reported when it arrives, while the
    // letters around it are still being collected. Value 1 alone switches this on; 2 behaves like
    // 0 below.
    EXPECT_EQ(feed_all(on, "AB*CD\r", 1), (std::vector<Out>{{K::kPrompt, ""}, {K::kLine, "ABCD"}}));
    comm::TextFramer off;
    EXPECT_EQ(feed_all(off, "AB*CD\r", 0), (std::vector<Out>{{K::kLine, "AB*CD"}}));
    comm::TextFramer two;
    EXPECT_EQ(feed_all(two, "AB*CD\r", 2), (std::vector<Out>{{K::kLine, "AB*CD"}}));
}

TEST(TextFramer, AZeroByteIsDroppedButCountsTowardTheLimit) {
    comm::TextFramer f;
    feed_all(f, "\r\n");
    // 50 + 1 + 46 are 97 bytes, which reaches the limit although 96 characters are kept. The
    // length of a cut line therefore need not be 97.
    std::string bytes = std::string(50, 'a') + std::string(1, '\0') + std::string(46, 'b');
    std::vector<Out> out = feed_all(f, bytes);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, K::kCutLine);
    EXPECT_EQ(out[0].line, std::string(50, 'a') + std::string(46, 'b'));
}

TEST(TextFramer, APromptOnTheByteThatReachesTheLimitGivesThePromptAndTheCut) {
    comm::TextFramer f;
    feed_all(f, "\r\n", 1);
    // The star is byte 97: it counts toward the limit but is not kept. Both events come from this
    // one byte, the prompt first.
    std::vector<Out> out = feed_all(f, std::string(96, 'c') + "*", 1);
    EXPECT_EQ(out, (std::vector<Out>{{K::kPrompt, ""}, {K::kCutLine, std::string(96, 'c')}}));
}

TEST(TextFramer, LineLengthNeverExceeds99WhateverTheInput) {
    comm::TextFramer f;
    // The fixed seed makes a failure repeatable, and unsigned overflow simply wraps. The prompt
    // switch comes from another bit of the same number, so it also changes in the middle of lines.
    unsigned seed = 12345;
    for (int i = 0; i < 100000; ++i) {
        seed = seed * 1103515245u + 12345u;
        std::uint8_t b = static_cast<std::uint8_t>(seed >> 16);
        comm::TextEvents evs = f.feed(b, (seed >> 8) & 1);
        for (std::size_t k = 0; k < evs.count; ++k) ASSERT_LE(evs.events[k].line.size(), 99u);
        // A line still being collected shows in no event, so its length is checked separately
        // after each byte.
        ASSERT_LE(f.pending_length(), 99u);
    }
}

}  // namespace
