// The module parameter editor over the real link thread and serial layer, against the
// simulated clock on a pseudo-terminal: whole reads of parameters of each kind, and values,
// bits and BFlag changed and read back.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "params/module_adjust_dialog.h"
#include "resources/tables.h"
#include "support/simulated_clock_link.h"
#include "ui/headless/headless_host.h"

namespace {

using namespace std::chrono_literals;
using namespace params;

// Each test gets its own simulated clock and an editor that has already read parameter 00. A test
// acts through host_ and then pumps it until the engine is back at MA_IDLE, and only then compares
// the fields.
class ModuleAdjustOnTheSimulator : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(clock_link_.start()) << clock_link_.open_error();

        // Opening the dialog starts the read of parameter 00, so the clock link has to be running
        // by then.
        dialog_ = host_.open(166, ModuleAdjustDialog);
        ASSERT_NE(dialog_, ui::kNoWindow);
        ASSERT_TRUE(read_done()) << "parameter 00 was not read";
    }

    void TearDown() override {
        // The window is checked first because opening may have failed; Return is pressed while the
        // link is still up, and the link is stopped last.
        if (host_.window_exists(dialog_)) host_.click(dialog_, kMaReturn);
        clock_link_.stop();
    }

    // Gives an empty string once the dialog has closed, so a polled condition or a comparison
    // stays usable instead of following a null pointer.
    std::string text(int control) {
        ui::headless::HeadlessDialog* d = host_.dialog(dialog_);
        return d ? d->text(control) : std::string();
    }
    bool checked(int control) {
        ui::headless::HeadlessDialog* d = host_.dialog(dialog_);
        return d && d->checked(control);
    }
    // Relies on the eight bit controls having consecutive ids, with the lowest bit first: boxes 0
    // and 1 checked give 1 | 2 = 0x03.
    int row_byte(int first) {
        int byte = 0;
        for (int bit = 0; bit < 8; ++bit) byte |= checked(first + bit) << bit;
        return byte;
    }

    // The open editor's exchange state (0 once it has closed).
    int ma_state() {
        ui::headless::HeadlessDialog* d = host_.dialog(dialog_);
        const MaEngine* engine = d ? EngineOf(*d) : nullptr;
        return engine ? engine->ma_state() : 0;
    }
    // Waits until a read has run to its end (BFlag answered).
    bool read_done() {
        // Looks only at the present state, so it tells a new read from a finished one only if the
        // engine has left MA_IDLE before the call.
        return host_.pump_until([this] { return ma_state() == MA_IDLE; }, 5s);
    }
    // Reads parameter `number` through.
    bool read(const std::string& number) {
        host_.type(dialog_, kMaNumber, number);
        host_.press_enter(dialog_);
        return read_done();
    }
    // Presses `button` and waits for the type answer and the pause after the setting, then
    // for the re-read that follows.
    bool set_and_read_back(int button) {
        // A true result says only that the exchange came to rest, not that the value was accepted,
        // so the tests compare the fields afterwards.
        host_.click(dialog_, button);
        bool set = host_.pump_until(
            [this] {
                int state = ma_state();
                return state != MA_WRITE_TYPE && state != MA_STORE_TYPE && state != MA_WAIT_REFRESH;
            },
            5s);
        return set && read_done();
    }

    // clock_link_ is built from host_, so host_ has to stay declared before it; members are
    // destroyed in the reverse order.
    ui::headless::HeadlessHost host_{resources::tables()};
    testing_support::SimulatedClockLink clock_link_{host_};
    ui::WindowId dialog_ = ui::kNoWindow;
};

TEST_F(ModuleAdjustOnTheSimulator, OpeningReadsParameterZeroWithItsBitDescriptions) {
    EXPECT_EQ(text(kMaNumber), "00");
    EXPECT_EQ(text(kMaDescription), "Operating mode flags");
    EXPECT_EQ(text(kMaBitDescription0), "Tracking enabled");
    EXPECT_EQ(text(kMaBitDescription0 + 7), "Factory mode");
    EXPECT_EQ(text(kMaTypeText), "Unsigned 1 byte");
    EXPECT_EQ(text(kMaFlash), "03");
    EXPECT_EQ(text(kMaEeprom), "03");
    EXPECT_EQ(text(kMaRam), "03");
    EXPECT_EQ(row_byte(kMaRamBit0), 0x03);
    EXPECT_FALSE(checked(kMaBFlag));
}

