// The UBX recogniser: matched and skipped frames, resynchronisation, the 290-byte cut.
#include "link/ubx_recogniser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Holds a copy of one recogniser event, so a whole run can be compared with a list of expected
// frames through the defaulted equality.
struct Frame {
    bool matched;
    int cls, id;
    std::vector<std::uint8_t> data;
    bool operator==(const Frame&) const = default;
};

// The recogniser takes one byte at a time and yields an event only on the byte that finishes or
// cuts a frame. It is passed by reference, so what it has gathered carries over from one call to
// the next.
std::vector<Frame> feed_all(comm::UbxRecogniser& r, const std::vector<std::uint8_t>& bytes,
                            comm::ReplyFilter filter) {
    std::vector<Frame> out;
    for (std::uint8_t b : bytes) {
        auto ev = r.feed(b, filter);
        if (!ev) continue;
        std::vector<std::uint8_t> data;
        // The bytes are copied before the next feed. A skipped frame leaves the vector empty,
        // which is why such frames are expected with {} as their data.
        if (ev->matched) data.assign(ev->data, ev->data + ev->length);
        out.push_back({ev->matched, ev->cls, ev->id, data});
    }
    return out;
}

// With this filter the frames 05 01 and also 05 00 come out as matched; the tests below use both.
const comm::ReplyFilter kMonVerFilter{0x05, 0x01, 0x00};

TEST(UbxRecogniser, AMatchingFrameKeepsItsPayloadAndChecksum) {
    comm::UbxRecogniser r;
    auto out =
        feed_all(r, {0xB5, 0x62, 0x05, 0x01, 0x02, 0x00, 0x06, 0x09, 0x17, 0x40}, kMonVerFilter);
    // Two payload bytes and two checksum bytes make four. The checksum runs from the class to the
    // end of the payload: 05+01+02+00+06+09 = 17, and the running sums add up to 40 hex.
    EXPECT_EQ(out, (std::vector<Frame>{{true, 5, 1, {0x06, 0x09, 0x17, 0x40}}}));
}

TEST(UbxRecogniser, ANonMatchingFrameIsAnnouncedAndNothingIsKept) {
    comm::UbxRecogniser r;
    auto out = feed_all(r, {0xB5, 0x62, 0x0A, 0x04, 0x00, 0x00, 0x0E, 0x34}, kMonVerFilter);
    EXPECT_EQ(out, (std::vector<Frame>{{false, 10, 4, {}}}));
}

// A poll's filter that asks for acknowledgements keeps its own reply and every ACK-ACK and
// ACK-NAK; other frames stay skipped, and without the ask an ACK-NAK is skipped too.
TEST(UbxRecogniser, AFilterThatAsksForAcknowledgementsKeepsThemBesideItsReply) {
    const std::vector<std::uint8_t> nak = {0xB5, 0x62, 0x05, 0x00, 0x02,
                                           0x00, 0x06, 0x01, 0x0E, 0x33};
    const std::vector<std::uint8_t> reply = {0xB5, 0x62, 0x06, 0x01, 0x00, 0x00, 0x07, 0x1B};
    const std::vector<std::uint8_t> other = {0xB5, 0x62, 0x0A, 0x04, 0x00, 0x00, 0x0E, 0x34};
    // The fourth value is the ask for acknowledgements. It lets the 05 00 frame through although
    // the filter's own class is 06.
    const comm::ReplyFilter poll{0x06, 0x01, 0x01, true};
    comm::UbxRecogniser r;
    EXPECT_EQ(feed_all(r, nak, poll), (std::vector<Frame>{{true, 5, 0, {0x06, 0x01, 0x0E, 0x33}}}));
    EXPECT_EQ(feed_all(r, reply, poll), (std::vector<Frame>{{true, 6, 1, {0x07, 0x1B}}}));
    EXPECT_EQ(feed_all(r, other, poll), (std::vector<Frame>{{false, 10, 4, {}}}));
    // The same filter without the fourth value: the frame is still announced, but as skipped and
    // without bytes.
    EXPECT_EQ(feed_all(r, nak, comm::ReplyFilter{0x06, 0x01, 0x01}),
              (std::vector<Frame>{{false, 5, 0, {}}}));
}

