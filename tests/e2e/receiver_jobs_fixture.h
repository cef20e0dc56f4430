// The fixture of the receiver jobs' end-to-end tests: a simulated clock on a pty, and
// `zelmon ARGS` run in this process against it with the program's state reset before.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/shell.h"
#include "gnss/poll_engine.h"
#include "gnss/receiver_run.h"
#include "gnss/script_walker.h"
#include "sim/simulator.h"
#include "support/cli_in_process.h"

namespace testing_support {

class ReceiverJobsOnSimulator : public ::testing::Test {
protected:
    void start(sim::Options options = {}) {
        clock = std::make_unique<sim::Simulator>(std::move(options));
        device = clock->start();
        ASSERT_FALSE(device.empty());
    }

    // Runs `zelmon ARGS` in this process; "DEVICE" stands for the simulated clock's device.
    int run(std::vector<std::string> args) {
        CliResult r = RunCliInProcess(std::move(args), device);
        out = r.out;
        err = r.err;
        return r.exit_code;
    }

    bool said(const std::string& part) const { return out.find(part) != std::string::npos; }
    // The clock takes its own commands again, as after the "@@@@" of Return.
    bool switched_back() const { return clock->summary().mode == sim::Mode::kClock; }

    std::unique_ptr<sim::Simulator> clock;
    std::string device;
    std::string out, err;
};

}  // namespace testing_support
