// The settings and beating dialogs over the real link thread on a pseudo-terminal, against the
// simulated clock: a value set through a dialog is what the clock gives back when asked, and
// the beating dialog records the clock's periodic lines into "zellog.txt".
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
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

// Each test starts a clock with a short beat interval, opens one dialog into opened_ and pumps
// host_ until the fields show what the clock sent. A field shows "?" while its answer is awaited,
// and the waits are built on that.
class SettingsOnSimulator : public ::testing::Test {
protected:
    void SetUp() override {
        sim::Options options;
        // Three beat lines take about 120 ms at this interval, well within the five seconds of
        // WaitFor.
        options.beat_interval_ms = 40;
        ASSERT_TRUE(clock_link_.start(options)) << clock_link_.open_error();
    }

    void TearDown() override { clock_link_.stop(); }

    bool WaitFor(const std::function<bool()>& condition) { return host_.pump_until(condition, 5s); }
    // Follows the pointer without a check, so it and Text() may be used only while the window
    // opened_ exists.
    ui::headless::HeadlessDialog& Dialog() { return *host_.dialog(opened_); }
    std::string Text(int control) { return Dialog().text(control); }
    // True once none of the fields shows "?"; an empty list counts as answered.
    bool Answered(const std::vector<int>& fields) {
        for (int field : fields)
            if (Text(field) == "?") return false;
        return true;
    }

    ui::headless::HeadlessHost host_{resources::tables()};
    testing_support::SimulatedClockLink clock_link_{host_};
    ui::WindowId opened_ = ui::kNoWindow;
};

struct ReadBack {
    // Becomes the last part of the test's name, so it must be unique among the rows and hold only
    // letters, digits or underscores.
    const char* name;
    int dialog;
    ui::DialogProc proc;
    std::vector<int> value_fields;  // filled by the opening read
    int field;                      // where the value is typed
    const char* typed;
    // The control that sends the value and, below, the one that asks for it. The numbers are not
    // the same in every dialog: 202 stores the delay but queries the time constant.
    int store;
    int query;
    const char* read_back;  // what the field shows after the query
};

class SettingReadBack : public SettingsOnSimulator,
                        public ::testing::WithParamInterface<ReadBack> {};

// Types a value, stores it, then asks the clock for it, so that the text compared at the end comes
// from the clock and not from the typing.
TEST_P(SettingReadBack, TheClockGivesBackTheLimitedValueThatWasSet) {
    const ReadBack& c = GetParam();
    opened_ = host_.open(c.dialog, c.proc);
    ASSERT_NE(opened_, ui::kNoWindow);
    // An answer of the opening read that came later would overwrite the typed value.
    ASSERT_TRUE(WaitFor([&] { return Answered(c.value_fields); }))
        << "the opening read did not complete";

    host_.type(opened_, c.field, c.typed);
    host_.click(opened_, c.store);
    ASSERT_TRUE(WaitFor([&] { return Text(c.field) != "?"; })) << "no answer to the setting";
    // The answer may already be back when the click returns: what the field showed counts.
    std::vector<std::string> shown;
    // Set before the click, since the "?" may come and go while the click is still running; each
    // text the field takes is kept in order.
    host_.set_control_observer([&](const ui::headless::HeadlessDialog& d, int control) {
        if (control == c.field) shown.push_back(d.text(control));
    });
    host_.click(opened_, c.query);
    // The list must not be empty, or the value left from the setting would pass for the answer to
    // the query.
    ASSERT_TRUE(WaitFor([&] { return !shown.empty() && Text(c.field) != "?"; }))
        << "no answer to the query";
    // The observer refers to the local list, so it is taken off before the test ends and before
    // closing the dialog can call it.
    host_.set_control_observer(nullptr);
    // The query first put "?" in the field, which proves that the value after it is a new one.
    EXPECT_EQ(shown.front(), "?");
    EXPECT_EQ(Text(c.field), c.read_back);

    host_.click(opened_, 2);
    EXPECT_FALSE(host_.window_exists(opened_));
}

