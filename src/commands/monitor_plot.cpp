// The plot window of the monitor: its samples with their times, the span choice, and the one
// drawing per sample. The lanes themselves are laid out by plot/lanes.
#include "commands/monitor_plot.h"

#include <chrono>

#include "commands/command_pattern.h"

namespace commands {

namespace {

enum PlotControl {
    kCanvas = 1200,
    kTenMinutes = 1201,
    kOneHour = 1202,
    kEverything = 1203,
    kFullRange = 1204,
};

constexpr int kPlotTemplate = 170;
constexpr float kCanvasWidth = 408;  // the canvas's size in the template
constexpr float kCanvasHeight = 290;

struct PlotState {
    ui::WindowId window = ui::kNoWindow;
    std::vector<plot::Sample> samples;  // since the window opened
    double span_s = 600;                // 0: everything
    bool full_range = false;            // every lane from 0 to 255, not scaled to its values
    // A sample's time is the wall clock when the window opened moved on by the host's steady
    // clock: it never runs backwards when the machine's clock is set.
    double opened_at = 0;
    unsigned long long opened_ms = 0;
};

PlotState plt_state;

double WallClockSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void Redraw(ui::Dialog& d) {
    plot::View view;
    view.width = kCanvasWidth;
    view.height = kCanvasHeight;
    view.span_s = plt_state.span_s;
    view.axis = plot::TimeAxis::kLocalTime;
    view.full_range = plt_state.full_range;
    d.draw(kCanvas, plot::ToDrawing(plot::LayOut(plt_state.samples, view)));
}

void ChooseSpan(ui::Dialog& d, int control, double span_s) {
    for (int c : {kTenMinutes, kOneHour, kEverything}) d.set_checked(c, c == control);
    plt_state.span_s = span_s;
    Redraw(d);
}

}  // namespace

bool MonitorPlotDialog(ui::Dialog& d, const ui::Message& m) {
    PlotState& s = plt_state;
    switch (m.id) {
        case ui::kInitDialog:
            s = PlotState{};
            s.window = d.id();
            s.opened_at = WallClockSeconds();
            s.opened_ms = d.host().now_ms();
            ChooseSpan(d, kTenMinutes, 600);
            return true;
        case kPlotSampleAdded:
            Redraw(d);
            return true;
        case ui::kCommand:
            switch (CommandOf(m)) {
                case kTenMinutes:
                    ChooseSpan(d, kTenMinutes, 600);
                    return true;
                case kOneHour:
                    ChooseSpan(d, kOneHour, 3600);
                    return true;
                case kEverything:
                    ChooseSpan(d, kEverything, 0);
                    return true;
                case kFullRange:
                    s.full_range = d.checked(kFullRange);
                    Redraw(d);
                    return true;
                case ui::kIdCancel:  // "Close", the close box and Escape
                    s = PlotState{};
                    d.end(0);
                    return true;
                default:
                    return false;
            }
        case ui::kDestroy:  // the monitor dialog has ended
            s = PlotState{};
            return true;
        default:
            return false;
    }
}

void OpenMonitorPlot(ui::Dialog& monitor) {
    if (plt_state.window != ui::kNoWindow) return;
    monitor.host().open_modeless(kPlotTemplate, MonitorPlotDialog, monitor.id());
}

void PlotMonitorSample(ui::Host& host, const std::array<int, plot::kLaneCount>& values) {
    PlotState& s = plt_state;
    if (s.window == ui::kNoWindow) return;
    double t = s.opened_at + static_cast<double>(host.now_ms() - s.opened_ms) / 1000.0;
    s.samples.push_back(plot::Sample{t, values});
    host.post(s.window, ui::Message{kPlotSampleAdded, 0, 0, {}});
}

const std::vector<plot::Sample>& MonitorPlotSamples() { return plt_state.samples; }

void ResetMonitorPlot() { plt_state = PlotState{}; }

}  // namespace commands
