// The monitor's plot window in the headless host: opened by "Plot" beside the monitor's Read,
// Record and Return, one window at a time, gone with the monitor dialog; every accepted answer
// (Read or recording) becomes a point of each lane, read back from what the canvas was given;
// one drawing per sample and none in between; the span chooses which samples are drawn;
// missing samples cut a curve rather than being bridged.
#include "commands/monitor_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "commands/command_dialogs.h"
#include "plot/lanes.h"
#include "resources/tables.h"
#include "support/dialog_fixture.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMonitor = 107;
constexpr int kPlotTemplate = 170;
constexpr int kPlotButton = 1160;
constexpr int kCanvas = 1200;
constexpr int kTenMinutes = 1201;
constexpr int kOneHour = 1202;
constexpr int kEverything = 1203;
constexpr int kFullRange = 1204;
constexpr ui::Colour kFrameColour{150, 150, 150};

// The answer for values v, v + 1, ... v + 7 (two hexadecimal characters each).
std::string AnswerFor(int v) {
    std::string line;
    for (int i = 0; i < 8; ++i) {
        char field[4];
        std::snprintf(field, sizeof field, "%02X ", (v + i) & 0xFF);
        line += field;
    }
    return line;
}

// One lane as the canvas shows it: its frame (top and bottom edges), its scale (the numbers
// at its left edge, level with its top and bottom) and its curve's runs.
struct DrawnLane {
    float top = 0, bottom = 0, left = 0, right = 0;
    int low = -1, high = -1;
    std::vector<std::vector<ui::Point>> runs;
    std::vector<std::string> texts;  // labels of the lane's colour: the current value
};

std::vector<DrawnLane> LanesOf(const ui::Drawing& d) {
    std::vector<DrawnLane> lanes;
    for (const ui::Polyline& line : d.lines) {
        if (!(line.colour == kFrameColour) || line.points.size() != 5) continue;
        DrawnLane lane;
        lane.top = line.points[0].y;
        lane.bottom = line.points[2].y;
        lane.left = line.points[0].x;
        lane.right = line.points[1].x;
        lanes.push_back(lane);
    }
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        for (const ui::Polyline& line : d.lines)
            if (line.colour == plot::LaneColour(i)) lanes[i].runs.push_back(line.points);
        for (const ui::Label& label : d.labels) {
            if (label.colour == plot::LaneColour(i)) lanes[i].texts.push_back(label.text);
            if (label.align != ui::TextAlign::kRight || label.at.x >= lanes[i].left) continue;
            if (std::abs(label.at.y - lanes[i].bottom) < 0.01f)
                lanes[i].low = std::stoi(label.text);
            if (std::abs(label.at.y - (lanes[i].top + 5)) < 0.01f)
                lanes[i].high = std::stoi(label.text);
        }
    }
    return lanes;
}

float ValueAt(const DrawnLane& lane, const ui::Point& p) {
    return static_cast<float>(lane.low) + static_cast<float>(lane.high - lane.low) *
                                              (lane.bottom - p.y) / (lane.bottom - lane.top);
}

bool HasText(const ui::Drawing& d, const std::string& text) {
    for (const ui::Label& label : d.labels)
        if (label.text == text) return true;
    return false;
}

class MonitorPlot : public testing_support::DialogTest {
protected:
    MonitorPlot() {
        before_ = fs::current_path();
        if (scratch_.empty()) ADD_FAILURE() << "no scratch directory";
        fs::current_path(scratch_);  // recording writes Mlog.txt here
        monitor_ = open(kMonitor, commands::MonitorDialog);
    }
    ~MonitorPlot() override { fs::current_path(before_); }

    ui::headless::HeadlessDialog* plot_window() {
        for (ui::WindowId id = 1; id < 64; ++id) {
            ui::headless::HeadlessDialog* d = host.dialog(id);
            if (d && !d->ended() && d->template_id() == kPlotTemplate) return d;
        }
        return nullptr;
    }
    ui::headless::HeadlessDialog& open_plot() {
        host.click(monitor_, kPlotButton);
        ui::headless::HeadlessDialog* d = plot_window();
        if (!d) {
            ADD_FAILURE() << "no plot window";
            std::abort();
        }
        return *d;
    }
    const ui::headless::ControlState& canvas() { return *plot_window()->control(kCanvas); }
    // While recording: one timer period, the clock answers with values from `v`.
    void recorded_sample(int v) {
        host.advance(1000);
        link.deliver_line(AnswerFor(v));
    }

