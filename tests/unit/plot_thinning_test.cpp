// The plot's thinning of long recordings and the lanes' scale: a recording of any length and
// any number of recordings is kept in a bounded number of samples that still holds its
// spikes, in the order they came, and its breaks; each lane is scaled to the values it shows,
// with a margin, or drawn from 0 to 255.
#include <gtest/gtest.h>

#include <algorithm>

#include "plot/lanes.h"
#include "plot/thinning.h"

namespace {

plot::Sample Flat(double t, int value, bool new_run = false) {
    plot::Sample s;
    s.t = t;
    s.values.fill(value);
    s.new_run = new_run;
    return s;
}

plot::Picture LayOutKept(const plot::SampleThinner& thinner, bool full_range = false) {
    plot::SampleThinner::Kept kept = thinner.kept();
    plot::View view;
    view.axis = plot::TimeAxis::kSecondsFromStart;
    view.breaks_marked = kept.breaks_marked;
    view.full_range = full_range;
    return plot::LayOut(kept.samples, view);
}

std::size_t PointsOf(const plot::Lane& lane) {
    std::size_t n = 0;
    for (const auto& run : lane.runs) n += run.size();
    return n;
}

TEST(PlotThinning, AFewSamplesAreKeptAsTheyAre) {
    plot::SampleThinner thinner(64);
    std::vector<plot::Sample> given;
    for (int n = 0; n < 64; ++n) given.push_back(Flat(n, n, n == 30));
    for (const plot::Sample& s : given) thinner.add(s);
    plot::SampleThinner::Kept kept = thinner.kept();
    EXPECT_FALSE(kept.breaks_marked);
    ASSERT_EQ(kept.samples.size(), given.size());
    for (std::size_t i = 0; i < given.size(); ++i) {
        EXPECT_EQ(kept.samples[i].t, given[i].t);
        EXPECT_EQ(kept.samples[i].values, given[i].values);
        EXPECT_EQ(kept.samples[i].new_run, given[i].new_run);
    }
}

// A million recordings of one sample each, as a file of lines that each start again at
// sample 0 gives: what is kept, and the picture's runs and points, stay bounded by the
// slices, and a one-sample spike and dip survive in their lane.
TEST(PlotThinning, AMillionOneSampleRecordingsStayBoundedAndKeepTheirSpikes) {
    constexpr std::size_t kSlices = 512;
    plot::SampleThinner thinner(kSlices);
    for (int n = 0; n < 1000000; ++n) {
        plot::Sample s = Flat(n, 100, n > 0);
        if (n == 543210) s.values[2] = 250;
        if (n == 876543) s.values[2] = 3;
        thinner.add(s);
    }
    EXPECT_EQ(thinner.added(), 1000000u);
    plot::SampleThinner::Kept kept = thinner.kept();
    EXPECT_TRUE(kept.breaks_marked);
    EXPECT_LE(kept.samples.size(), 4 * kSlices);
    EXPECT_EQ(kept.samples.front().t, 0);
    EXPECT_EQ(kept.samples.back().t, 999999);
    auto has = [&](int value) {
        return std::any_of(kept.samples.begin(), kept.samples.end(),
                           [&](const plot::Sample& s) { return s.values[2] == value; });
    };
    EXPECT_TRUE(has(250));
    EXPECT_TRUE(has(3));

    plot::Picture p = LayOutKept(thinner, true);
    for (const plot::Lane& lane : p.lanes) {
        // A slice with breaks inside is cut once, before its last sample; a lone sample's
        // dash is two points.
        EXPECT_LE(lane.runs.size(), 2 * kSlices);
        EXPECT_LE(PointsOf(lane), 4 * kSlices + 2 * kSlices);
    }
    auto value = [&](const plot::Lane& lane, const ui::Point& pt) {
        return 255.0f * (lane.bottom - pt.y) / (lane.bottom - lane.top);
    };
    float highest = 0, lowest = 255;
    for (const auto& run : p.lanes[2].runs)
        for (const ui::Point& pt : run) {
            highest = std::max(highest, value(p.lanes[2], pt));
            lowest = std::min(lowest, value(p.lanes[2], pt));
        }
    EXPECT_NEAR(highest, 250, 0.01);
    EXPECT_NEAR(lowest, 3, 0.01);
}

TEST(PlotThinning, SpikesKeepTheirOrderAndBreaksStayBreaks) {
    // A rise then a fall inside one stretch: the peak is kept before the dip.
    plot::SampleThinner order(16);
    for (int n = 0; n < 100000; ++n) {
        plot::Sample s = Flat(n, 100);
        if (n == 40000) s.values[0] = 200;
        if (n == 40001) s.values[0] = 10;
        order.add(s);
    }
    std::vector<plot::Sample> kept = order.kept().samples;
    auto at = [&](int value) {
        return std::find_if(kept.begin(), kept.end(),
                            [&](const plot::Sample& s) { return s.values[0] == value; }) -
               kept.begin();
    };
    EXPECT_LT(at(200), at(10));

    struct Case {
        const char* what;
        double gap_s;  // after sample 100000
        bool new_recording;
        std::size_t runs;
    } const cases[] = {
        {"one recording, one second apart", 1, false, 1},
        {"ten minutes missing", 600, false, 2},
        {"a new recording right after", 1, true, 2},
    };
    for (const Case& c : cases) {
        plot::SampleThinner thinner(256);
        for (int n = 0; n < 200000; ++n) {
            double t = n < 100000 ? n : n - 1 + c.gap_s;
            thinner.add(Flat(t, 50 + n % 7, c.new_recording && n == 100000));
        }
        plot::Picture p = LayOutKept(thinner);
        EXPECT_EQ(p.lanes[0].runs.size(), c.runs) << c.what;
    }
}

TEST(PlotLanes, EachLaneIsScaledToTheValuesInItsSpanWithAMarginOrToTheFullRange) {
    struct Case {
        const char* what;
        int first, last;  // lane 0 goes from `first` to `last` in the span
        bool full_range;
        int low, high;
    } const cases[] = {
        {"a flat line: two counts each side", 100, 100, false, 98, 102},
        {"a small move", 100, 104, false, 98, 106},
        {"a wide move: a tenth of it each side", 60, 160, false, 50, 170},
        {"at zero: two counts past it", 0, 3, false, -2, 5},
        {"at the top: two counts past it", 250, 255, false, 248, 257},
        {"a wide move near both ends: the tenth stops at 0 and 255", 10, 250, false, 0, 255},
        {"a wide move from 1: one count past 0", 1, 160, false, -1, 176},
        {"full range", 100, 104, true, 0, 255},
    };
    for (const Case& c : cases) {
        std::vector<plot::Sample> samples;
        // An hour before the span, far from the values shown: it scales nothing.
        samples.push_back(Flat(0, 0));
        samples.push_back(Flat(1, 255));
        for (int n = 0; n <= 600; ++n)
            samples.push_back(Flat(3600 + n, c.first + (c.last - c.first) * n / 600));
        plot::View view;
        view.span_s = 600;
        view.full_range = c.full_range;
        plot::Picture p = plot::LayOut(samples, view);
        const plot::Lane& lane = p.lanes[0];
        EXPECT_EQ(lane.low, c.low) << c.what;
        EXPECT_EQ(lane.high, c.high) << c.what;
        // The curve is drawn on that scale: its ends sit where their values are.
        ASSERT_EQ(lane.runs.size(), 1u) << c.what;
        auto y_of = [&](int v) {
            return lane.bottom - static_cast<float>(v - lane.low) /
                                     static_cast<float>(lane.high - lane.low) *
                                     (lane.bottom - lane.top);
        };
        EXPECT_NEAR(lane.runs[0].front().y, y_of(c.first), 1e-3) << c.what;
        EXPECT_NEAR(lane.runs[0].back().y, y_of(c.last), 1e-3) << c.what;
        // The numbers at the lane's left edge are the scale.
        ui::Drawing d = plot::ToDrawing(p);
        std::vector<std::string> left;
        for (const ui::Label& label : d.labels)
            if (label.align == ui::TextAlign::kRight && label.at.x < lane.left &&
                label.at.y > lane.top - 1 && label.at.y <= lane.bottom)
                left.push_back(label.text);
        EXPECT_EQ(left, (std::vector<std::string>{std::to_string(c.high), std::to_string(c.low)}))
            << c.what;
    }
}

}  // namespace
