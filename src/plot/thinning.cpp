// Thinning a recording into time slices that halve in number as it grows.
#include "plot/thinning.h"

#include <algorithm>

namespace plot {

namespace {

// Keeps a growing recording at a bounded size. add holds the samples as they are until they exceed
// the slice count, then sorts them into time slices of equal width; when a sample falls past the
// last slice, into_slice has halve double the width. kept turns each filled slice into at most
// four samples and marks the breaks, judged by the median of the recent steps. Samples must be
// added in time order.
constexpr std::size_t kStepsKept = 1001;

}  // namespace

SampleThinner::SampleThinner(std::size_t slices) : slices_(std::max<std::size_t>(4, slices)) {
    slices_ += slices_ % 2;  // halving pairs the slices off
}

void SampleThinner::add(const Sample& s) {
    const double step = added_ ? s.t - last_t_ : 0;
    if (added_) {
        if (steps_.size() < kStepsKept) {
            steps_.push_back(step);
        } else {
            // Once full, the list is a ring: the oldest step is overwritten, so the median follows
            // the recent pace.
            steps_[next_step_] = step;
            next_step_ = (next_step_ + 1) % kStepsKept;
        }
    }
    ++added_;
    last_t_ = s.t;
    if (sliced_.empty()) {
        raw_.push_back(s);
        if (raw_.size() <= slices_) return;
        // Too many to keep: the samples so far fill the first half of the slices.
        t0_ = raw_.front().t;
        // With 8 slices and nine samples at 0 to 8 s the width is 8 / 4 = 2, and the last sample
        // opens slice 4. The lower bound avoids a division by zero when all times are equal.
        width_ = std::max((raw_.back().t - t0_) / static_cast<double>(slices_ / 2), 1e-6);
        sliced_.assign(slices_, Slice{});
        for (std::size_t i = 0; i < raw_.size(); ++i)
            into_slice(raw_[i], i ? raw_[i].t - raw_[i - 1].t : 0);
        // The swap gives the memory back, which clear() would not have to do.
        std::vector<Sample>().swap(raw_);
        return;
    }
    into_slice(s, step);
}

// Returns slices_ for a time past the end. The comparison is made in double, before a cast that
// could overflow.
std::size_t SampleThinner::index_of(double t) const {
    double at = (t - t0_) / width_;
    return at <= 0                              ? 0
           : at >= static_cast<double>(slices_) ? slices_
                                                : static_cast<std::size_t>(at);
}

void SampleThinner::into_slice(const Sample& s, double step) {
    std::size_t i = index_of(s.t);
    // A long pause may take several rounds: with 8 slices of width 2, a time of 50 gives 25, then
    // 12, then 6.
    while (i >= slices_) {
        halve();
        i = index_of(s.t);
    }
    Slice& slice = sliced_[i];
    if (slice.count++ == 0) {
        slice.first = slice.last = s;
        slice.low = slice.high = s.values;
        slice.low_first.fill(true);
        // The step into the slice is kept apart from widest_step, since a break there belongs
        // before the slice's first sample.
        slice.step_before = step;
        slice.new_run_before = s.new_run;
        return;
    }
    slice.widest_step = std::max(slice.widest_step, step);
    slice.new_run_inside = slice.new_run_inside || s.new_run;
    slice.last = s;
    for (std::size_t lane = 0; lane < kLaneCount; ++lane) {
        int v = s.values[lane];
        if (v < slice.low[lane]) {
            slice.low[lane] = v;
            slice.low_first[lane] = false;  // the highest came before it
        } else if (v > slice.high[lane]) {
            slice.high[lane] = v;
            slice.low_first[lane] = true;
        }
    }
}

void SampleThinner::merge(Slice& into, const Slice& later) {
    if (later.count == 0) return;
    if (into.count == 0) {
        into = later;
        return;
    }
    // The step between the two slices now lies inside the merged one.
    into.widest_step = std::max({into.widest_step, later.widest_step, later.step_before});
    into.new_run_inside = into.new_run_inside || later.new_run_inside || later.new_run_before;
    for (std::size_t lane = 0; lane < kLaneCount; ++lane) {
        const bool lower = later.low[lane] < into.low[lane];
        const bool higher = later.high[lane] > into.high[lane];
        if (lower && higher) {
            // When both extremes come from the later slice, its order holds; when only one does,
            // the extreme kept from the earlier slice came first.
            into.low_first[lane] = later.low_first[lane];
        } else if (lower) {
            into.low_first[lane] = false;
        } else if (higher) {
            into.low_first[lane] = true;
        }
        if (lower) into.low[lane] = later.low[lane];
        if (higher) into.high[lane] = later.high[lane];
    }
    into.last = later.last;
    into.count += later.count;
}

void SampleThinner::halve() {
    width_ *= 2;
    for (std::size_t j = 0; j < slices_ / 2; ++j) {
        // Working in place is possible because slice j is written only after 2j and 2j + 1 have
        // been read. t0_ stays, so the pairs match the doubled width.
        Slice merged = sliced_[2 * j];
        merge(merged, sliced_[2 * j + 1]);
        sliced_[j] = merged;
    }
    std::fill(sliced_.begin() + static_cast<std::ptrdiff_t>(slices_ / 2), sliced_.end(), Slice{});
}

double SampleThinner::usual_step() const {
    if (steps_.empty()) return 1;
    // nth_element reorders its input, so it works on a copy; steps_ must keep its ring order.
    std::vector<double> steps = steps_;
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2),
                     steps.end());
    return steps[steps.size() / 2];
}

SampleThinner::Kept SampleThinner::kept() const {
    Kept out;
    if (sliced_.empty()) {
        out.samples = raw_;
        return out;
    }
    out.breaks_marked = true;
    // Steps of 1 s give max(5, 3) = 5 s, steps of 10 s give 30 s.
    const double gap = std::max(kMinGap, kGapFactor * usual_step());
    for (const Slice& slice : sliced_) {
        if (slice.count == 0) continue;
        Sample first = slice.first;
        // The first sample kept has nothing before it to break from.
        first.new_run = !out.samples.empty() && (slice.new_run_before || slice.step_before > gap);
        out.samples.push_back(first);
        if (slice.count >= 3) {
            Sample a, b;
            // Both extremes share the middle time and so draw a vertical stroke, in the order they
            // occurred; the times stay in order between first and last.
            a.t = b.t = (slice.first.t + slice.last.t) / 2;
            for (std::size_t lane = 0; lane < kLaneCount; ++lane) {
                a.values[lane] = slice.low_first[lane] ? slice.low[lane] : slice.high[lane];
                b.values[lane] = slice.low_first[lane] ? slice.high[lane] : slice.low[lane];
            }
            out.samples.push_back(a);
            out.samples.push_back(b);
        }
        if (slice.count >= 2) {
            // A break inside the slice (narrower than a pixel) is drawn before its last sample.
            Sample last = slice.last;
            last.new_run = slice.new_run_inside || slice.widest_step > gap;
            out.samples.push_back(last);
        }
    }
    return out;
}

}  // namespace plot