TEST_F(ModuleAdjustOnTheSimulator, EachKindOfParameterShowsWhatItHas) {
    // Values are the raw hexadecimal digits whatever the sign: FFFFFC18 is -1000 in four bytes and
    // FF9C is -100 in two. "--" stands for a memory the parameter does not have.
    struct Case {
        const char* number;
        const char* type_text;
        const char* flash;
        const char* eeprom;
        const char* ram;
    } cases[] = {
        {"06", "Signed 4 byte", "FFFFFC18", "FFFFFC18", "--"},
        {"03", "Signed 2 byte", "--", "FF9C", "--"},
        {"07", "String ascii", "HALVORN RB", "HALVORN RB", "HALVORN RB"},
        {"08", "String binary", "No loading", "No loading", "No loading"},
        {"0B", "Unsigned 4 byte", "00028C81", "--", "00028C81"},
        {"5A", "--", "--", "--", "--"},  // no such parameter: type 15, no memory
    };
    // All cases run in one open editor, so each read must also replace what the last one left: 0B
    // has to turn the EEPROM field from "No loading" into "--".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        ASSERT_TRUE(read(c.number));
        EXPECT_EQ(text(kMaNumber), c.number);
        EXPECT_EQ(text(kMaTypeText), c.type_text);
        EXPECT_EQ(text(kMaFlash), c.flash);
        EXPECT_EQ(text(kMaEeprom), c.eeprom);
        EXPECT_EQ(text(kMaRam), c.ram);
    }
    // The fields still show the last case, 5A, so this description belongs to the parameter that
    // does not exist.
    EXPECT_EQ(text(kMaDescription), "Parameter not used");
}

TEST_F(ModuleAdjustOnTheSimulator, AOneByteValueWrittenBitByBitIsReadBackFromTheClock) {
    ASSERT_TRUE(read("05"));
    EXPECT_EQ(text(kMaRam), "3A");
    // 3A is 0011 1010: setting bit 7 and clearing bit 1 gives 1011 1000, B8. The text has to
    // follow the boxes at once, before anything is sent.
    host_.click(dialog_, kMaRamBit0 + 7);
    host_.click(dialog_, kMaRamBit0 + 1);
    EXPECT_EQ(text(kMaRam), "B8");
    ASSERT_TRUE(set_and_read_back(kMaWrite));
    EXPECT_EQ(text(kMaRam), "B8");
    EXPECT_EQ(row_byte(kMaRamBit0), 0xB8);
    EXPECT_EQ(text(kMaEeprom), "3A") << "the write reached the EEPROM";
}

TEST_F(ModuleAdjustOnTheSimulator, ValuesOfEverySizeAreStoredAndWrittenAndReadBack) {
    ASSERT_TRUE(read("0F"));  // signed 2 byte in all three memories
    host_.type(dialog_, kMaEeprom, "ff00");
    ASSERT_TRUE(set_and_read_back(kMaStore));
    EXPECT_EQ(text(kMaEeprom), "FF00");
    // Store changes the EEPROM alone, so the RAM still holds its earlier value.
    EXPECT_EQ(text(kMaRam), "0100");

    ASSERT_TRUE(read("04"));  // unsigned 4 byte
    // Five lower-case digits go in, and the re-read shows the full eight digits of a 4-byte value
    // in capitals.
    host_.type(dialog_, kMaRam, "1e241");
    ASSERT_TRUE(set_and_read_back(kMaWrite));
    EXPECT_EQ(text(kMaRam), "0001E241");

    ASSERT_TRUE(read("07"));  // ASCII string
    // The typed text has 29 characters; 24 of them come back, so the string ends after the "U" of
    // "UNIT".
    host_.type(dialog_, kMaRam, "HALVORN RB LAB 3 SPARE UNIT X");
    ASSERT_TRUE(set_and_read_back(kMaWrite));
    EXPECT_EQ(text(kMaRam), "HALVORN RB LAB 3 SPARE U");
}

TEST_F(ModuleAdjustOnTheSimulator, ARejectedValueShowsTheClocksValueAgain) {
    ASSERT_TRUE(read("02"));
    // 1FFFF needs 17 bits, one more than a 2-byte value holds (FFFF at most).
    host_.type(dialog_, kMaRam, "1FFFF");
    host_.click(dialog_, kMaWrite);
    // The typed text is not "0078", so this wait ends only once the field has been filled again.
    ASSERT_TRUE(host_.pump_until([this] { return text(kMaRam) == "0078"; }, 5s));
    EXPECT_EQ(text(kMaError), "Error 1");
}

TEST_F(ModuleAdjustOnTheSimulator, BFlagIsClearedAndSetAgain) {
    ASSERT_TRUE(read("05"));
    // A click toggles the box, so the test has to start from a set BFlag for the first store to
    // clear it.
    ASSERT_TRUE(checked(kMaBFlag));
    host_.click(dialog_, kMaBFlag);
    ASSERT_TRUE(set_and_read_back(kMaStoreBFlag));
    EXPECT_FALSE(checked(kMaBFlag));
    host_.click(dialog_, kMaBFlag);
    ASSERT_TRUE(set_and_read_back(kMaStoreBFlag));
    EXPECT_TRUE(checked(kMaBFlag));
}

}  // namespace
