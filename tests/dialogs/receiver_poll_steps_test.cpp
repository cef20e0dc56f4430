// The receiver jobs' poll steps in the headless host with the recording link: the polls take
// the link's replies through a window of the job's own on the 250 ms tick, hand the link back
// to whom it addressed before once they are over and their acknowledgements are in, count off the
// acknowledgements the run's last message is still owed, and go out only while the run is open.
#include "cli/jobs/receiver_poll_steps.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/process/exit_codes.h"
#include "cli/steps/step_runner.h"
#include "gnss/receiver_run.h"
#include "support/dialog_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const gnss::PolledSetting kPort1{"CFG-PRT", 0x06, 0x00, {0x01}, {0x01, 0x00}};
const gnss::PolledSetting kRate{"CFG-RATE", 0x06, 0x08, {}, {0xE8, 0x03}};
// Whom the link addressed before the polls (the receiver dialog of a job).
constexpr ui::WindowId kBefore = 4242;

// A reply of class 06 and `id` with its true checksum behind the payload.
std::string Reply(std::uint8_t id, const Bytes& payload) {
    std::string covered = {'\x06', static_cast<char>(id), static_cast<char>(payload.size()), '\0'};
    covered.append(payload.begin(), payload.end());
    std::uint8_t a = 0, b = 0;
    for (char c : covered) {
        a = static_cast<std::uint8_t>(a + static_cast<std::uint8_t>(c));
        b = static_cast<std::uint8_t>(b + a);
    }
    return std::string(payload.begin(), payload.end()) + static_cast<char>(a) +
           static_cast<char>(b);
}

class Context final : public cli::RunContext {
public:
    using RunContext::RunContext;
    void stop(cli::Ending ending) override { stopped = std::move(ending); }
    std::optional<cli::Ending> stopped;
};

class PollStepsTest : public testing_support::DialogTest {
protected:
    PollStepsTest() { link.set_active_dialog(kBefore); }

    void add(std::vector<gnss::PolledSetting> settings, bool wanted = true) {
        cli::jobs::add_polls(
            steps, "polling", [wanted] { return wanted; }, [this] { return run_open; },
            std::move(settings), gnss::PollPurpose::kCompare, outcome);
    }
    // The first step starts the polls; the second waits for them.
    std::optional<cli::Ending> start() {
        EXPECT_EQ(steps.size(), 2u);
        return steps.at(0).call(ctx);
    }
    bool waited_out() { return steps[1].done(ctx); }
    void tick(int count) {
        for (int i = 0; i < count; ++i) host.advance(gnss::RCV_TICK_MS);
    }
    // The ids of the polls sent since the last call.
    std::vector<int> polls_sent() {
        std::vector<int> ids;
        for (std::size_t i = seen_; i < link.sent().size(); ++i)
            ids.push_back(static_cast<std::uint8_t>(link.sent()[i].bytes[3]));
        seen_ = link.sent().size();
        return ids;
    }

    std::ostringstream out, err;
    cli::Reporter reporter{out, err, false};
    Context ctx{host, reporter};
    std::vector<cli::Step> steps;
    std::shared_ptr<cli::jobs::PollOutcome> outcome = std::make_shared<cli::jobs::PollOutcome>();
    bool run_open = true;

private:
    std::size_t seen_ = 0;
};

