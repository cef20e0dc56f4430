// The module parameter editor against the simulated clock answering one command with a line of
// another form than its own: a type answer without a hexadecimal number, values too short,
// too long or "?", BFlag answers of every kind. Each row shows what the editor shows and what
// reaches the line next (the simulated clock leaves that command unanswered, so the exchange
// stops there); an editor that waited for an answer of its own form would send nothing more.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "params/module_adjust_dialog.h"
#include "resources/tables.h"
#include "support/simulated_clock_link.h"
#include "ui/headless/headless_host.h"

namespace {

using namespace std::chrono_literals;
using namespace params;

struct Row {
    const char* what;
    const char* param;  // typed into the number field and read through first
    int button;         // then pressed with the answer given: Refresh, Write or Store
    sim::GivenAnswer given;
    const char* next;  // the command that reaches the line next; "": none, the editor is idle
    int field;         // a field and what it shows then (0: none checked)
    const char* shows;
    int bflag;  // BFlag checked (1) or not (0) once idle; -1: not checked
};

// Parameter 02 is an unsigned 2-byte value, 04 a 4-byte one and 05 a 1-byte one, each in
// FLASH, EEPROM and RAM; 00's BFlag is clear and 05's set.
const Row kRows[] = {
    {"type without a number", "05", kMaRefresh, {"MAT05", "XYZ"}, "MAB05", kMaTypeText, "--", -1},
    {"type \"?\"", "05", kMaRefresh, {"MAT05", "?"}, "MAB05", kMaFlash, "--", -1},
    {"type empty", "05", kMaRefresh, {"MAT05", ""}, "MAB05", kMaRam, "--", -1},
    {"2-byte FLASH too short", "02", kMaRefresh, {"MAF02", "5"}, "MAL02", kMaFlash, "5", -1},
    {"2-byte FLASH too long",
     "02",
     kMaRefresh,
     {"MAF02", "000078"},
     "MAL02",
     kMaFlash,
     "000078",
     -1},
    {"2-byte FLASH \"?\"", "02", kMaRefresh, {"MAF02", "?"}, "MAL02", kMaFlash, "?", -1},
    {"1-byte EEPROM too short", "05", kMaRefresh, {"MAL05", "5"}, "MAR05", kMaEeprom, "5", -1},
    {"4-byte RAM too long",
     "04",
     kMaRefresh,
     {"MAR04", "0001E2400"},
     "MAB04",
     kMaRam,
     "0001E2400",
     -1},
    {"4-byte EEPROM \"?\"", "04", kMaRefresh, {"MAL04", "?"}, "MAR04", kMaEeprom, "?", -1},
    {"BFlag \"1\" and more", "00", kMaRefresh, {"MAB00", "1 set"}, "", 0, nullptr, 1},
    {"BFlag \"10\"", "00", kMaRefresh, {"MAB00", "10"}, "", 0, nullptr, 1},
    {"BFlag \"?\"", "05", kMaRefresh, {"MAB05", "?"}, "", 0, nullptr, 0},
    {"BFlag empty", "05", kMaRefresh, {"MAB05", ""}, "", 0, nullptr, 0},
    // A write or store whose type answer holds no number: type 15 without memories, so the
    // parameter is read again.
    {"Write, type without a number", "05", kMaWrite, {"MAT05", "XYZ"}, "MAH05", 0, nullptr, -1},
    {"Store, type \"?\"", "05", kMaStore, {"MAT05", "?"}, "MAH05", 0, nullptr, -1},
};

class ModuleAdjustAnswersGiven : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(clock_link_.start()) << clock_link_.open_error();
        dialog_ = host_.open(166, ModuleAdjustDialog);
        ASSERT_NE(dialog_, ui::kNoWindow);
        ASSERT_TRUE(idle()) << "parameter 00 was not read";
    }
    void TearDown() override {
        if (host_.window_exists(dialog_)) host_.click(dialog_, kMaReturn);
        clock_link_.stop();
    }

    ui::headless::HeadlessDialog& dlg() { return *host_.dialog(dialog_); }
    // The open editor's exchange state (0 once it has closed).
    int ma_state() {
        ui::headless::HeadlessDialog* d = host_.dialog(dialog_);
        const MaEngine* engine = d ? EngineOf(*d) : nullptr;
        return engine ? engine->ma_state() : 0;
    }
    bool idle() {
        return host_.pump_until([this] { return ma_state() == MA_IDLE; }, 10s);
    }
    // Waits until the clock has taken `command` as the last command line, after the
    // `taken` it had taken before.
    bool next_command_is(const std::string& command, unsigned taken) {
        return host_.pump_until(
            [&] {
                sim::Summary s = clock_link_.clock()->summary();
                return s.commands > taken && s.last_command == command;
            },
            10s);
    }

    ui::headless::HeadlessHost host_{resources::tables()};
    testing_support::SimulatedClockLink clock_link_{host_};
    ui::WindowId dialog_ = ui::kNoWindow;
};

TEST_F(ModuleAdjustAnswersGiven, EveryAnswerIsTakenAsItComesAndTheExchangeGoesOn) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.what);
        clock_link_.clock()->set_faults({});
        host_.type(dialog_, kMaNumber, row.param);
        host_.press_enter(dialog_);
        ASSERT_TRUE(idle());

        sim::Faults faults;
        faults.answered_with = {row.given};
        if (*row.next) faults.unanswered = {row.next};
        clock_link_.clock()->set_faults(faults);
        const unsigned taken = clock_link_.clock()->summary().commands;
        ASSERT_TRUE(host_.click(dialog_, row.button));
        if (*row.next) {
            EXPECT_TRUE(next_command_is(row.next, taken))
                << "the last command was " << clock_link_.clock()->summary().last_command;
        } else {
            EXPECT_TRUE(idle()) << "the last command was "
                                << clock_link_.clock()->summary().last_command;
            EXPECT_EQ(clock_link_.clock()->summary().last_command, row.given.prefix);
        }
        if (row.field) {
            EXPECT_EQ(dlg().text(row.field), row.shows);
        }
        if (row.bflag >= 0) {
            EXPECT_EQ(dlg().checked(kMaBFlag), row.bflag == 1);
        }
        EXPECT_EQ(dlg().text(kMaError), "-");
    }
}

TEST_F(ModuleAdjustAnswersGiven, AOneByteValueTooShortStillSetsItsBits) {
    host_.type(dialog_, kMaNumber, "05");
    sim::Faults faults;
    faults.answered_with = {{"MAR05", "5"}};
    clock_link_.clock()->set_faults(faults);
    host_.press_enter(dialog_);
    ASSERT_TRUE(idle());
    EXPECT_EQ(dlg().text(kMaRam), "5");
    for (int bit = 0; bit < 8; ++bit)
        EXPECT_EQ(dlg().checked(kMaRamBit0 + bit), bit == 0 || bit == 2) << "bit " << bit;
    EXPECT_TRUE(dlg().enabled(kMaWrite));
}

}  // namespace
