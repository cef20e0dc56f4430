// The clock command dialogs over the real link thread and serial layer, against the simulated
// clock on a pseudo-terminal: the status decoded from beat lines, the monitor recording into
// Mlog.txt, and settings followed by their read-back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "commands/command_dialogs.h"
#include "resources/tables.h"
#include "support/simulated_clock_link.h"
#include "ui/headless/headless_host.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Each test gets a fresh simulated clock, link and headless host. The helpers act on dialog_, the
// dialog opened last, and poll its controls by pumping the host until the expected text shows.
class CommandDialogsOnTheSimulator : public ::testing::Test {
protected:
    void SetUp() override {
        sim::Options options;
        // A beat every 100 ms gives the 5 s waits many chances to see one.
        options.beat_interval_ms = 100;
        options.status_override = '2';
        ASSERT_TRUE(clock_link_.start(options)) << clock_link_.open_error();
    }

    // gtest calls this even when an ASSERT in SetUp or in the test failed, so the link is stopped
    // before the members go.
    void TearDown() override { clock_link_.stop(); }

    // Returns void because ASSERT_NE leaves the function without a value.
    void open(int template_id, ui::DialogProc proc) {
        dialog_ = host_.open(template_id, proc);
        ASSERT_NE(dialog_, ui::kNoWindow);
    }
    // Gives an empty string once the dialog no longer exists.
    std::string text(int control) {
        ui::headless::HeadlessDialog* d = host_.dialog(dialog_);
        return d ? d->text(control) : std::string();
    }
    // Pumps the host's queue and timers until `done` holds; false after the deadline.
    bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s) {
        return host_.pump_until(done, timeout);
    }
    bool wait_for_text(int control, const std::string& expected) {
        return wait_until([&] { return text(control) == expected; });
    }

    // Must stay declared before clock_link_, which is constructed from it and is therefore
    // destroyed first.
    ui::headless::HeadlessHost host_{resources::tables()};
    testing_support::SimulatedClockLink clock_link_{host_};
    ui::WindowId dialog_ = ui::kNoWindow;
};

TEST_F(CommandDialogsOnTheSimulator, StatusDecodesTheGeneralStatusBeat) {
    open(109, commands::StatusDialog);
    ASSERT_TRUE(wait_for_text(1002, "track to PPSREF")) << "last line: " << text(1001);
    // Control 1001 holds the beat line itself; its first character is the '2' forced by
    // status_override in SetUp.
    EXPECT_EQ(text(1001).substr(0, 1), "2");
    host_.click(dialog_, 2);
    EXPECT_FALSE(host_.window_exists(dialog_));
}

TEST_F(CommandDialogsOnTheSimulator, MonitorRecordsItsSamplesIntoMlogInTheWorkingDirectory) {
    fs::path before = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "zelmon-e2e-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so the path may be taken from pattern only after this
    // call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    fs::path scratch = pattern;
    // The working directory belongs to the whole process: it is switched before the dialog opens
    // and restored before the scratch directory is removed.
    fs::current_path(scratch);
    // Reads the file afresh on each call; while it does not exist yet, the result is empty and
    // lines() counts 0.
    auto record = [&] {
        std::ifstream in(scratch / "Mlog.txt", std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    };
    auto lines = [&] {
        std::string all = record();
        return std::count(all.begin(), all.end(), '\n');
    };

    open(107, commands::MonitorDialog);
    EXPECT_TRUE(wait_until([&] { return text(1001) != "?"; })) << "no answer to M";
    host_.click(dialog_, 3);
    // The outcome is kept, not asserted here, so that a timeout still restores the working
    // directory and removes the scratch directory first.
    bool recorded = wait_until([&] { return lines() >= 3; }, 10s);
    host_.click(dialog_, 3);
    host_.click(dialog_, 2);
    std::string all = record();
    fs::current_path(before);
    fs::remove_all(scratch);
    ASSERT_TRUE(recorded) << all;

    // The sample number, the two zero fields, seven values and the reserved value, which the
    // simulated clock keeps at 0.
    std::string format = R"((\d+)\t0\.0\t0\.0)";
    // Each value is a tab and four characters, padded with blanks and ending in a digit, such as "
    // 26".
    for (int i = 0; i < 7; ++i) format += R"(\t[ \d]{3}\d)";
    const std::regex line_format(format + "\t   0");
    std::istringstream in(all);
    std::string line;
    // More than three samples may have been recorded by now; only the first three, numbered 0 to
    // 2, are checked.
    for (int sample = 0; sample < 3 && std::getline(in, line, '\n'); ++sample) {
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.back(), '\r');
        // regex_match needs the whole line to fit, so the '\r' goes first. match points into line,
        // which must stay unchanged until match[1] is read.
        line.pop_back();
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, line_format)) << line;
        EXPECT_EQ(match[1], std::to_string(sample));
    }
}