    fs::path before_;
    testing_support::ScratchDir scratch_dir_{"zelmon-plot-"};
    const fs::path& scratch_ = scratch_dir_.path();
    ui::WindowId monitor_ = ui::kNoWindow;
};

TEST_F(MonitorPlot, PlotSitsBesideReadRecordAndReturnAndOpensOneWindowThatGoesWithTheMonitor) {
    // Every control of the monitor is there as it was, and "Plot" beside "Record".
    const ui::DialogTemplate* tpl = resources::tables().find(kMonitor);
    ASSERT_NE(tpl, nullptr);
    std::vector<std::pair<int, std::string>> numbered;
    for (const ui::ControlTemplate& c : tpl->controls)
        if (c.id >= 0) numbered.emplace_back(c.id, c.text);
    const std::vector<std::pair<int, std::string>> expected = {
        {1001, ""},
        {1002, ""},
        {1003, ""},
        {1004, ""},
        {1005, ""},
        {1006, ""},
        {1007, ""},
        {1008, ""},
        {1, "Read"},
        {1150, ""},
        {1151, "1"},
        {3, "Record"},
        {kPlotButton, "Plot"},
        {2, "Return"},
        {1152, ""},
    };
    EXPECT_EQ(numbered, expected);

    ui::headless::HeadlessDialog& plot = open_plot();
    EXPECT_EQ(plot.owner(), monitor_);
    EXPECT_TRUE(plot.checked(kTenMinutes));
    ui::WindowId first = plot.id();
    host.click(monitor_, kPlotButton);  // already open: no second window
    EXPECT_EQ(plot_window()->id(), first);

    host.press_close_box(first);  // the plot alone closes; the monitor stays
    EXPECT_EQ(plot_window(), nullptr);
    EXPECT_TRUE(host.window_exists(monitor_));
    ui::WindowId second = open_plot().id();
    EXPECT_NE(second, first);

    click(2);  // Return: the monitor ends, and its plot with it
    EXPECT_FALSE(host.window_exists(monitor_));
    EXPECT_FALSE(host.window_exists(second));
}

TEST_F(MonitorPlot, EveryAcceptedAnswerFromReadOrRecordingIsOnePointDrawnOnce) {
    open_plot();
    unsigned draws = canvas().draw_count;  // the empty lanes at opening
    EXPECT_GE(draws, 1u);
    EXPECT_TRUE(HasText(canvas().drawing, "Frequency adj. voltage on Pin 6"));

    link.deliver_line(AnswerFor(0x10));  // the answer to the opening "M"
    // Appended rather than `"?" + ...`: GCC 12 warns falsely (-Wstringop-overflow) on that
    // shape when optimising.
    for (const std::string& ignored :
         {AnswerFor(0x20).substr(0, 23), std::string("?").append(AnswerFor(0x20))})
        link.deliver_line(ignored);
    click(1);  // Read
    link.deliver_line(AnswerFor(0x30));
    click(3);  // Record
    for (int v : {0x40, 0x50, 0x60}) recorded_sample(v);
    EXPECT_EQ(commands::MonitorPlotSamples(*plot_window()).size(), 5u);
    EXPECT_EQ(canvas().draw_count, draws + 5);

    // Asked but unanswered: the time passes and nothing is drawn.
    host.advance(5000);
    EXPECT_EQ(canvas().draw_count, draws + 5);

    std::vector<DrawnLane> lanes = LanesOf(canvas().drawing);
    ASSERT_EQ(lanes.size(), 8u);
    const std::vector<int> firsts = {0x10, 0x30, 0x40, 0x50, 0x60};
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE("lane " + std::to_string(i));
        ASSERT_EQ(lanes[i].runs.size(), 1u);
        const std::vector<ui::Point>& run = lanes[i].runs[0];
        ASSERT_EQ(run.size(), firsts.size());
        for (std::size_t k = 0; k < run.size(); ++k) {
            EXPECT_NEAR(ValueAt(lanes[i], run[k]), firsts[k] + static_cast<int>(i), 0.01);
            EXPECT_GE(run[k].x, lanes[i].left);
            EXPECT_LE(run[k].x, lanes[i].right);
        }
        // Equal steps of time are equal steps across the lane.
        EXPECT_NEAR(run[1].x, run[0].x, 1e-3);
        EXPECT_NEAR(run[3].x - run[2].x, run[4].x - run[3].x, 1e-3);
        EXPECT_EQ(lanes[i].texts, std::vector<std::string>{std::to_string(0x60 + i)});
    }
}

