// Polling the receiver's settings through the idle dialog: one poll at a time with the filter
// of its class and id, repeats of an unanswered poll, answers that belong to another poll
// (another key, or late) never taken for the one out, a reply whose checksum does not hold,
// and a poll the receiver refuses.
#include "dialogs/gnss_fixture.h"

namespace testing_support {
namespace {

const gnss::PolledSetting kPort1{"CFG-PRT", 0x06, 0x00, {0x01}, {0x01, 0x00}};
const gnss::PolledSetting kRate{"CFG-RATE", 0x06, 0x08, {}, {0xE8, 0x03}};

class ReceiverPollsTest : public ReceiverDialogTest {
protected:
    void start_polls() {
        to_version_checked();
        gnss::StartPolls(dlg(), {kPort1, kRate});
    }
    const gnss::ReceiverPolls& polls() { return gnss::receiver_polls(host); }
    // A reply of class 06 and `id` with its true checksum behind the payload.
    static std::string reply(std::uint8_t id, std::initializer_list<std::uint8_t> bytes) {
        std::string payload(bytes.begin(), bytes.end());
        std::uint8_t a = 0, b = 0;
        std::string covered =
            std::string{'\x06', static_cast<char>(id), static_cast<char>(payload.size()), '\0'} +
            payload;
        for (char c : covered) {
            a = static_cast<std::uint8_t>(a + static_cast<std::uint8_t>(c));
            b = static_cast<std::uint8_t>(b + a);
        }
        return payload + static_cast<char>(a) + static_cast<char>(b);
    }
};

TEST_F(ReceiverPollsTest, EachPollGoesOutWithItsFilterAndItsAnswerIsKept) {
    start_polls();
    ASSERT_TRUE(gnss::PollsUnderWay(host));
    std::vector<Sent> out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].bytes, Frame({0xB5, 0x62, 0x06, 0x00, 0x01, 0x00, 0x01, 0x08, 0x22}));
    EXPECT_EQ(out[0].filter.cls, 0x06);
    EXPECT_EQ(out[0].filter.id_a, 0x00);
    EXPECT_EQ(out[0].filter.id_b, 0x00);
    EXPECT_TRUE(out[0].filter.acknowledgements) << "a refusal ends the poll as its reply does";
    EXPECT_EQ(link.rx_mode(), comm::kRxUbx);

    link.deliver_frame(0x06, 0x00, reply(0x00, {0x00, 0x00}));  // port 0: not this poll's answer
    EXPECT_EQ(polls().next, 0u);
    link.deliver_frame(0x06, 0x00, reply(0x00, {0x01, 0x00}));
    EXPECT_EQ(polls().next, 1u);
    ASSERT_EQ(sent().size(), 1u) << "the next poll";
    link.deliver_frame(0x06, 0x00, reply(0x00, {0x01, 0x00}));  // a late second answer to port 1
    EXPECT_FALSE(polls().results[1].reply);
    link.deliver_frame(0x06, 0x08, reply(0x08, {0xE8, 0x03}));
    EXPECT_FALSE(gnss::PollsUnderWay(host));
    ASSERT_TRUE(polls().results[0].reply);
    EXPECT_EQ(*polls().results[0].reply, (std::vector<std::uint8_t>{0x01, 0x00}));
    EXPECT_EQ(*polls().results[1].reply, (std::vector<std::uint8_t>{0xE8, 0x03}));
    EXPECT_EQ(history()[3], "Extension ? PASS") << "the polls leave the history alone";
}

TEST_F(ReceiverPollsTest, AnUnansweredPollIsSentThreeTimesThenGivenUp) {
    start_polls();
    sent();
    tick(5);
    EXPECT_TRUE(sent().empty());
    tick();
    EXPECT_EQ(sent().size(), 1u) << "the first repeat after one wait limit";
    tick(6);
    EXPECT_EQ(sent().size(), 1u) << "the second repeat";
    tick(6);
    std::vector<Sent> out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(static_cast<std::uint8_t>(out[0].bytes[3]), 0x08) << "given up: the next poll";
    EXPECT_FALSE(polls().results[0].reply);
    tick(18);
    EXPECT_FALSE(gnss::PollsUnderWay(host));
    EXPECT_FALSE(polls().results[1].reply);
}

// A reply whose checksum does not hold ends its poll as corrupted, with no setting kept.
TEST_F(ReceiverPollsTest, AReplyWithABadChecksumIsCorruptedAndKeepsNothing) {
    start_polls();
    sent();
    std::string bad = reply(0x00, {0x01, 0x00});
    bad.back() = static_cast<char>(bad.back() ^ 0x01);
    link.deliver_frame(0x06, 0x00, bad);
    EXPECT_EQ(polls().results[0].fate, gnss::PollFate::kCorrupted);
    EXPECT_FALSE(polls().results[0].reply);
    EXPECT_EQ(sent().size(), 1u) << "the next poll, at once";
    link.deliver_frame(0x06, 0x08, reply(0x08, {0xE8, 0x03}));
    EXPECT_EQ(polls().results[1].fate, gnss::PollFate::kAnswered);
}

// ACK-NAK naming the poll ends it at once as refused: no repeats, the next poll goes out.
// ACK-ACK, or an ACK-NAK of another message, ends nothing.
TEST_F(ReceiverPollsTest, AnAckNakOfThePollRefusesItAtOnce) {
    start_polls();
    sent();
    ack_for(0x06, 0x08, false);  // another message's refusal
    ack_for(0x06, 0x00, true);
    EXPECT_EQ(polls().next, 0u);
    ack_for(0x06, 0x00, false);
    EXPECT_EQ(polls().results[0].fate, gnss::PollFate::kRefused);
    std::vector<Sent> out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(static_cast<std::uint8_t>(out[0].bytes[3]), 0x08);
    ack_for(0x06, 0x08, false);
    EXPECT_FALSE(gnss::PollsUnderWay(host));
    EXPECT_EQ(polls().results[1].fate, gnss::PollFate::kRefused);
}

// A poll sent three times owes three acknowledgements: a late refusal of one of its copies is
// counted off and never taken for the next poll of the same class and id.
TEST_F(ReceiverPollsTest, ALateRefusalOfAnEarlierCopyIsNotTheNextPollsRefusal) {
    const gnss::PolledSetting port2{"CFG-PRT", 0x06, 0x00, {0x02}, {0x02, 0x00}};
    to_version_checked();
    gnss::StartPolls(dlg(), {kPort1, port2});
    tick(12);  // two repeats of port 1
    link.deliver_frame(0x06, 0x00, reply(0x00, {0x01, 0x00}));
    EXPECT_EQ(polls().next, 1u);
    ack_for(0x06, 0x00, true);   // port 1's first copy
    ack_for(0x06, 0x00, false);  // its second copy, late
    ack_for(0x06, 0x00, false);  // its third
    EXPECT_EQ(polls().next, 1u) << "port 2 is still out";
    ack_for(0x06, 0x00, false);
    EXPECT_EQ(polls().results[1].fate, gnss::PollFate::kRefused);
    EXPECT_EQ(polls().results[0].fate, gnss::PollFate::kAnswered);
}

}  // namespace
}  // namespace testing_support
