// A receiver configuration end to end: dialog 168 on the headless host with its real clock, the
// real link thread on a pseudo-terminal, and the simulated clock with the GNSS receiver behind
// its pass-through, which checks every frame's checksum and acknowledges or refuses each
// configuration message, and which keeps every CFG frame it took: after a whole run it must
// hold what the script says, byte for byte and in order, and the save. Then the runs with a
// receiver that refuses, stays silent or reports another version or datum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "gnss/receiver_config_dialog.h"
#include "gnss/receiver_controls.h"
#include "gnss/receiver_run.h"
#include "gnss/script_walker.h"
#include "resources/tables.h"
#include "support/simulated_clock_link.h"
#include "ui/headless/headless_host.h"

namespace {

using namespace std::chrono_literals;

// A frame of the program's as the receiver takes it, acknowledged: class, id and payload.
sim::CfgFrame as_taken(const gnss::UbxFrame& f) {
    const auto* payload = reinterpret_cast<const char*>(f.bytes.data()) + 6;
    return {f.msg_class(), f.msg_id(), std::string(payload, f.length - gnss::kUbxOverhead),
            sim::CfgAnswer::kAcked};
}

// The CFG frames of built-in script `number` in sending order, as the program's walker builds
// them. Call it before a run starts: the walk is the dialog's once it runs.
std::vector<sim::CfgFrame> script_frames(int number) {
    gnss::ScriptWalk walk;
    gnss::LoadScript(walk, number);
    std::vector<sim::CfgFrame> frames;
    gnss::UbxFrame frame;
    for (;;) {
        const gnss::WalkResult r = gnss::NextCfgMessage(walk, frame);
        if (r == gnss::WalkResult::kEnd) break;
        EXPECT_EQ(r, gnss::WalkResult::kBuilt) << walk.entry_name;
        if (r == gnss::WalkResult::kBuilt) frames.push_back(as_taken(frame));
    }
    return frames;
}

// What a whole run sends to the receiver: the datum poll, the script, the save.
std::vector<sim::CfgFrame> whole_run(const std::vector<sim::CfgFrame>& script) {
    std::vector<sim::CfgFrame> frames = {as_taken(gnss::CfgDatPoll())};
    frames.insert(frames.end(), script.begin(), script.end());
    frames.push_back(as_taken(gnss::CfgCfgSaveToFlash()));
    return frames;
}

std::string describe(const sim::CfgFrame& f) {
    static const char* const kAnswers[] = {"ACK", "NAK", "no answer"};
    char head[48];
    std::snprintf(head, sizeof head, "%02X %02X (%zu bytes, %s):", f.msg_class, f.msg_id,
                  f.payload.size(), kAnswers[static_cast<int>(f.answer)]);
    std::string text = head;
    for (unsigned char b : f.payload) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", b);
        text += hex;
    }
    return text;
}

// The receiver took exactly `expected`, in order: the first frame that differs is shown.
void expect_taken(const sim::ReceiverConfig& record, const std::vector<sim::CfgFrame>& expected) {
    EXPECT_EQ(record.frames_not_kept, 0u);
    const std::size_t common = std::min(record.frames.size(), expected.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (record.frames[i] == expected[i]) continue;
        ADD_FAILURE() << "frame " << i << " taken:    " << describe(record.frames[i]) << "\nframe "
                      << i << " expected: " << describe(expected[i]);
        return;
    }
    EXPECT_EQ(record.frames.size(), expected.size())
        << "next: "
        << describe(record.frames.size() > common ? record.frames[common] : expected[common]);
}

// Every setting of the script is held as the script gives it, and nothing else is.
void expect_holds(const sim::ReceiverConfig& record, const std::vector<sim::CfgFrame>& script) {
    EXPECT_EQ(record.held.size(), script.size()) << "a script entry overwrote another";
    for (const sim::CfgFrame& f : script) {
        auto it = record.held.find(sim::cfg_key(f.msg_id, f.payload));
        ASSERT_NE(it, record.held.end()) << "not held: " << describe(f);
        EXPECT_EQ(it->second, f.payload) << describe(f);
    }
}

class ConfigureOnSimulator : public ::testing::Test {
protected:
    ~ConfigureOnSimulator() override { clock_link.stop(); }

    // Opens the link on the simulator's pty and the dialog, which starts at once.
    void start(sim::Options options, int script = 1) {
        ASSERT_TRUE(clock_link.start(options)) << clock_link.open_error();
        clock = clock_link.clock();
        link = clock_link.link();
        dialog = host.open(gnss::kReceiverConfigTemplate, gnss::ReceiverConfigDialog);
        ASSERT_NE(dialog, ui::kNoWindow);
        if (script != 1) {
            // The choice is made before the posted start runs, as a click would make it.
            d().set_checked(gnss::kRcvScript1, false);
            d().set_checked(gnss::kRcvScriptButtons[script - 1], true);
        }
    }

