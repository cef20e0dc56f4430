// Throughput of the text framer and the UBX recogniser on typical traffic.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "link/text_framer.h"
#include "link/ubx_recogniser.h"

// Each benchmark builds its traffic once, outside the timed loop, then feeds it a byte at a time
// to a parser created anew in each iteration, so no partial line or frame carries over.
// DoNotOptimize keeps the count, and with it the parsing, from being discarded as unused.
static void TextFramerBeatLines(benchmark::State& state) {
    std::string traffic;
    for (int i = 0; i < 100; ++i) traffic += "12:34:56 0 1 2 3 4 5 6 7 8 9 ABCDEF\r\n";
    for (auto _ : state) {
        comm::TextFramer f;
        std::size_t lines = 0;
        for (unsigned char b : traffic) lines += f.feed(b, 0).count;
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * traffic.size()));
}
BENCHMARK(TextFramerBeatLines);

static void UbxRecogniserMixedFrames(benchmark::State& state) {
    std::vector<std::uint8_t> traffic;
    for (int i = 0; i < 50; ++i) {
        std::vector<std::uint8_t> f = {0xB5, 0x62, 0x01, 0x20, 16, 0};
        f.resize(f.size() + 16 + 2, 0x55);
        traffic.insert(traffic.end(), f.begin(), f.end());
        // The last two bytes are the UBX checksum over class to payload: 5+1+2+0+6+1 = 15 (0x0F),
        // and its running sums 5+6+8+8+14+15 = 56 (0x38). Changing a byte in that range means
        // recomputing both.
        std::vector<std::uint8_t> ack = {0xB5, 0x62, 0x05, 0x01, 2, 0, 0x06, 0x01, 0x0F, 0x38};
        traffic.insert(traffic.end(), ack.begin(), ack.end());
    }
    comm::ReplyFilter filter{0x05, 0x01, 0x00};
    for (auto _ : state) {
        comm::UbxRecogniser r;
        std::size_t frames = 0;
        for (std::uint8_t b : traffic) frames += r.feed(b, filter).has_value();
        benchmark::DoNotOptimize(frames);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * traffic.size()));
}
BENCHMARK(UbxRecogniserMixedFrames);
