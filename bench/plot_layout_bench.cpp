// The cost of one redraw of the monitor's plot window: laying out the eight lanes and turning
// them into the canvas's drawing, for recordings of an hour, a day and a week at one sample a
// second, over the span "Everything" (the dearest) and the last hour. The window does this
// once per sample, so the time per iteration is the share of each second it takes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "plot/lanes.h"

namespace {

std::vector<plot::Sample> Recording(long seconds) {
    std::vector<plot::Sample> samples(static_cast<std::size_t>(seconds));
    for (long n = 0; n < seconds; ++n) {
        plot::Sample& s = samples[static_cast<std::size_t>(n)];
        s.t = 1.7e9 + static_cast<double>(n);
        for (std::size_t i = 0; i < plot::kLaneCount; ++i)
            s.values[i] =
                128 + static_cast<int>(100 * std::sin(static_cast<double>(n + 97 * i) / 600));
    }
    return samples;
}

void Redraw(benchmark::State& state, double span_s) {
    std::vector<plot::Sample> samples = Recording(state.range(0));
    plot::View view;
    view.span_s = span_s;
    for (auto _ : state) {
        ui::Drawing d = plot::ToDrawing(plot::LayOut(samples, view));
        benchmark::DoNotOptimize(d.lines.data());
    }
    state.counters["samples"] = static_cast<double>(samples.size());
}

void RedrawEverything(benchmark::State& state) { Redraw(state, 0); }
void RedrawLastHour(benchmark::State& state) { Redraw(state, 3600); }

}  // namespace

BENCHMARK(RedrawEverything)->Arg(3600)->Arg(86400)->Arg(7 * 86400)->Unit(benchmark::kMillisecond);
BENCHMARK(RedrawLastHour)->Arg(3600)->Arg(86400)->Arg(7 * 86400)->Unit(benchmark::kMillisecond);
