// The simulator's notion of time: a steady clock, deadlines as time points.
#pragma once

#include <chrono>

namespace sim {

using SteadyClock = std::chrono::steady_clock;
using TimePoint = SteadyClock::time_point;
using Millis = std::chrono::milliseconds;

}  // namespace sim
