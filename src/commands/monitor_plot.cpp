// The plot window of the monitor: its samples with their times, the span choice, and the one
// drawing per sample. The lanes themselves are laid out by plot/lanes.
#include "commands/monitor_plot.h"

#include <chrono>

#include "exchange/command_pattern.h"

namespace commands {

using namespace exchange;  // the command-and-answer pattern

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

// Kept by the plot window while it is open.
struct PlotState {
    std::vector<plot::Sample> samples;  // since the window opened
    double span_s = 600;                // 0: everything
    bool full_range = false;            // every lane from 0 to 255, not scaled to its values
    // A sample's time is the wall clock when the window opened moved on by the host's steady
    // clock: it never runs backwards when the machine's clock is set.
    double opened_at = 0;
    unsigned long long opened_ms = 0;
};

double WallClockSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void Redraw(ui::Dialog& d) {
    const PlotState& s = d.state<PlotState>();
    plot::View view;
    view.width = kCanvasWidth;
    view.height = kCanvasHeight;
    view.span_s = s.span_s;
    view.axis = plot::TimeAxis::kLocalTime;
    view.full_range = s.full_range;
    d.draw(kCanvas, plot::ToDrawing(plot::LayOut(s.samples, view)));
}

void ChooseSpan(ui::Dialog& d, int control, double span_s) {
    for (int c : {kTenMinutes, kOneHour, kEverything}) d.set_checked(c, c == control);
    d.state<PlotState>().span_s = span_s;
    Redraw(d);
}

}  // namespace

bool MonitorPlotDialog(ui::Dialog& d, const ui::Message& m) {
    PlotState& s = d.state<PlotState>();
    switch (m.id) {
        case ui::kInitDialog:
            s.opened_at = WallClockSeconds();
            s.opened_ms = d.host().now_ms();
            ChooseSpan(d, kTenMinutes, 600);
            return true;
        case kPlotSampleAdded: {
            if (m.text.size() != plot::kLaneCount) return true;
            plot::Sample sample{};
            sample.t = s.opened_at + static_cast<double>(m.wparam - s.opened_ms) / 1000.0;
            for (std::size_t i = 0; i < plot::kLaneCount; ++i)
                sample.values[i] = static_cast<unsigned char>(m.text[i]);
            s.samples.push_back(sample);
            Redraw(d);
            return true;
        }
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
                    d.end(0);
                    return true;
                default:
                    return false;
            }
        case ui::kDestroy:  // the monitor dialog has ended
            return true;
        default:
            return false;
    }
}

ui::WindowId OpenMonitorPlot(ui::Dialog& monitor, ui::WindowId open) {
    if (open != ui::kNoWindow && monitor.host().window_exists(open)) return open;
    return monitor.host().open_modeless(kPlotTemplate, MonitorPlotDialog, monitor.id());
}

void PlotMonitorSample(ui::Host& host, ui::WindowId plot,
                       const std::array<int, plot::kLaneCount>& values) {
    if (plot == ui::kNoWindow) return;
    std::string bytes;
    for (int v : values) bytes.push_back(static_cast<char>(v & 0xff));
    host.post(plot, ui::Message{kPlotSampleAdded, static_cast<std::uintptr_t>(host.now_ms()), 0,
                                std::move(bytes)});
}

const std::vector<plot::Sample>& MonitorPlotSamples(ui::Dialog& plot) {
    return plot.state<PlotState>().samples;
}

}  // namespace commands