// Most typed values lie outside the range, so the read-back shows the limit: 300 becomes 255, -300
// becomes -128 and 40000 becomes +32767. A width of -1 comes back as 999999999, and 1234567 loses
// its seventh digit. The delay 1234 is within range and is only filled up to nine digits.
INSTANTIATE_TEST_SUITE_P(, SettingReadBack,
                         ::testing::Values(ReadBack{"Delay",
                                                    112,
                                                    commands::DelayWidthDialog,
                                                    {1001, 1006},
                                                    1001,
                                                    "1234",
                                                    202,
                                                    1,
                                                    "000001234"},
                                           ReadBack{"Width",
                                                    112,
                                                    commands::DelayWidthDialog,
                                                    {1001, 1006},
                                                    1006,
                                                    "-1",
                                                    205,
                                                    204,
                                                    "999999999"},
                                           ReadBack{"AlarmWindow",
                                                    119,
                                                    commands::TrackAlarmWindowDialog,
                                                    {1001, 1006},
                                                    1006,
                                                    "300",
                                                    205,
                                                    204,
                                                    "255"},
                                           ReadBack{"TimeConstant",
                                                    118,
                                                    commands::TimeConstantDialog,
                                                    {1001},
                                                    1001,
                                                    "1234567",
                                                    1,
                                                    202,
                                                    "123456"},
                                           ReadBack{"ComparatorOffset",
                                                    131,
                                                    commands::ComparatorOffsetDialog,
                                                    {1001},
                                                    1001,
                                                    "-300",
                                                    202,
                                                    1,
                                                    "-128"},
                                           ReadBack{"PulseRate",
                                                    167,
                                                    commands::PulseRateDialog,
                                                    {1149, 1001},
                                                    1149,
                                                    "300",
                                                    201,
                                                    1148,
                                                    "255"},
                                           ReadBack{"FrequencyCorrection",
                                                    115,
                                                    commands::FreqCorrectionDialog,
                                                    {1001},
                                                    1001,
                                                    "40000",
                                                    202,
                                                    1,
                                                    "+32767"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsOnSimulator, AComputedTuningWordIsStoredAndReadBackFromTheEeprom) {
    opened_ = host_.open(108, commands::DdsFrequencyDialog);
    ASSERT_TRUE(WaitFor([&] { return Text(1001) != "?"; })) << "the opening read did not complete";

    host_.type(opened_, 1002, "10");
    host_.press_enter(opened_);  // computes
    // 2AAAAAAB is 715827883, which is 2^32 / 6 (715827882.67) rounded to a whole number.
    EXPECT_EQ(Text(1001), "2AAAAAAB");
    host_.press_enter(opened_);  // stores
    host_.click(opened_, 1);
    ASSERT_TRUE(WaitFor([&] { return Text(1001) != "?"; })) << "the read did not complete";
    EXPECT_EQ(Text(1001), "2AAAAAAB");
    // The word was rounded up by a third of a step, so the frequency worked out from it is
    // slightly above the typed 10. The extra digits show that the field was filled from the word
    // read back.
    EXPECT_EQ(Text(1002), "10.000000004657");
}

TEST_F(SettingsOnSimulator, TheBeatingDialogRecordsTheClocksLinesIntoZellog) {
    std::string pattern = (fs::temp_directory_path() / "zelmon-zellog-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so `pattern` must be a writable string
    // and names the new directory afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    fs::path dir = pattern;
    fs::path previous = fs::current_path();
    // The log has a relative name, so the test works in a directory of its own. The current
    // directory belongs to the whole process and has to be put back before the end.
    fs::current_path(dir);
    // Opens the file anew on each call to see what has been added; binary mode keeps the "\r\n"
    // pairs as they are. A file that does not exist yet gives an empty string.
    auto recorded = [] {
        std::ifstream in("zellog.txt", std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    };
    // Counts line ends, so a last line without its "\r\n" does not count yet.
    auto line_count = [&recorded] {
        std::string all = recorded();
        std::size_t n = 0;
        for (std::size_t at = all.find("\r\n"); at != std::string::npos;
             at = all.find("\r\n", at + 2))
            ++n;
        return n;
    };

    opened_ = host_.open(114, commands::BeatingDialog);
    // Recording is switched on before the beat is chosen, so the first line is recorded too.
    host_.click(opened_, 219);  // Record
    host_.click(opened_, 205);  // 5: General Status
    EXPECT_EQ(Text(1015), "X");
    EXPECT_TRUE(WaitFor([&] { return line_count() >= 3; })) << "no beat lines were recorded";
    // Taken right before recording stops: a line shown in between would be in the log but not
    // here, and the last comparison would fail.
    std::string last_shown = Text(1001);
    host_.click(opened_, 219);  // Stop Record
    // Counted before Return, while the clock still beats; the comparison with the final file then
    // shows that nothing was added after Stop Record.
    std::size_t kept = line_count();
    host_.click(opened_, 2);  // Return: the clock stops beating
    EXPECT_FALSE(host_.window_exists(opened_));

    // The file is read before its directory is removed, and the checks come after the clean-up, so
    // a failing one cannot leave the process in the temporary directory.
    std::string all = recorded();
    fs::current_path(previous);
    fs::remove_all(dir);

    ASSERT_GE(kept, 3u);
    // Keeps the subtraction in the next line from wrapping round on an empty log.
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all.substr(all.size() - 2), "\r\n");
    // Each line is one received line, whole; the last one is the one shown last.
    std::vector<std::string> lines;
    std::size_t start = 0;
    // With "A\r\nB\r\n" the line ends are found at 1 and 4 and `start` moves from 0 to 3, which
    // gives "A" and "B". Text after the last line end would be dropped, hence the check of the
    // ending above.
    for (std::size_t at = all.find("\r\n"); at != std::string::npos; at = all.find("\r\n", start)) {
        lines.push_back(all.substr(start, at - start));
        start = at + 2;
    }
    EXPECT_EQ(lines.size(), kept);
    // Splitting at the pairs leaves a lone "\r" or "\n" inside a line, which would mean that a
    // received line was cut or joined wrongly.
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find('\r'), std::string::npos);
        EXPECT_EQ(line.find('\n'), std::string::npos);
    }
    // `kept` is at least 3 and equals the number of lines expected here, so there is a last line
    // to compare.
    EXPECT_EQ(lines.back(), last_shown);
}

}  // namespace