TEST_F(MonitorPlot, TheSpanChoosesTheSamplesAndTheAxisIsInLocalTime) {
    open_plot();
    click(3);
    const int total = 11 * 60;  // eleven minutes, one a second
    for (int n = 0; n < total; ++n) recorded_sample(n % 200);
    ui::headless::HeadlessDialog* plot = plot_window();
    struct Case {
        int control;
        std::size_t points;
    } const cases[] = {
        {kTenMinutes, 601},  // the last ten minutes, both ends included
        {kOneHour, total},
        {kEverything, total},
        {kTenMinutes, 601},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        unsigned draws = canvas().draw_count;
        host.click(plot->id(), c.control);
        EXPECT_TRUE(plot->checked(c.control));
        EXPECT_EQ(canvas().draw_count, draws + 1);
        std::vector<DrawnLane> lanes = LanesOf(canvas().drawing);
        ASSERT_EQ(lanes.size(), 8u);
        ASSERT_EQ(lanes[0].runs.size(), 1u);
        EXPECT_EQ(lanes[0].runs[0].size(), c.points);
        // The newest sample sits at the right edge.
        EXPECT_NEAR(lanes[0].runs[0].back().x, lanes[0].right, 1e-3);
        EXPECT_NEAR(ValueAt(lanes[0], lanes[0].runs[0].back()), (total - 1) % 200, 0.01);
    }
    EXPECT_TRUE(HasText(canvas().drawing, "Local time"));
    const std::regex clock_text("[0-2][0-9]:[0-5][0-9]");
    int ticks = 0;
    for (const ui::Label& label : canvas().drawing.labels)
        if (std::regex_match(label.text, clock_text)) ++ticks;
    EXPECT_GE(ticks, 3);  // ten minutes in steps of two
}

TEST_F(MonitorPlot, MissingSamplesCutTheCurveInsteadOfBeingBridged) {
    open_plot();
    click(3);
    for (int n = 0; n < 5; ++n) recorded_sample(100);
    host.advance(30000);  // thirty asks without an answer
    for (int n = 0; n < 5; ++n) recorded_sample(200);
    std::vector<DrawnLane> lanes = LanesOf(canvas().drawing);
    ASSERT_EQ(lanes.size(), 8u);
    ASSERT_EQ(lanes[0].runs.size(), 2u);
    EXPECT_EQ(lanes[0].runs[0].size(), 5u);
    EXPECT_EQ(lanes[0].runs[1].size(), 5u);
    EXPECT_NEAR(ValueAt(lanes[0], lanes[0].runs[0].back()), 100, 0.01);
    EXPECT_NEAR(ValueAt(lanes[0], lanes[0].runs[1].front()), 200, 0.01);
}

TEST_F(MonitorPlot, EachLaneIsScaledToWhatItShowsAndFullRangeGoesBackToZeroTo255) {
    ui::headless::HeadlessDialog& plot = open_plot();
    EXPECT_FALSE(plot.checked(kFullRange));
    click(3);
    for (int v = 100; v <= 104; ++v) recorded_sample(v);  // lane i moves from 100 + i to 104 + i
    struct Case {
        bool tick;  // click "Full range" first
        bool full;
    } const cases[] = {{false, false}, {true, true}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.full ? "full range" : "scaled");
        unsigned draws = canvas().draw_count;
        if (c.tick) {
            host.click(plot.id(), kFullRange);
            EXPECT_EQ(canvas().draw_count, draws + 1);
        }
        EXPECT_EQ(plot.checked(kFullRange), c.full);
        std::vector<DrawnLane> lanes = LanesOf(canvas().drawing);
        ASSERT_EQ(lanes.size(), 8u);
        for (int i = 0; i < 8; ++i) {
            const DrawnLane& lane = lanes[static_cast<std::size_t>(i)];
            EXPECT_EQ(lane.low, c.full ? 0 : 98 + i);
            EXPECT_EQ(lane.high, c.full ? 255 : 106 + i);
            ASSERT_EQ(lane.runs.size(), 1u);
            EXPECT_NEAR(ValueAt(lane, lane.runs[0].front()), 100 + i, 0.01);
            EXPECT_NEAR(ValueAt(lane, lane.runs[0].back()), 104 + i, 0.01);
        }
        // Scaled, the move of four counts spans half the lane's height.
        const std::vector<ui::Point>& run = lanes[0].runs[0];
        float moved = (run.front().y - run.back().y) / (lanes[0].bottom - lanes[0].top);
        EXPECT_NEAR(moved, c.full ? 4.0f / 255 : 0.5f, 1e-3);
    }
}

}  // namespace
