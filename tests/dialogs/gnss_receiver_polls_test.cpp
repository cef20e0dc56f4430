// Polling the receiver's settings through the idle dialog: one poll at a time with the filter
// of its class and id, repeats of an unanswered poll, and answers that belong to another poll
// (another key, or late) never taken for the one out.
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
    const gnss::ReceiverPolls& polls() { return gnss::receiver_polls(); }
    std::string reply(std::initializer_list<std::uint8_t> bytes) {
        return WithChecksum(std::string(bytes.begin(), bytes.end()));
    }
};

TEST_F(ReceiverPollsTest, EachPollGoesOutWithItsFilterAndItsAnswerIsKept) {
    start_polls();
    ASSERT_TRUE(gnss::PollsUnderWay());
    std::vector<Sent> out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].bytes, Frame({0xB5, 0x62, 0x06, 0x00, 0x01, 0x00, 0x01, 0x08, 0x22}));
    EXPECT_EQ(out[0].filter.cls, 0x06);
    EXPECT_EQ(out[0].filter.id_a, 0x00);
    EXPECT_EQ(out[0].filter.id_b, 0x00);
    EXPECT_EQ(link.rx_mode(), comm::kRxUbx);

    link.deliver_frame(0x06, 0x00, reply({0x00, 0x00}));  // port 0: not this poll's answer
    EXPECT_EQ(polls().next, 0u);
    link.deliver_frame(0x06, 0x00, reply({0x01, 0x00}));
    EXPECT_EQ(polls().next, 1u);
    ASSERT_EQ(sent().size(), 1u) << "the next poll";
    link.deliver_frame(0x06, 0x00, reply({0x01, 0x00}));  // a late second answer to port 1
    EXPECT_FALSE(polls().results[1].reply);
    link.deliver_frame(0x06, 0x08, reply({0xE8, 0x03}));
    EXPECT_FALSE(gnss::PollsUnderWay());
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
    EXPECT_FALSE(gnss::PollsUnderWay());
    EXPECT_FALSE(polls().results[1].reply);
}

}  // namespace
}  // namespace testing_support
