// The simulator's line itself: the program closing and reopening the device, unplugging,
// and the loop staying idle while nobody has the device open.
#include "e2e/sim_line.h"

#include <gtest/gtest.h>
#include <time.h>

#include "sim/simulator.h"

namespace {

using namespace std::chrono_literals;
using sim_test::SimLine;

std::chrono::nanoseconds process_cpu_time() {
    timespec ts{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

TEST(SimLine, WhatTheClockSendsWhileTheDeviceIsClosedIsLostNotQueued) {
    sim::Options options;
    options.beat_interval_ms = 20;
    sim::Simulator simulator(options);
    const std::string path = simulator.start();
    ASSERT_FALSE(path.empty());
    auto line = std::make_unique<SimLine>(path);
    line->write("BT4\r\n");
    ASSERT_NE(line->read_until("\r\n"), "");
    line.reset();
    ASSERT_TRUE(
        simulator.wait_for([](const sim::Summary& s) { return s.bytes_dropped >= 30; }, 2s));

    line = std::make_unique<SimLine>(path);
    ASSERT_TRUE(line->ok());
    // Only fresh beats arrive: whole lines, not a backlog of the ones sent meanwhile.
    std::string first = line->read_until("\r\n");
    EXPECT_EQ(first.size(), 10u) << first;
    line->write("BT0\r\nID\r\n");
    EXPECT_NE(line->read_until("QENDYV-002/00/2.10 2017-06-19\r\n"), "");
}

TEST(SimLine, TheServingLoopWaitsQuietlyWhileNobodyHasTheDeviceOpen) {
    sim::Simulator simulator;
    const std::string path = simulator.start();
    {
        SimLine line(path);
        line.write("ID\r\n");
        ASSERT_NE(line.read_until("\r\n"), "");
    }
    const auto before = process_cpu_time();
    // A loop that spun on the hang-up would burn most of this window.
    EXPECT_FALSE(simulator.wait_for([](const sim::Summary&) { return false; }, 300ms));
    EXPECT_LT(process_cpu_time() - before, 100ms);

    SimLine again(path);
    again.write("ID\r\n");
    EXPECT_EQ(again.read_until("\r\n"), "QENDYV-002/00/2.10 2017-06-19\r\n");
}

TEST(SimLine, UnplugHangsUpTheProgramsEnd) {
    sim::Simulator simulator;
    const std::string path = simulator.start();
    SimLine line(path);
    ASSERT_TRUE(line.ok());
    simulator.unplug();
    EXPECT_TRUE(simulator.summary().unplugged);
    EXPECT_EQ(line.read_for(500ms), "");
    EXPECT_TRUE(line.hung_up());
    SimLine later(path);
    EXPECT_FALSE(later.ok());
}

TEST(SimLine, StopEndsTheServingAndKeepsTheLastSummary) {
    sim::Simulator simulator;
    const std::string path = simulator.start();
    SimLine line(path);
    line.write("ID\r\nSN\r\n");
    ASSERT_NE(line.read_until("HV-10417\r\n"), "");
    simulator.stop();
    EXPECT_EQ(simulator.summary().commands, 2u);
    simulator.stop();  // a second stop does nothing
    simulator.unplug();
    simulator.send_line("nobody hears this");
}

}  // namespace