// The second B5 ends the attempt begun by the first and does not begin a new one, so the 62 after
// it has no start to belong to. The next complete frame is found again.
TEST(UbxRecogniser, ASecondSyncByteDoesNotResynchroniseAndTheFrameIsMissed) {
    comm::UbxRecogniser r;
    auto out = feed_all(r, {0xB5, 0xB5, 0x62, 0x05, 0x01, 0x02, 0x00, 0x06, 0x09, 0x17, 0x40},
                        kMonVerFilter);
    EXPECT_TRUE(out.empty());
    out = feed_all(r, {0xB5, 0x62, 0x05, 0x00, 0x02, 0x00, 0x05, 0x01, 0x0D, 0x38}, kMonVerFilter);
    EXPECT_EQ(out, (std::vector<Frame>{{true, 5, 0, {0x05, 0x01, 0x0D, 0x38}}}));
}

TEST(UbxRecogniser, AFrameLongerThan288IsCutAt290AndTheRestIsSearched) {
    // The length goes low byte first: 300 is 0x012C, so 2C and then 01.
    std::vector<std::uint8_t> bytes = {0xB5, 0x62, 0x05, 0x01, 300 & 0xFF, 300 >> 8};
    for (int i = 0; i < 300; ++i) bytes.push_back(static_cast<std::uint8_t>(i));
    bytes.push_back(0xAA);  // checksum
    bytes.push_back(0xBB);
    // A short non-matching frame right after the cut frame's tail must still be found.
    std::vector<std::uint8_t> next = {0xB5, 0x62, 0x0A, 0x04, 0x00, 0x00, 0x0E, 0x34};
    bytes.insert(bytes.end(), next.begin(), next.end());
    comm::UbxRecogniser r;
    auto out = feed_all(r, bytes, kMonVerFilter);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_TRUE(out[0].matched);
    // 290 is 288 payload bytes plus room for two checksum bytes. Of the 302 bytes after the
    // header, 12 are left over, and they go through the search for a new start.
    EXPECT_EQ(out[0].data.size(), 290u);
    // In a cut frame the last two bytes are payload and not a checksum: index 289 holds 289 - 256
    // = 33.
    EXPECT_EQ(out[0].data[289], 289 & 0xFF);
    EXPECT_EQ(out[1], (Frame{false, 10, 4, {}}));
}

// The first frame delivers 8 + 2 bytes, the second has to skip 3 + 2. A count left over from the
// first would run past the end of the input and the second event would not come.
TEST(UbxRecogniser, ANonMatchingFrameIsSkippedByItsOwnLengthAfterALongerMatchingOne) {
    std::vector<std::uint8_t> bytes = {0xB5, 0x62, 0x05, 0x01, 0x08, 0x00, 1,    2,
                                       3,    4,    5,    6,    7,    8,    0x11, 0x22};
    // The skipped frame's payload holds B5 62: it must not be taken for a new frame.
    std::vector<std::uint8_t> other = {0xB5, 0x62, 0x01, 0x20, 0x03, 0x00,
                                       0xB5, 0x62, 0x05, 0x33, 0x44};
    bytes.insert(bytes.end(), other.begin(), other.end());
    comm::UbxRecogniser r;
    auto out = feed_all(r, bytes, kMonVerFilter);
    EXPECT_EQ(out, (std::vector<Frame>{{true, 5, 1, {1, 2, 3, 4, 5, 6, 7, 8, 0x11, 0x22}},
                                       {false, 1, 0x20, {}}}));
}

// The recogniser does not compare the checksum; it hands over the two bytes as received, so
// whoever uses the frame has to check them.
TEST(UbxRecogniser, AWrongChecksumIsDeliveredLikeACorrectOne) {
    comm::UbxRecogniser r;
    auto out =
        feed_all(r, {0xB5, 0x62, 0x05, 0x01, 0x02, 0x00, 0x06, 0x09, 0x00, 0x00}, kMonVerFilter);
    EXPECT_EQ(out, (std::vector<Frame>{{true, 5, 1, {0x06, 0x09, 0x00, 0x00}}}));
}

TEST(UbxRecogniser, ReceivedLengthNeverExceeds290WhateverTheInput) {
    comm::UbxRecogniser r;
    unsigned seed = 99;
    for (int i = 0; i < 200000; ++i) {
        // Unsigned arithmetic wraps without undefined behaviour, and the fixed seed gives the same
        // bytes on every run.
        seed = seed * 1103515245u + 12345u;
        std::uint8_t b = static_cast<std::uint8_t>(seed >> 16);
        if ((seed & 0x3F) == 0) b = 0xB5;
        if ((seed & 0x3F) == 1) b = 0x62;
        // Class and id of the filter follow the current byte, so the filter changes from call to
        // call.
        auto ev = r.feed(b, comm::ReplyFilter{b, b, 0});
        if (ev) {
            ASSERT_LE(ev->length, 290u);
        }
    }
}

}  // namespace
