// The module parameter editor with lines on the line that answer nothing it asked: beat lines
// before each answer leave every answer with a form in its place, and a beating that the
// program itself left on is stopped with "BT0" before the editor asks anything.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/command_dialogs.h"
#include "commands/command_pattern.h"
#include "dialogs/params_fixture.h"

namespace {

using namespace params;
using testing_support::ClockParam;

class ModuleAdjustStrayLines : public testing_support::ModuleAdjustTest {
protected:
    ~ModuleAdjustStrayLines() override { commands::ResetBeatingDialog(); }

    // Answers what the editor sent, with `stray` arriving before each answer to a type, value
    // or BFlag read.
    void answer_with_stray(const ClockParam& p, const std::string& stray) {
        while (answered_ < link.sent().size()) {
            std::string command = link.sent()[answered_++].bytes;
            if (command.size() > 2 && command[2] != 'H') link.deliver_line(stray);
            if (const std::string* line = answer_to(p, command)) link.deliver_line(*line);
        }
    }
};

TEST_F(ModuleAdjustStrayLines, ABeatLineBeforeEachAnswerLeavesTheAnswersInTheirPlace) {
    struct Size {
        const char* type;
        const char* flash;
        const char* eeprom;
        const char* ram;
        const char* type_text;
    } sizes[] = {
        {"70", "3C", "3A", "05", "Unsigned 1 byte"},
        {"73", "013C", "013A", "0105", "Signed 2 byte"},
        {"74", "0000013C", "0000013A", "00000105", "Unsigned 4 byte"},
    };
    // A time-of-day beat, a status beat and a date beat.
    const char* strays[] = {"19:30:07", "3 sync to PPSREF", "2026-12-24 19:30:07 3"};
    for (const Size& size : sizes) {
        for (const char* stray : strays) {
            SCOPED_TRACE(std::string(size.type) + " with \"" + stray + "\"");
            ClockParam p{.type = size.type,
                         .flash = size.flash,
                         .eeprom = size.eeprom,
                         .ram = size.ram,
                         .bflag = "0"};
            open_editor();
            answer_with_stray(p, stray);
            EXPECT_EQ(st().ma_state, MA_IDLE);
            EXPECT_EQ(text(kMaTypeText), size.type_text);
            EXPECT_EQ(text(kMaFlash), size.flash);
            EXPECT_EQ(text(kMaEeprom), size.eeprom);
            EXPECT_EQ(text(kMaRam), size.ram);
            EXPECT_FALSE(dlg().checked(kMaBFlag));
            EXPECT_EQ(text(kMaDescription), p.description);
            click(kMaReturn);
            link.clear_sent();
        }
    }
}

TEST_F(ModuleAdjustStrayLines, ABeatingLeftOnIsStoppedBeforeTheFirstQuestion) {
    open(114, commands::BeatingDialog);
    click(204);  // "4: Time of Day"
    click(218);  // "Return, let beat"
    ASSERT_TRUE(commands::ClockLeftBeating());
    link.clear_sent();

    open_editor();
    EXPECT_EQ(link.sent_texts(), Texts{"BT0"});
    EXPECT_EQ(text(kMaError), commands::kBeatingStopped);
    EXPECT_EQ(st().ma_state, MA_STOP_BEAT);
    // The last beats in flight are not descriptions.
    link.deliver_line("19:30:07");
    host.advance(MA_BEAT_STOP_MS - 1);
    link.deliver_line("19:30:08");
    EXPECT_EQ(link.sent_texts(), Texts{"BT0"});
    host.advance(1);
    EXPECT_EQ(link.sent_texts(), (Texts{"BT0", "MAH00"}));
    skip_sent();
    link.deliver_line("Lamp heating set point");
    EXPECT_EQ(text(kMaDescription), "Lamp heating set point");
    click(kMaReturn);

    // Stopped now: the next opening asks at once.
    link.clear_sent();
    open_editor();
    EXPECT_EQ(link.sent_texts(), Texts{"MAH00"});
    EXPECT_EQ(text(kMaError), "-");
}

TEST_F(ModuleAdjustStrayLines, ABeatingThatItsDialogStoppedNeedsNoSecondBt0) {
    open(113, commands::TimeOfDayDialog);
    click(2);  // sends "BT0" on the way out
    EXPECT_FALSE(commands::ClockLeftBeating());
    link.clear_sent();
    open_editor();
    EXPECT_EQ(link.sent_texts(), Texts{"MAH00"});
}

}  // namespace