TEST_F(PollStepsTest, ThePollsTakeTheLinkOnTheirOwnTickAndHandItBackWhenTheyAreOver) {
    // The run as its version check left it: the polls leave its history and its transmit
    // buffer alone.
    gnss::ReceiverRun& run = gnss::receiver_run(host);
    run.history.back() = "Extension ? PASS";
    run.transmit = gnss::MonVerPoll();
    add({kPort1, kRate});
    EXPECT_FALSE(start());
    EXPECT_NE(out.str().find("polling 2 settings"), std::string::npos) << out.str();
    const ui::WindowId window = link.active_dialog();
    EXPECT_NE(window, kBefore) << "the replies go to the job's window";
    EXPECT_TRUE(host.window_exists(window));
    EXPECT_EQ(host.top_dialog(), nullptr) << "no dialog is opened for the polls";
    EXPECT_EQ(polls_sent(), (std::vector<int>{0x00}));
    EXPECT_EQ(link.rx_mode(), comm::kRxUbx);
    EXPECT_FALSE(waited_out());
    EXPECT_TRUE(outcome->under_way()) << "a wind-down waits while a poll is out";

    link.deliver_frame(0x06, 0x00, Reply(0x00, {0x01, 0x00}));
    EXPECT_EQ(polls_sent(), (std::vector<int>{0x08}));
    tick(5);
    EXPECT_TRUE(polls_sent().empty());
    tick(1);
    EXPECT_EQ(polls_sent(), (std::vector<int>{0x08})) << "repeated after its wait limit";

    link.deliver_frame(0x06, 0x08, Reply(0x08, {0xE8, 0x05}));
    // Every copy's acknowledgement is awaited before the link is handed back: its bytes must
    // not reach the run once the clock is switched back.
    EXPECT_EQ(link.active_dialog(), window);
    EXPECT_FALSE(waited_out());
    for (std::uint8_t id : {0x00, 0x08, 0x08})
        link.deliver_frame(0x05, 0x01, std::string{'\x06', static_cast<char>(id), '\x5A', '\x5A'});
    EXPECT_TRUE(polls_sent().empty());
    EXPECT_EQ(link.active_dialog(), kBefore);
    EXPECT_FALSE(host.window_exists(window));
    EXPECT_TRUE(waited_out());
    EXPECT_FALSE(outcome->under_way());
    ASSERT_TRUE(outcome->polled);
    ASSERT_EQ(outcome->results.size(), 2u);
    EXPECT_EQ(outcome->results[0].fate, gnss::PollFate::kMatches);
    EXPECT_EQ(outcome->results[1].fate, gnss::PollFate::kDiffers);
    EXPECT_EQ(outcome->results[1].differences, "byte 1 sent 03 reported 05");
    tick(40);
    EXPECT_TRUE(polls_sent().empty()) << "no tick goes on once the polls are over";
    EXPECT_EQ(run.history.back(), "Extension ? PASS") << "the polls leave the history alone";
    EXPECT_EQ(run.transmit.msg_class(), 0x0A);
    EXPECT_FALSE(ctx.stopped);
}

// The run's last configuration message went out three times and one answer came: two
// acknowledgements naming its class and id are still owed, and a refusal of the first poll of
// that class and id counts only after them.
TEST_F(PollStepsTest, TheAnswersStillOwedToTheRunsLastMessageAreCountedOff) {
    gnss::ReceiverRun& run = gnss::receiver_run(host);
    ASSERT_TRUE(gnss::BuildUbxFrame(0x06, 0x00, Bytes{0x01, 0x00}, run.transmit));
    run.copies_sent = 3;
    run.answers_taken = 1;
    add({kPort1, kRate});
    EXPECT_FALSE(start());
    polls_sent();
    for (int i = 0; i < 2; ++i) {
        link.deliver_frame(0x05, 0x00, std::string("\x06\x00\x5A\xA5", 4));
        EXPECT_TRUE(polls_sent().empty()) << "an answer owed to the run";
    }
    link.deliver_frame(0x05, 0x00, std::string("\x06\x00\x5A\xA5", 4));
    EXPECT_EQ(polls_sent(), (std::vector<int>{0x08}));
    ASSERT_TRUE(outcome->engine);
    EXPECT_EQ(outcome->engine->results()[0].fate, gnss::PollFate::kRefused);
}

// Polls that are not wanted, have nothing to poll, or come after the run has closed (the clock
// is switched back: the receiver is out of reach) send nothing.
TEST_F(PollStepsTest, PollsNotWantedNothingToPollOrAClosedRunLeaveTheLinkAlone) {
    struct Case {
        const char* name;
        std::vector<gnss::PolledSetting> settings;
        bool wanted;
        bool run_open;
        const char* said;
        const char* ending;
    } cases[] = {
        {"not wanted", {kPort1}, false, true, "", nullptr},
        {"nothing to poll", {}, true, true, "polling 0 settings\n", nullptr},
        {"the run closed", {kPort1}, true, false, "", "the receiver run is not open for the polls"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        steps.clear();
        out.str("");
        outcome = std::make_shared<cli::jobs::PollOutcome>();
        run_open = c.run_open;
        add(c.settings, c.wanted);
        std::optional<cli::Ending> ending = start();
        ASSERT_EQ(ending.has_value(), c.ending != nullptr);
        if (ending) {
            EXPECT_EQ(ending->exit_code, cli::kExitFailed);
            EXPECT_EQ(ending->message, c.ending);
        }
        EXPECT_TRUE(out.str().ends_with(c.said)) << out.str();
        EXPECT_EQ(out.str().empty(), !*c.said);
        EXPECT_TRUE(link.sent().empty());
        EXPECT_EQ(link.active_dialog(), kBefore);
        EXPECT_TRUE(waited_out());
        EXPECT_FALSE(outcome->polled);
    }
}

}  // namespace
