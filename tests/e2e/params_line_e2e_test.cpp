// The module parameter editor over the real link against simulated clocks that put more on the
// line than its answers: a slow clock that answers 80 ms after each command (writes included),
// and a clock that the program left beating time-of-day lines.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "commands/command_dialogs.h"
#include "exchange/command_pattern.h"
#include "params/module_adjust_dialog.h"
#include "resources/tables.h"
#include "support/simulated_clock_link.h"
#include "ui/headless/headless_host.h"

namespace {

using namespace std::chrono_literals;
using namespace params;

// The clock's options differ from test to test, so nothing starts by itself: a test calls start()
// first and open_editor() after it. The helpers then pump host_ until the engine is at MA_IDLE,
// and the checks look for answers that landed in the wrong field.
class ModuleAdjustWithLinesBetween : public ::testing::Test {
protected:
    // The members are still alive while this body runs, so the editor can be closed over the
    // working link before the link is stopped.
    ~ModuleAdjustWithLinesBetween() override {
        if (host_.window_exists(dialog_)) host_.click(dialog_, kMaReturn);
        clock_link_.stop();
    }

    bool start(const sim::Options& options) { return clock_link_.start(options); }
    bool open_editor() {
        dialog_ = host_.open(166, ModuleAdjustDialog);
        // Fails both when no window opens and when the first read does not end in time.
        return dialog_ != ui::kNoWindow && read_done();
    }
    std::string text(int control) {
        ui::headless::HeadlessDialog* d = host_.dialog(dialog_);
        return d ? d->text(control) : std::string();
    }
    // The open editor's exchange state (0 once it has closed).
    int ma_state() {
        ui::headless::HeadlessDialog* d = host_.dialog(dialog_);
        const MaEngine* engine = d ? EngineOf(*d) : nullptr;
        return engine ? engine->ma_state() : 0;
    }
    bool read_done() {
        // At 80 ms an answer, ten seconds leave room for at most 125 answers in a row.
        return host_.pump_until([this] { return ma_state() == MA_IDLE; }, 10s);
    }
    bool read(const std::string& number) {
        host_.type(dialog_, kMaNumber, number);
        host_.press_enter(dialog_);
        return read_done();
    }
    bool set_and_read_back(int button) {
        host_.click(dialog_, button);
        // Waits in two steps, each with its own time limit: first for the engine to leave the
        // states of the setting, then for the re-read to end.
        bool set = host_.pump_until(
            [this] {
                int state = ma_state();
                return state != MA_WRITE_TYPE && state != MA_STORE_TYPE && state != MA_WAIT_REFRESH;
            },
            10s);
        return set && read_done();
    }
    // Parameter 05 as the simulated clock describes it.
    void expect_parameter_05(const char* ram, const char* eeprom) {
        // FLASH is not a parameter here because neither Write nor Store changes it; it has to stay
        // 3C throughout.
        EXPECT_EQ(text(kMaDescription), "Lamp heating set point");
        // Each description carries its own bit number, so answers shifted by one show up at once,
        // for example "Set point bit 2" beside bit 3.
        for (int bit = 0; bit < 8; ++bit)
            EXPECT_EQ(text(kMaBitDescription0 + bit), "Set point bit " + std::to_string(bit));
        EXPECT_EQ(text(kMaTypeText), "Unsigned 1 byte");
        EXPECT_EQ(text(kMaFlash), "3C");
        EXPECT_EQ(text(kMaEeprom), eeprom);
        EXPECT_EQ(text(kMaRam), ram);
    }

    ui::headless::HeadlessHost host_{resources::tables()};
    testing_support::SimulatedClockLink clock_link_{host_};
    ui::WindowId dialog_ = ui::kNoWindow;
};

TEST_F(ModuleAdjustWithLinesBetween, ASlowClocksAnswersToWriteAndStoreDoNotShiftTheReRead) {
    sim::Options slow;
    // The delay holds for writes too, so the answer to a write can arrive when the editor is
    // already about to read again; taken for the first answer of the re-read, it would shift all
    // fields after it.
    slow.answer_delay_ms = 80;
    ASSERT_TRUE(start(slow)) << clock_link_.open_error();
    ASSERT_TRUE(open_editor());
    EXPECT_EQ(text(kMaDescription), "Operating mode flags");
    ASSERT_TRUE(read("05"));
    expect_parameter_05("3A", "3A");

    host_.type(dialog_, kMaRam, "5B");
    ASSERT_TRUE(set_and_read_back(kMaWrite));
    // Only the RAM has changed; the store below then changes only the EEPROM, and the RAM keeps
    // 5B.
    expect_parameter_05("5B", "3A");
    host_.type(dialog_, kMaEeprom, "4C");
    ASSERT_TRUE(set_and_read_back(kMaStore));
    expect_parameter_05("5B", "4C");
    // And the next parameter is read in step as well.
    ASSERT_TRUE(read("00"));
    // These texts differ from those of parameter 05, so they cannot be left over from the read
    // before.
    EXPECT_EQ(text(kMaDescription), "Operating mode flags");
    EXPECT_EQ(text(kMaBitDescription0), "Tracking enabled");
}

TEST_F(ModuleAdjustWithLinesBetween, ABeatingLeftOnByTheProgramIsStoppedBeforeTheRead) {
    sim::Options beating;
    // A line every 40 ms is frequent enough to fall between the answers of a read if the beating
    // went on.
    beating.beat_interval_ms = 40;
    ASSERT_TRUE(start(beating)) << clock_link_.open_error();
    // "4: Time of Day", then "Return, let beat".
    ui::WindowId beat = host_.open(114, commands::BeatingDialog);
    host_.click(beat, 204);
    // Eight characters in the field show that a beat line has arrived; without this wait the
    // editor might open before the clock beats at all, and the test would prove nothing.
    ASSERT_TRUE(host_.pump_until(
        [&] {
            ui::headless::HeadlessDialog* d = host_.dialog(beat);
            return d && d->text(1001).size() == 8;
        },
        5s));
    host_.click(beat, 218);

    ASSERT_TRUE(open_editor());
    EXPECT_EQ(text(kMaError), "-");
    EXPECT_EQ(text(kMaDescription), "Operating mode flags");
    EXPECT_EQ(text(kMaBitDescription0), "Tracking enabled");
    EXPECT_EQ(text(kMaTypeText), "Unsigned 1 byte");
    EXPECT_EQ(text(kMaRam), "03");
    // A second read shows that the exchange stays in step after the beating has been stopped, not
    // just during the opening read.
    ASSERT_TRUE(read("05"));
    expect_parameter_05("3A", "3A");
}

}  // namespace