TEST_F(CommandDialogsOnTheSimulator, TrackingSetAndFrozenStateAreReadBack) {
    open(111, commands::TrackSyncDialog);
    ASSERT_TRUE(wait_until([&] { return text(1008) != "?" && text(1009) != "?"; }));
    host_.click(dialog_, 202);  // Track now
    EXPECT_TRUE(wait_for_text(1008, "1"));
    host_.click(dialog_, 204);  // Don't track
    EXPECT_TRUE(wait_for_text(1008, "0"));
    // The answer may already be back when the click returns: what the field showed counts.
    std::vector<std::string> shown;
    // The field already shows "0" before the refresh, so waiting for "0" alone would prove
    // nothing. The observer collects each text 1008 takes, and the first must be the "?" of a new
    // query.
    host_.set_control_observer([&](const ui::headless::HeadlessDialog& d, int control) {
        if (control == 1008) shown.push_back(d.text(control));
    });
    host_.click(dialog_, 203);  // Refresh
    EXPECT_TRUE(wait_for_text(1008, "0"));
    // Removed before shown, which the observer holds by reference, goes out of scope.
    host_.set_control_observer(nullptr);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "?");
    host_.click(dialog_, 2);

    open(145, commands::FreezeDialog);
    ASSERT_TRUE(wait_for_text(1001, "0"));
    host_.type(dialog_, 1001, "1");
    host_.click(dialog_, 202);  // Write
    EXPECT_TRUE(wait_for_text(1001, "1"));
    host_.click(dialog_, 1);  // Read
    EXPECT_TRUE(wait_for_text(1001, "1"));
    host_.type(dialog_, 1001, "0");
    host_.click(dialog_, 202);
    EXPECT_TRUE(wait_for_text(1001, "0"));
    host_.click(dialog_, 2);
}

TEST_F(CommandDialogsOnTheSimulator, TheDateWrittenComesBackInTheDateBeat) {
    open(130, commands::DateDialog);
    ASSERT_TRUE(wait_until([&] { return text(1001) != "?"; })) << "no date beat";
    // The date is typed into 1002 but awaited in 1001, so the typed text itself cannot satisfy the
    // check.
    host_.type(dialog_, 1002, "2031-07-04");
    host_.click(dialog_, 1);
    EXPECT_TRUE(wait_for_text(1001, "2031-07-04")) << text(1001);
    host_.click(dialog_, 2);
}

TEST_F(CommandDialogsOnTheSimulator, MemoryReadGetsRamThenEepromOfOnePosition) {
    open(105, commands::MemoryReadDialog);
    host_.type(dialog_, 1001, "0D");
    host_.click(dialog_, 1);
    // Only 1003 is waited for: it is filled last, so 1002 must hold its value by then too.
    ASSERT_TRUE(wait_until([&] { return text(1003) != "?"; }));
    // The contents at 0D are not fixed by the test, so only their form is checked: two upper-case
    // hex digits.
    const std::regex two_hex("[0-9A-F]{2}");
    EXPECT_TRUE(std::regex_match(text(1002), two_hex)) << text(1002);
    EXPECT_TRUE(std::regex_match(text(1003), two_hex)) << text(1003);
    host_.click(dialog_, 2);
}

}  // namespace
