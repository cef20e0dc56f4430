// The update and receiver jobs when the port takes only part of a send: the job says so as it
// happens and its verdict names it and fails; the update ends at once, naming update --force
// once the boot loader was told to erase. The port is the real one on the simulated clock's
// pseudo-terminal, held up on one chosen write as a line held up by flow control is: it hands
// over half of that write and reports the time-out as the port does (the count short, no
// error). The real short write, on a pseudo-terminal whose reader stops, is the link's test.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "cli/jobs/jobs.h"
#include "cli/process/exit_codes.h"
#include "cli/process/reporter.h"
#include "cli/steps/session.h"
#include "e2e/receiver_jobs_fixture.h"
#include "link/serial_posix.h"
#include "update/update_dialog.h"

namespace {

// The posix port, whose `cut`-th write goes out only in half.
class HeldUpPort final : public comm::SerialPort {
public:
    explicit HeldUpPort(unsigned cut) : cut_(cut) {}
    int open(std::string_view name) override { return port_.open(name); }
    comm::WaitResult wait(std::optional<std::chrono::microseconds> t) override {
        return port_.wait(t);
    }
    comm::ReadOutcome read_available(std::span<std::uint8_t> buffer) override {
        return port_.read_available(buffer);
    }
    comm::WriteOutcome write(std::span<const std::uint8_t> bytes) override {
        if (++writes_ != cut_ || bytes.size() < 2) return port_.write(bytes);
        comm::WriteOutcome half = port_.write(bytes.first(bytes.size() / 2));
        return {half.count, half.status};
    }
    void wake() override { port_.wake(); }
    void close() override { port_.close(); }

private:
    comm::PosixSerialPort port_;
    unsigned cut_;
    unsigned writes_ = 0;
};

class HeldUpLine : public testing_support::ReceiverJobsOnSimulator {
protected:
    // Runs `steps` on the simulated clock with the `cut`-th write held up.
    int run_held_up(std::vector<cli::Step> steps, unsigned cut) {
        std::ostringstream o, e;
        cli::Reporter reporter(o, e, false);
        int code =
            cli::run_program_with_steps(device, std::move(steps), cli::RunOptions{}, reporter,
                                        [cut] { return std::make_unique<HeldUpPort>(cut); });
        out = o.str();
        err = e.str();
        return code;
    }
};

constexpr char kCutSaid[] =
    "bytes of a send within its write time-out: the rest never reached "
    "the clock";

TEST_F(HeldUpLine, AnUpdateEndsAtTheCutSendAndItsVerdictNamesItAndUpdateForce) {
    start();
    // Write 200 is a record line, well after the erase.
    EXPECT_EQ(run_held_up(cli::jobs::update_job(device, false), 200), cli::kExitFailed)
        << out << err;
    EXPECT_TRUE(said(kCutSaid)) << out;
    EXPECT_TRUE(said("status: Send cut short: ")) << out;
    EXPECT_TRUE(said("Verdict: the update did not complete: \"Send cut short: ")) << out;
    EXPECT_TRUE(said("recover it with zelmon update --force --port " + device)) << out;
    EXPECT_TRUE(said("; 1 send to the port was cut short (the last: the port took only ")) << out;
    EXPECT_FALSE(clock->summary().new_firmware_started);
    // Nothing more went to the boot loader after the cut record.
    const unsigned records = clock->summary().records_programmed;
    EXPECT_LT(records, 200u);
}

TEST_F(HeldUpLine, AReceiverRunWithACutFrameFailsAndNamesIt) {
    start();
    cli::jobs::ReceiverOptions options;
    options.script = 1;
    // Write 20 is a configuration message, after the switch into pass-through.
    EXPECT_EQ(run_held_up(cli::jobs::configure_receiver_job(device, options), 20), cli::kExitFailed)
        << out << err;
    EXPECT_TRUE(said(kCutSaid)) << out;
    EXPECT_TRUE(said("1 send to the port was cut short (the last: the port took only ")) << out;
    EXPECT_TRUE(switched_back());
}

}  // namespace