    ui::headless::HeadlessDialog& d() { return *host.dialog(dialog); }
    const gnss::ReceiverRun& run() { return gnss::receiver_run(host); }
    std::string bottom() { return run().history.back(); }
    std::string history() {
        std::string all;
        for (const std::string& line : run().history) all += "[" + line + "]";
        return all;
    }

    // The version check has been made and the dialog waits for the operator.
    void version_checked() {
        ASSERT_TRUE(host.pump_until(
            [&] {
                return bottom().starts_with("Extension ? ") ||
                       bottom().find("TIMEOUT") != std::string::npos;
            },
            10s))
            << history();
    }

    // CONTINUE, then wait until the run has ended or paused on a verdict.
    void continue_to_end(std::chrono::seconds limit = 60s) {
        ASSERT_TRUE(host.click(dialog, gnss::kRcvContinue)) << "CONTINUE is not offered";
        auto stopped = [&] {
            bool paused = run().reply_handled && d().enabled(gnss::kRcvContinue);
            return run().rcv_state == gnss::RCV_IDLE || paused;
        };
        ASSERT_TRUE(host.pump_until(stopped, limit))
            << "state " << run().rcv_state << " " << history();
    }

    // Return: the clock is switched back and the dialog closes.
    void return_to_clock() {
        ASSERT_TRUE(host.click(dialog, gnss::kRcvReturn));
        ASSERT_TRUE(host.pump_until([&] { return !host.window_exists(dialog); }, 5s));
        EXPECT_EQ(link->rx_mode(), comm::kRxText);
        EXPECT_TRUE(
            clock->wait_for([](const sim::Summary& s) { return s.mode == sim::Mode::kClock; }, 2s))
            << "the clock is still in pass-through";
    }

    ui::headless::HeadlessHost host{resources::tables()};
    testing_support::SimulatedClockLink clock_link{host};
    sim::Simulator* clock = nullptr;
    comm::SerialLink* link = nullptr;
    ui::WindowId dialog = ui::kNoWindow;
};

TEST_F(ConfigureOnSimulator, AWholeRunAt9600BaudConfiguresSavesAndSwitchesBack) {
    sim::Options options;
    options.paced = true;
    options.paced_input = true;
    options.nav_interval_ms = 700;  // the receiver also sends unrequested NAV-TIMEGPS
    const std::vector<sim::CfgFrame> script = script_frames(1);
    ASSERT_EQ(script.size(), 85u);
    start(options);
    version_checked();
    ASSERT_EQ(bottom(), "Extension ? PASS") << history();
    EXPECT_EQ(run().history[1], "swVERSION ? PASS");
    EXPECT_EQ(run().history[2], "hwVERSION ? PASS");
    EXPECT_EQ(d().text(gnss::kRcvDeviceSw), "EXT CORE 3.01 (111141)");
    continue_to_end(120s);
    ASSERT_TRUE(host.pump_until([&] { return bottom().starts_with("SUCCESS"); }, 5s)) << history();
    EXPECT_EQ(bottom(), "SUCCESS 0 Errors");
    EXPECT_EQ(run().history[2], "SAVE CFG ? ACK");
    EXPECT_EQ(run().steps, 89);
    EXPECT_EQ(run().errors, 0);
    EXPECT_EQ(run().warnings, 0);

    sim::Summary s = clock->summary();
    EXPECT_EQ(s.ubx_checksum_errors, 0u);
    // The receiver acknowledges the CFG-DAT poll too, after its answer; the run takes that
    // acknowledgement for no message of its own.
    EXPECT_EQ(s.ubx_acked, 87u) << "85 configuration messages, the save and the datum poll";
    EXPECT_EQ(s.ubx_naked, 0u);
    EXPECT_EQ(s.ubx_polls_answered, 2u);
    EXPECT_EQ(s.ubx_saves, 1u);
    EXPECT_EQ(s.mode, sim::Mode::kPassThrough);
    return_to_clock();
    const sim::ReceiverConfig record = clock->received_cfg();
    expect_taken(record, whole_run(script));
    expect_holds(record, script);
}

TEST_F(ConfigureOnSimulator, TheOtherVariantTakesItsOwnScript) {
    sim::Options options;
    options.receiver = sim::ReceiverVariant::kLeaM8T_0_01;
    const std::vector<sim::CfgFrame> script = script_frames(6);
    ASSERT_EQ(script.size(), 82u);
    start(options, 6);
    version_checked();
    ASSERT_EQ(bottom(), "Extension ? PASS") << history();
    continue_to_end();
    ASSERT_TRUE(host.pump_until([&] { return bottom().starts_with("SUCCESS"); }, 5s)) << history();
    EXPECT_EQ(bottom(), "SUCCESS 0 Errors");
    EXPECT_EQ(clock->summary().ubx_acked, 84u) << "82 messages, the save and the datum poll";
    EXPECT_EQ(clock->summary().ubx_saves, 1u);
    return_to_clock();
    const sim::ReceiverConfig record = clock->received_cfg();
    expect_taken(record, whole_run(script));
    expect_holds(record, script);
}

