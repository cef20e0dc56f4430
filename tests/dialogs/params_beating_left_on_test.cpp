// The module parameter editor and a beating the program itself left on: it is stopped with
// "BT0" before the editor asks anything, the last beats in flight are taken for nothing, and
// no text of the program's appears in the editor's error field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/command_dialogs.h"
#include "dialogs/params_fixture.h"
#include "exchange/command_pattern.h"

namespace {

using namespace params;

class ModuleAdjustBeatingLeftOn : public testing_support::ModuleAdjustTest {
protected:
    ~ModuleAdjustBeatingLeftOn() override = default;
};

TEST_F(ModuleAdjustBeatingLeftOn, ABeatingLeftOnIsStoppedBeforeTheFirstQuestion) {
    open(114, commands::BeatingDialog);
    click(204);  // "4: Time of Day"
    click(218);  // "Return, let beat"
    ASSERT_TRUE(exchange::ClockLeftBeating(host));
    link.clear_sent();

    open_editor();
    EXPECT_EQ(link.sent_texts(), Texts{"BT0"});
    EXPECT_EQ(text(kMaError), "-");
    EXPECT_EQ(engine().ma_state(), MA_STOP_BEAT);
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

TEST_F(ModuleAdjustBeatingLeftOn, ABeatingThatItsDialogStoppedNeedsNoSecondBt0) {
    open(113, commands::TimeOfDayDialog);
    click(2);  // sends "BT0" on the way out
    EXPECT_FALSE(exchange::ClockLeftBeating(host));
    link.clear_sent();
    open_editor();
    EXPECT_EQ(link.sent_texts(), Texts{"MAH00"});
}

}  // namespace
