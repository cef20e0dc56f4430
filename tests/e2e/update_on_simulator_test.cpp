// A firmware update end to end: the update dialog on the headless host, the real link thread on
// a pseudo-terminal, and the simulated clock with its boot loader, which checks every record's
// checksum. Then the fault runs: each ends in its own time-out, after which nothing more is
// sent and the dialog closes normally.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "build_settings.h"
#include "exchange/program_link.h"
#include "resources/tables.h"
#include "support/simulated_clock_link.h"
#include "ui/headless/headless_host.h"
#include "update/srec_lines.h"
#include "update/update_dialog.h"

namespace {

using namespace std::chrono_literals;

// Passes everything to the real link and counts what the dialog hands over.
class CountingLink final : public comm::LinkApi {
public:
    explicit CountingLink(comm::LinkApi& inner) : inner_(inner) {}
    bool send_command(std::string_view t) override {
        ++sends_;
        if (t.rfind("MAS", 0) == 0) ++stores_;
        return inner_.send_command(t);
    }
    bool send_raw(std::string_view t) override {
        ++sends_;
        return inner_.send_raw(t);
    }
    bool send_frame(std::span<const std::uint8_t> f, comm::ReplyFilter r) override {
        ++sends_;
        return inner_.send_frame(f, r);
    }
    int rx_mode() const override { return inner_.rx_mode(); }
    void set_rx_mode(int m) override { inner_.set_rx_mode(m); }
    int prompt_switch() const override { return inner_.prompt_switch(); }
    void set_prompt_switch(int v) override { inner_.set_prompt_switch(v); }
    ui::WindowId active_dialog() const override { return inner_.active_dialog(); }
    void set_active_dialog(ui::WindowId d) override { inner_.set_active_dialog(d); }
    ui::WindowId main_panel() const override { return inner_.main_panel(); }
    void set_main_panel(ui::WindowId p) override { inner_.set_main_panel(p); }
    bool port_open() const override { return inner_.port_open(); }
    std::string port_name() const override { return inner_.port_name(); }
    void set_port_name(std::string_view n) override { inner_.set_port_name(n); }
    bool open_link() override { return inner_.open_link(); }
    bool close_link() override { return inner_.close_link(); }
    void mark_closed() override { inner_.mark_closed(); }
    bool send_pending() const override { return inner_.send_pending(); }

    int sends() const { return sends_; }
    int stores() const { return stores_; }

private:
    comm::LinkApi& inner_;
    int sends_ = 0;
    int stores_ = 0;
};

class UpdateOnSimulator : public ::testing::Test {
protected:
    ~UpdateOnSimulator() override { clock_link.stop(); }

    void start(sim::Options options) {
        ASSERT_TRUE(clock_link.start(options)) << clock_link.open_error();
        clock = clock_link.clock();
        link = clock_link.link();
        counting = std::make_unique<CountingLink>(*link);
        exchange::use_link(host.program(), counting.get());
        dialog = host.open(132, update::FirmwareUpdateDialog);
        ASSERT_NE(dialog, ui::kNoWindow);
    }

    std::string text(int control) {
        ui::headless::HeadlessDialog* d = host.dialog(dialog);
        return d ? d->text(control) : std::string();
    }
    std::string status() { return text(update::kUpdStatus); }
    bool idle() { return update::EngineOf(*host.dialog(dialog))->upd_state() == update::UPD_IDLE; }

    // The identification has come back and offers the update; Update is pressed.
    void identify_and_update() {
        ASSERT_TRUE(host.pump_until([&] { return idle(); }, 10s)) << status();
        ASSERT_EQ(status(), "Update possible");
        ASSERT_TRUE(host.click(dialog, update::kUpdUpdate)) << "Update is not offered";
    }

    // Runs until the sequence has ended, whichever way.
    void run_to_end(std::chrono::seconds limit) {
        ASSERT_TRUE(host.pump_until([&] { return idle(); }, limit))
            << "still running: " << status() << " in state "
            << update::EngineOf(*host.dialog(dialog))->upd_state();
    }

    // After the end nothing more goes out, and Return closes the dialog.
    void expect_quiet_then_closes() {
        int sends = counting->sends();
        host.pump_until([] { return false; }, 1s);
        EXPECT_EQ(counting->sends(), sends) << "something was sent after the end";
        EXPECT_EQ(link->prompt_switch(), 0);
        EXPECT_TRUE(host.click(dialog, update::kUpdReturn));
        EXPECT_FALSE(host.window_exists(dialog));
        EXPECT_EQ(host.result_of(dialog), 1);
    }