TEST_F(ConfigureOnSimulator, TheWrongVariantStopsTheRunAfterTheVersionCheck) {
    sim::Options options;
    options.receiver = sim::ReceiverVariant::kLeaM8T_0_01;
    start(options);
    ASSERT_TRUE(host.click(dialog, gnss::kRcvContinue));
    version_checked();
    EXPECT_EQ(run().history[1], "swVERSION ? ERROR");
    EXPECT_EQ(run().errors, 1);
    host.pump_until([] { return false; }, 1s);
    sim::Summary s = clock->summary();
    EXPECT_EQ(s.ubx_polls_answered, 1u) << "no datum poll after the version error";
    EXPECT_EQ(s.ubx_acked + s.ubx_naked, 0u) << "nothing was configured";
    return_to_clock();
}

TEST_F(ConfigureOnSimulator, ARefusedMessagePausesTheRunAndContinueFinishesIt) {
    sim::Options options;
    options.faults.ubx.push_back({0x06, 0x24, sim::UbxFault::Kind::kNak, 1});  // CFG-NAV5
    std::vector<sim::CfgFrame> expected = whole_run(script_frames(1));
    start(options);
    version_checked();
    continue_to_end();
    EXPECT_EQ(bottom(), "CFG-NAV5 NAK ERROR") << history();
    EXPECT_EQ(run().rcv_state, gnss::RCV_AWAIT_ACK) << "paused";
    continue_to_end();
    ASSERT_TRUE(host.pump_until([&] { return bottom().starts_with("SUCCESS"); }, 5s)) << history();
    EXPECT_EQ(bottom(), "SUCCESS 1 Errors");
    sim::Summary s = clock->summary();
    EXPECT_EQ(s.ubx_naked, 1u);
    EXPECT_EQ(s.ubx_acked, 86u);
    return_to_clock();
    // The refused message is not sent again, and the receiver holds no CFG-NAV5 setting.
    auto nav5 = std::find_if(expected.begin(), expected.end(),
                             [](const sim::CfgFrame& f) { return f.msg_id == 0x24; });
    ASSERT_NE(nav5, expected.end());
    nav5->answer = sim::CfgAnswer::kRefused;
    const sim::ReceiverConfig record = clock->received_cfg();
    expect_taken(record, expected);
    EXPECT_FALSE(record.held.contains(sim::CfgKey{0x24, ""}));
}

TEST_F(ConfigureOnSimulator, AMissingAcknowledgementIsRepeatedOnTheRealClock) {
    sim::Options options;
    options.faults.ubx.push_back({0x06, 0x08, sim::UbxFault::Kind::kNoAck, 1});  // CFG-RATE
    std::vector<sim::CfgFrame> expected = whole_run(script_frames(1));
    start(options);
    version_checked();
    continue_to_end();
    ASSERT_TRUE(host.pump_until([&] { return bottom().starts_with("SUCCESS"); }, 5s)) << history();
    EXPECT_EQ(bottom(), "SUCCESS 0 Errors");
    EXPECT_EQ(clock->summary().ubx_unanswered, 1u);
    EXPECT_EQ(clock->summary().ubx_acked, 87u);
    return_to_clock();
    // The repeat is the same frame again, and the run goes on after it.
    auto rate = std::find_if(expected.begin(), expected.end(),
                             [](const sim::CfgFrame& f) { return f.msg_id == 0x08; });
    ASSERT_NE(rate, expected.end());
    sim::CfgFrame unanswered = *rate;
    unanswered.answer = sim::CfgAnswer::kNone;
    expected.insert(rate, unanswered);
    expect_taken(clock->received_cfg(), expected);
}

TEST_F(ConfigureOnSimulator, ASilentReceiverEndsTheStartWithTheVersionTimeOut) {
    sim::Options options;
    options.faults.ubx.push_back({0x0A, 0x04, sim::UbxFault::Kind::kNoAck, -1});
    start(options);
    version_checked();
    EXPECT_EQ(bottom(), "swVERSION ? TIMEOUT ERROR_I");
    ASSERT_TRUE(host.pump_until([&] { return run().rcv_state == gnss::RCV_IDLE; }, 2s));
    EXPECT_TRUE(d().enabled(gnss::kRcvScript1));
    return_to_clock();
}

TEST_F(ConfigureOnSimulator, AnotherDatumIsAWarningAndTheRunGoesOn) {
    sim::Options options;
    options.datum = 1;
    start(options);
    version_checked();
    continue_to_end();
    ASSERT_TRUE(host.pump_until([&] { return bottom().starts_with("SUCCESS"); }, 5s)) << history();
    EXPECT_EQ(run().warnings, 1);
    EXPECT_EQ(run().errors, 0);
    return_to_clock();
}

}  // namespace
