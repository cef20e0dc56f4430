// Layout of the eight lanes: geometry, the time range and its ticks, the runs of each curve.
#include "plot/lanes.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "numbers/exact_rounding.h"

namespace plot {

const std::array<const char*, kLaneCount> kLaneLabels = {
    "Frequency adj. voltage on Pin 6", "PCB temperature",
    "Peak voltage of the Rb signal",   "DC voltage of the photocell",
    "Varactor control voltage",        "Rb lamp heating current",
    "Rb cell heating current",         "Reserved",
};

namespace {

// Margins in dialog units: the range labels left of the lanes, the current values right of
// them, the tick labels and the axis title below.
constexpr float kLeft = 26;
constexpr float kRight = 28;
constexpr float kTop = 1;
constexpr float kAxisBand = 22;
constexpr float kLabelBand = 10;  // each lane's label above its curve
constexpr float kLaneGap = 2;
constexpr float kDash = 0.6f;  // half the width of a lone sample's dash
// The shortest time range the lanes stretch over, so that a few samples do not fill them.
constexpr double kMinRange = 10;
constexpr int kMaxTicks = 7;

constexpr ui::Colour kFrame{150, 150, 150};
constexpr ui::Colour kGrid{225, 225, 225};
constexpr ui::Colour kText{0, 0, 0};
constexpr std::array<ui::Colour, kLaneCount> kCurve = {{
    {0, 0, 170},
    {170, 0, 0},
    {0, 120, 0},
    {140, 0, 140},
    {0, 115, 140},
    {190, 90, 0},
    {100, 65, 20},
    {90, 90, 90},
}};

// Tick steps in seconds; each divides a day, so local-time ticks fall on whole minutes,
// hours and midnights.
constexpr double kSteps[] = {1,   2,   5,    10,   15,   30,    60,    120,   300,
                             600, 900, 1800, 3600, 7200, 10800, 21600, 43200, 86400};

std::tm LocalTime(double t) {
    std::time_t whole = static_cast<std::time_t>(numbers::Floor(t));
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &whole);
#else
    localtime_r(&whole, &tm);
#endif
    return tm;
}

double ChooseStep(double range) {
    for (double step : kSteps)
        if (range / step <= kMaxTicks) return step;
    // Beyond a week: whole days.
    return 86400 * numbers::Ceil(range / 86400 / kMaxTicks);
}

// The first tick at or after t0: a multiple of `step` in local time of day, or of seconds.
double FirstTick(double t0, double step, TimeAxis axis) {
    if (axis == TimeAxis::kSecondsFromStart) return numbers::Ceil(t0 / step) * step;
    std::tm tm = LocalTime(t0);
    double into_day =
        tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + (t0 - numbers::Floor(t0));
    double rest = numbers::Fmod(into_day, std::min(step, 86400.0));
    return rest == 0 ? t0 : t0 + (std::min(step, 86400.0) - rest);
}

std::string TickText(double t, double step, TimeAxis axis) {
    char text[32];
    if (axis == TimeAxis::kSecondsFromStart) {
        std::snprintf(text, sizeof text, "%.0f", t);
        return text;
    }
    std::tm tm = LocalTime(t);
    if (tm.tm_hour == 0 && tm.tm_min == 0 && tm.tm_sec == 0 && step >= 3600) {
        std::snprintf(text, sizeof text, "%02d-%02d", tm.tm_mon + 1, tm.tm_mday);
        return text;
    }
    return LocalClockText(t, step < 60);
}

double UsualStep(const std::vector<Sample>& samples, std::size_t first, std::size_t end) {
    // The median of the last steps: robust against the gaps it is used to find.
    std::vector<double> steps;
    std::size_t from = end - first > 1001 ? end - 1001 : first;
    for (std::size_t i = from + 1; i < end; ++i) steps.push_back(samples[i].t - samples[i - 1].t);
    if (steps.empty()) return 1;
    std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
    return steps[steps.size() / 2];
}

// The x of a time, from the lanes' left edge at t0 to their right edge at t1.
struct TimeToX {
    double t0, t1;
    float left, right;
    float operator()(double t) const {
        return static_cast<float>(left + (t - t0) / (t1 - t0) * (right - left));
    }
};

// The eight lanes stacked in the view, each with its label and the last sample's value.
void FrameLanes(Picture& p, const std::vector<Sample>& samples, const View& view, float left,
                float right) {
    const float lane_h = (view.height - kTop - kAxisBand) / kLaneCount;
    for (std::size_t i = 0; i < kLaneCount; ++i) {
        Lane lane;
        lane.label = kLaneLabels[i];
        lane.left = left;
        lane.right = right;
        float lane_top = kTop + lane_h * static_cast<float>(i);
        lane.top = lane_top + kLabelBand;
        lane.bottom = lane_top + lane_h - kLaneGap;
        if (!samples.empty()) lane.current = samples.back().values[i];
        p.lanes.push_back(std::move(lane));
    }
}

// The time range: the span up to the last sample, or everything.
void SetTimeRange(Picture& p, const std::vector<Sample>& samples, const View& view) {
    p.t1 = samples.back().t;
    p.t0 = view.span_s > 0 ? p.t1 - view.span_s : samples.front().t;
    if (p.t1 - p.t0 < kMinRange) p.t1 = p.t0 + kMinRange;
}

void AddTicks(Picture& p, const View& view, const TimeToX& x_of) {
    double step = ChooseStep(p.t1 - p.t0);
    for (double t = FirstTick(p.t0, step, view.axis); t <= p.t1 + 1e-9; t += step)
        p.ticks.push_back(Tick{x_of(t), TickText(t, step, view.axis)});
}

// The samples [first, end) cut into runs [begin, end) where samples are missing.
using Runs = std::vector<std::pair<std::size_t, std::size_t>>;
Runs CutIntoRuns(const std::vector<Sample>& samples, std::size_t first, std::size_t end,
                 const View& view) {
    double gap = std::max(kMinGap, kGapFactor * UsualStep(samples, first, end));
    Runs runs;
    for (std::size_t i = first; i < end; ++i) {
        if (runs.empty() || samples[i].new_run ||
            (!view.breaks_marked && samples[i].t - samples[i - 1].t > gap))
            runs.push_back({i, i});
        runs.back().second = i + 1;
    }
    return runs;
}

// Each lane scaled to the values of the samples [first, end); with none, the full range.
void ScaleLanes(Picture& p, const std::vector<Sample>& samples, std::size_t first,
                std::size_t end) {
    for (std::size_t lane_index = 0; lane_index < kLaneCount; ++lane_index) {
        int lowest = kValueMax, highest = 0;
        for (std::size_t i = first; i < end; ++i) {
            int v = std::clamp(samples[i].values[lane_index], 0, kValueMax);
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
        if (first == end) continue;  // nothing in the span: the full range
        const int margin = std::max(kScaleMargin, (highest - lowest + 9) / 10);
        // The wider margin stops at 0 and 255; past them only the narrow one, so that a
        // curve at either end stays off the lane's frame.
        p.lanes[lane_index].low = std::max(lowest - margin, std::min(0, lowest - kScaleMargin));
        p.lanes[lane_index].high =
            std::min(highest + margin, std::max(kValueMax, highest + kScaleMargin));
    }
}

// One run of a lane's curve as points: every sample, or, when `thin`, each slice of half a
// unit of width by its lowest and highest value in their order; a lone point becomes a dash.
std::vector<ui::Point> RunPoints(const std::vector<Sample>& samples, std::size_t lane_index,
                                 const Lane& lane, std::size_t begin, std::size_t stop, bool thin,
                                 const TimeToX& x_of) {
    const float low = static_cast<float>(lane.low);
    const float range = static_cast<float>(lane.high - lane.low);
    auto point = [&](std::size_t i) {
        float v = static_cast<float>(std::clamp(samples[i].values[lane_index], 0, kValueMax));
        return ui::Point{x_of(samples[i].t),
                         lane.bottom - (v - low) / range * (lane.bottom - lane.top)};
    };
    auto slice = [&](std::size_t k) {
        return static_cast<std::size_t>((x_of(samples[k].t) - x_of.left) * 2);
    };
    std::vector<ui::Point> run;
    if (!thin) {
        for (std::size_t i = begin; i < stop; ++i) run.push_back(point(i));
    } else {
        std::size_t i = begin;
        while (i < stop) {
            std::size_t s = slice(i), lowest = i, highest = i;
            for (; i < stop && slice(i) == s; ++i) {
                if (samples[i].values[lane_index] < samples[lowest].values[lane_index]) lowest = i;
                if (samples[i].values[lane_index] > samples[highest].values[lane_index])
                    highest = i;
            }
            run.push_back(point(std::min(lowest, highest)));
            if (lowest != highest) run.push_back(point(std::max(lowest, highest)));
        }
    }
    if (run.size() == 1) {
        ui::Point at = run[0];
        run = {{at.x - kDash, at.y}, {at.x + kDash, at.y}};
    }
    return run;
}

}  // namespace

ui::Colour LaneColour(std::size_t i) { return kCurve[i % kCurve.size()]; }

std::string LocalClockText(double t, bool with_seconds) {
    std::tm tm = LocalTime(t);
    char text[16];
    if (with_seconds) {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    } else {
        std::snprintf(text, sizeof text, "%02d:%02d", tm.tm_hour, tm.tm_min);
    }
    return text;
}

Picture LayOut(const std::vector<Sample>& samples, const View& view) {
    Picture p;
    p.width = view.width;
    p.height = view.height;
    p.axis_y = view.height - kAxisBand + 10;
    p.axis_title =
        view.axis == TimeAxis::kLocalTime ? "Local time" : "Seconds from the first sample";
    const float left = kLeft;
    const float right = view.width - kRight;
    FrameLanes(p, samples, view, left, right);
    if (samples.empty()) return p;

    SetTimeRange(p, samples, view);
    const TimeToX x_of{p.t0, p.t1, left, right};
    AddTicks(p, view, x_of);

    // The samples inside the range (a sample on its left edge is in, whatever the rounding of
    // the times).
    std::size_t first = static_cast<std::size_t>(
        std::lower_bound(samples.begin(), samples.end(), p.t0 - 1e-6,
                         [](const Sample& s, double t) { return s.t < t; }) -
        samples.begin());
    std::size_t end = samples.size();
    const Runs runs = CutIntoRuns(samples, first, end, view);
    if (!view.full_range) ScaleLanes(p, samples, first, end);
    // More samples than half-units of width: each slice keeps its lowest and highest value.
    const std::size_t slices = static_cast<std::size_t>(std::max(1.0f, (right - left) * 2));
    const bool thin = end - first > 2 * slices;
    for (std::size_t lane_index = 0; lane_index < kLaneCount; ++lane_index) {
        Lane& lane = p.lanes[lane_index];
        for (auto [begin, stop] : runs)
            lane.runs.push_back(RunPoints(samples, lane_index, lane, begin, stop, thin, x_of));
    }
    return p;
}

ui::Drawing ToDrawing(const Picture& p) {
    ui::Drawing d;
    if (!p.lanes.empty()) {
        float top = p.lanes.front().top;
        float bottom = p.lanes.back().bottom;
        for (const Tick& tick : p.ticks) {
            d.lines.push_back({kGrid, 1, {{tick.x, top}, {tick.x, bottom}}});
            d.labels.push_back({kText, {tick.x, p.axis_y}, ui::TextAlign::kCentre, tick.text});
        }
        d.labels.push_back(
            {kText, {p.lanes.front().left, p.height - 2}, ui::TextAlign::kLeft, p.axis_title});
    }
    for (std::size_t i = 0; i < p.lanes.size(); ++i) {
        const Lane& lane = p.lanes[i];
        d.lines.push_back({kFrame,
                           1,
                           {{lane.left, lane.top},
                            {lane.right, lane.top},
                            {lane.right, lane.bottom},
                            {lane.left, lane.bottom},
                            {lane.left, lane.top}}});
        d.labels.push_back({kText, {lane.left, lane.top - 2}, ui::TextAlign::kLeft, lane.label});
        d.labels.push_back({kText,
                            {lane.left - 2, lane.top + 5},
                            ui::TextAlign::kRight,
                            std::to_string(lane.high)});
        d.labels.push_back(
            {kText, {lane.left - 2, lane.bottom}, ui::TextAlign::kRight, std::to_string(lane.low)});
        d.labels.push_back({LaneColour(i),
                            {lane.right + 2, (lane.top + lane.bottom) / 2 + 3},
                            ui::TextAlign::kLeft,
                            lane.current ? std::to_string(*lane.current) : std::string("--")});
    }
    for (std::size_t i = 0; i < p.lanes.size(); ++i)
        for (const std::vector<ui::Point>& run : p.lanes[i].runs)
            d.lines.push_back({LaneColour(i), 1, run});
    return d;
}

}  // namespace plot
