// The picture of the monitor's eight quantities over time: one lane per quantity, each with
// its label, its scale (the values shown, with a margin, or the full range 0 to 255), the
// current value and its curve, above a shared time axis. Pure layout from samples to coordinates
// (dialog units); painting it is left to the window layer (to_drawing) and to the SVG writer
// (svg_writer.h).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "ui/drawing.h"

namespace plot {

inline constexpr std::size_t kLaneCount = 8;
inline constexpr int kValueMax = 255;
// A step between samples counts as missing samples when it is kGapFactor times the usual
// step, and at least kMinGap seconds: the curve is cut there.
inline constexpr double kGapFactor = 3;
inline constexpr double kMinGap = 5;
// A lane scaled to its values spans them with this margin at least, each side.
inline constexpr int kScaleMargin = 2;

// The quantities of the monitor answer, in the answer's order.
extern const std::array<const char*, kLaneCount> kLaneLabels;

struct Sample {
    double t = 0;  // seconds: since the epoch (local-time axis) or since the first sample
    std::array<int, kLaneCount> values{};
    bool new_run = false;  // the first sample of a new recording: the curve starts afresh
};

enum class TimeAxis {
    kLocalTime,         // t is seconds since the epoch, labelled in the machine's local time
    kSecondsFromStart,  // t is seconds, labelled as it is
};

struct View {
    float width = 408;   // dialog units
    float height = 290;  // dialog units
    double span_s = 0;   // the time shown, ending at the last sample; 0 for everything
    TimeAxis axis = TimeAxis::kLocalTime;
    // Each lane from 0 to 255 instead of scaled to the values it shows.
    bool full_range = false;
    // The samples' new_run flags mark every break of the curve already (a thinned recording,
    // thinning.h): no missing samples are looked for.
    bool breaks_marked = false;
};

struct Lane {
    std::string label;
    float left = 0, right = 0;  // the curve's area
    float top = 0, bottom = 0;  // y of `high` and of `low`
    // The scale: the lowest and highest value shown in the span with a margin of a tenth of
    // their difference, at least kScaleMargin; the tenth stops at 0 and 255, the narrow
    // margin goes past them (a curve at 0 is drawn off the frame). Or 0 and 255.
    int low = 0, high = kValueMax;
    std::optional<int> current;  // the last sample's value, none before the first
    // The curve as runs of points: a run ends where samples are missing (the recording paused,
    // the port was lost). A run of one sample is a short dash so that it stays visible.
    std::vector<std::vector<ui::Point>> runs;
};

struct Tick {
    float x = 0;
    std::string text;
};

struct Picture {
    float width = 0, height = 0;
    std::vector<Lane> lanes;
    std::vector<Tick> ticks;  // on the time axis, below the lanes
    float axis_y = 0;         // baseline of the tick labels
    std::string axis_title;
    double t0 = 0, t1 = 0;  // the times at the lanes' left and right edges
};

// Lays the samples (in time order) out in `view`. Only samples inside the span are drawn,
// and each lane is scaled to them (unless `view.full_range`); when there are more than the
// lane has room for, each slice of the width keeps its lowest and highest value, so the
// curve keeps its shape at a bounded cost.
Picture LayOut(const std::vector<Sample>& samples, const View& view);

// The colour of lane `i`'s curve and current value.
ui::Colour LaneColour(std::size_t i);

// The picture for a canvas of the window layer.
ui::Drawing ToDrawing(const Picture& picture);

// "HH:MM" or "HH:MM:SS" (when `with_seconds`) of an epoch time in the machine's local time.
std::string LocalClockText(double t, bool with_seconds);

}  // namespace plot