    ui::headless::HeadlessHost host{resources::tables()};
    testing_support::SimulatedClockLink clock_link{host};
    sim::Simulator* clock = nullptr;
    comm::SerialLink* link = nullptr;
    std::unique_ptr<CountingLink> counting;
    ui::WindowId dialog = ui::kNoWindow;
};

struct WholeRun {
    const char* name;
    void (*arrange)(sim::Options&);
};

void PrintTo(const WholeRun& r, std::ostream* os) { *os << r.name; }

class WholeUpdateOnSimulator : public UpdateOnSimulator,
                               public ::testing::WithParamInterface<WholeRun> {};

const WholeRun kWholeRuns[] = {
    {"Plain", [](sim::Options&) {}},
    // A boot loader that prompts twice in a row: the second prompt finds the record before
    // still waiting to be written and must not replace it.
    {"EveryPromptTwice", [](sim::Options& o) { o.faults.double_prompt = -1; }},
};

TEST_P(WholeUpdateOnSimulator, AWholeUpdateProgramsEveryRecordAndCopiesTheParameters) {
    sim::Options options;
    GetParam().arrange(options);
    start(options);
    identify_and_update();
    run_to_end(180s);
    EXPECT_EQ(status(), "!!! EVERYTHING OK !!!");

    sim::Summary s = clock->summary();
    EXPECT_EQ(s.records_programmed, 973u);
    EXPECT_EQ(s.checksum_errors, 0u);
    EXPECT_EQ(s.record_errors, 0u);
    EXPECT_EQ(s.key_rejections, 0u);
    EXPECT_EQ(s.erases, 1u);
    EXPECT_TRUE(s.new_firmware_started);
    EXPECT_EQ(s.mode, sim::Mode::kClock);
    EXPECT_EQ(text(update::kUpdCurrent), s.id_text);
    EXPECT_EQ(counting->stores(), 5);
    EXPECT_EQ(update::EngineOf(*host.dialog(dialog))->upd_records_sent(), 0)
        << "the copy starts the counter afresh";
    expect_quiet_then_closes();
}

INSTANTIATE_TEST_SUITE_P(Runs, WholeUpdateOnSimulator, ::testing::ValuesIn(kWholeRuns),
                         [](const auto& info) { return std::string(info.param.name); });

struct FaultRun {
    const char* name;
    void (*arrange)(sim::Options&);
    const char* message;
    void (*check)(const sim::Summary&);  // the fault happened where it was meant to
};

void PrintTo(const FaultRun& f, std::ostream* os) { *os << f.name; }

class UpdateFaultOnSimulator : public UpdateOnSimulator,
                               public ::testing::WithParamInterface<FaultRun> {};

// A key of the right form that differs from the one this build sends.
std::string other_key() {
    std::string key = build_settings::kLoaderKey;
    key[0] = key[0] == 'Z' ? 'Y' : 'Z';
    return key;
}

TEST_P(UpdateFaultOnSimulator, TheRunEndsInItsTimeOutAndSendsNothingMore) {
    sim::Options options;
    GetParam().arrange(options);
    start(options);
    identify_and_update();
    run_to_end(120s);
    EXPECT_EQ(status(), GetParam().message);
    sim::Summary s = clock->summary();
    EXPECT_FALSE(s.new_firmware_started);
    GetParam().check(s);
    expect_quiet_then_closes();
}

const FaultRun kFaults[] = {
    {"DroppedPrompt", [](sim::Options& o) { o.faults.drop_prompt = 100; }, "AST time out error",
     [](const sim::Summary& s) {
         EXPECT_EQ(s.erases, 1u);
         EXPECT_EQ(s.records_programmed, 100u);
         EXPECT_EQ(s.checksum_errors, 0u);
     }},
    {"WrongAccessKey", [](sim::Options& o) { o.loader_key = other_key(); }, "EP1 time out error",
     [](const sim::Summary& s) {
         EXPECT_EQ(s.key_rejections, 1u);
         EXPECT_EQ(s.erases, 0u);
     }},
    {"SlowErase", [](sim::Options& o) { o.erase_delay_ms = 14000; }, "ERASED time out error",
     [](const sim::Summary& s) { EXPECT_EQ(s.records_programmed, 0u); }},
};
INSTANTIATE_TEST_SUITE_P(Faults, UpdateFaultOnSimulator, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
