// A recording of any length held in bounded memory for its picture: the samples as they are
// while they are few, and beyond that a fixed number of time slices, each keeping its first
// and last sample and, per lane, its lowest and highest value. A spike of one sample among
// millions stays in the picture, and so does a break of the curve (a new recording, missing
// samples); the memory depends on the number of slices only.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "plot/lanes.h"

namespace plot {

class SampleThinner {
public:
    // `slices`: how many time slices the recording is kept in at most (at least 4); the
    // samples are kept as they are up to that many.
    explicit SampleThinner(std::size_t slices);

    // The next sample, no earlier than the one before.
    void add(const Sample& sample);

    std::size_t added() const { return added_; }

    // What is kept, in time order, for LayOut: the samples themselves while they are few.
    // Beyond that, per slice its first sample, then (placed in the slice's middle) its lowest
    // and highest value of each lane in the order they came, then its last sample; at most 4
    // samples a slice. A slice that starts a new recording or follows missing samples (as
    // LayOut finds them: kGapFactor times the usual step, at least kMinGap) starts a new run;
    // `breaks_marked` then tells LayOut that the runs are marked already. A break inside a
    // slice (narrower than a pixel) is put before the slice's last sample.
    struct Kept {
        std::vector<Sample> samples;
        bool breaks_marked = false;
    };
    Kept kept() const;

private:
    struct Slice {
        std::size_t count = 0;
        Sample first, last;
        std::array<int, kLaneCount> low{}, high{};
        std::array<bool, kLaneCount> low_first{};  // the lowest value came before the highest
        double step_before = 0;                    // from the sample before the slice
        bool new_run_before = false;               // its first sample starts a recording
        double widest_step = 0;                    // the widest step inside the slice
        bool new_run_inside = false;
    };

    void into_slice(const Sample& s, double step);
    std::size_t index_of(double t) const;
    void halve();
    static void merge(Slice& into, const Slice& later);
    double usual_step() const;

    std::size_t slices_;
    std::size_t added_ = 0;
    std::vector<Sample> raw_;  // until there are more than slices_
    std::vector<Slice> sliced_;
    double t0_ = 0, width_ = 0;  // the slices' start and width, once sliced
    double last_t_ = 0;
    // The last steps between samples (a ring), whose median is the usual step.
    std::vector<double> steps_;
    std::size_t next_step_ = 0;
};

}  // namespace plot
