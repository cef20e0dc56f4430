// The module parameter editor's controls in the headless host: its template, the controls at
// opening, each answer of a read in its control, the buttons, bit buttons and Enter key as the
// engine's events (the number, RAM and EEPROM fields read as typed), the timer that brings the
// re-read, the ways out, and what outlives the editor in the program object. The conversation
// itself is tested in the unit tier (params_engine_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell.h"
#include "dialogs/params_fixture.h"

namespace {

using namespace params;
using testing_support::ClockParam;

class ModuleAdjustControls : public testing_support::ModuleAdjustTest {};

TEST_F(ModuleAdjustControls, TheMenuCommandOpensTheEditorFromItsTemplate) {
    app::OnMenuCommand(40028, host);
    ui::headless::HeadlessDialog* opened = host.top_dialog();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->template_id(), 166);
    EXPECT_STREQ(opened->dialog_template()->caption, "MAvxx..Module Adjust");
    EXPECT_EQ(link.active_dialog(), opened->id());
    EXPECT_EQ(link.sent_texts(), Texts{"MAH00"});

    using K = ui::ControlKind;
    struct Expected {
        int id;
        K kind;
        const char* text;
    } controls[] = {
        {kMaNumber, K::Edit, "00"},
        {kMaNext, K::PushButton, "+"},
        {kMaPrevious, K::PushButton, "-"},
        {kMaRefresh, K::PushButton, "Refresh"},
        {kMaEnter, K::DefaultButton, "z"},
        {kMaBFlag, K::RadioButton, "BFlag"},
        {kMaStoreBFlag, K::PushButton, "StoBF"},
        {kMaRamTitle, K::Static, "RAM"},
        {kMaEepromTitle, K::Static, "EEPROM"},
        {kMaFlashTitle, K::Static, "FLASH"},
        {kMaBitGroup, K::GroupBox, "Bit description:"},
        {kMaWrite, K::PushButton, "Write"},
        {kMaStore, K::PushButton, "Store"},
        {kMaError, K::Static, "-"},
        {kMaReturn, K::PushButton, "Return"},
    };
    for (const Expected& c : controls) {
        const ui::headless::ControlState* control = opened->control(c.id);
        ASSERT_NE(control, nullptr) << c.id;
        EXPECT_EQ(control->kind, c.kind) << c.id;
        EXPECT_EQ(control->text, c.text) << c.id;
    }
    EXPECT_FALSE(opened->control(kMaEnter)->visible);
    for (int bit = 0; bit < 8; ++bit) {
        for (int first : {kMaRamBit0, kMaEepromBit0, kMaFlashBit0}) {
            EXPECT_EQ(opened->control(first + bit)->kind, K::RadioButton);
            EXPECT_EQ(opened->control(first + bit)->text, std::to_string(bit));
        }
        EXPECT_EQ(opened->control(kMaBitDescription0 + bit)->kind, K::Edit);
        EXPECT_TRUE(opened->control(kMaBitDescription0 + bit)->style & ui::kReadOnly);
    }
    std::vector<std::string> labels;
    for (const ui::headless::ControlState& c : opened->controls())
        if (c.id == -1) labels.push_back(c.text);
    EXPECT_EQ(labels, (std::vector<std::string>{
                          "Param.Nb:", "Data Type:", "Parameter description:", "Value in:"}));
    for (int field : {kMaTypeText, kMaDescription, kMaFlash})
        EXPECT_TRUE(opened->control(field)->style & ui::kReadOnly) << field;
    host.click(opened->id(), kMaReturn);
    EXPECT_EQ(host.top_dialog(), nullptr);
}

TEST_F(ModuleAdjustControls,
       OpeningShowsParameterZeroOfTheProgramWithEmptyFieldsAndValueControlsOff) {
    st().ma_param = 0x7F;
    open_editor();
    EXPECT_EQ(link.active_dialog(), opened_);
    EXPECT_EQ(link.sent_texts(), Texts{"MAH00"});
    EXPECT_EQ(st().ma_param, 0);
    EXPECT_EQ(engine().ma_state(), MA_READ_DESC);
    EXPECT_EQ(text(kMaNumber), "00");
    for (int field : {kMaDescription, kMaTypeText, kMaRam, kMaEeprom, kMaFlash})
        EXPECT_EQ(text(field), "--") << field;
    for (int control : {kMaRam, kMaEeprom, kMaFlash, kMaWrite, kMaStore})
        EXPECT_FALSE(dlg().enabled(control)) << control;
    EXPECT_TRUE(row_disabled(kMaRamBit0));
    EXPECT_TRUE(row_disabled(kMaEepromBit0));
    EXPECT_TRUE(row_disabled(kMaFlashBit0));
    EXPECT_EQ(row_byte(kMaRamBit0) | row_byte(kMaEepromBit0) | row_byte(kMaFlashBit0), 0);
    EXPECT_FALSE(dlg().checked(kMaBFlag));
    EXPECT_EQ(text(kMaError), "-");
    EXPECT_TRUE(dlg().control(kMaNumber)->style & ui::kLargeFixedFont);
}

// Each answer lands in its control; the sends of a read are the engine's.
TEST_F(ModuleAdjustControls, AWholeReadShowsEveryAnswerInItsControl) {
    ClockParam p;
    open_editor();
    answer(p);
    EXPECT_EQ(link.sent_texts().size(), 14u);
    EXPECT_EQ(engine().ma_state(), MA_IDLE);
    EXPECT_EQ(st().ma_flags, 0x70u);
    EXPECT_EQ(text(kMaDescription), "Lamp heating set point");
    for (int bit = 0; bit < 8; ++bit)
        EXPECT_EQ(text(kMaBitDescription0 + bit), (std::string{'b', static_cast<char>('0' + bit)}));
    EXPECT_EQ(text(kMaTypeText), "Unsigned 1 byte");
    EXPECT_EQ(text(kMaFlash), "3C");
    EXPECT_EQ(text(kMaEeprom), "3A");
    EXPECT_EQ(text(kMaRam), "05");
    EXPECT_EQ(row_byte(kMaFlashBit0), 0x3C);
    EXPECT_EQ(row_byte(kMaEepromBit0), 0x3A);
    EXPECT_EQ(row_byte(kMaRamBit0), 0x05);
    EXPECT_TRUE(row_enabled(kMaEepromBit0));
    EXPECT_TRUE(row_enabled(kMaRamBit0));
    EXPECT_TRUE(row_disabled(kMaFlashBit0));
    for (int control : {kMaRam, kMaEeprom, kMaWrite, kMaStore})
        EXPECT_TRUE(dlg().enabled(control)) << control;
    EXPECT_FALSE(dlg().enabled(kMaFlash));
    EXPECT_TRUE(dlg().checked(kMaBFlag));
}

TEST_F(ModuleAdjustControls, PlusAndMinusAreTheNextAndThePreviousParameter) {
    open_and_read(ClockParam{});
    click(kMaNext);
    EXPECT_EQ(link.sent_texts(), Texts{"MAH01"});
    EXPECT_EQ(text(kMaNumber), "01");
    EXPECT_EQ(st().ma_param, 1);
    link.clear_sent();
    click(kMaPrevious);
    EXPECT_EQ(link.sent_texts(), Texts{"MAH00"});
    EXPECT_EQ(text(kMaNumber), "00");
}

// Enter reads, stores or writes by the field with the focus, and the focus stays there. A
// focused push button takes Enter as its own click.
TEST_F(ModuleAdjustControls, EnterActsByTheFieldThatHasTheFocus) {
    struct Case {
        int focus;
        const char* sends;  // nullptr: nothing
    } cases[] = {
        {kMaNumber, "MAH00"},  {kMaEeprom, "MAT00"}, {kMaRam, "MAT00"},
        {kMaRefresh, "MAH00"}, {kMaWrite, nullptr},  {kMaBFlag, nullptr},
    };
    for (const Case& c : cases) {
        open_and_read(ClockParam{});
        dlg().set_focus(c.focus);
        enter();
        if (c.sends)
            EXPECT_EQ(link.sent_texts(), Texts{c.sends}) << c.focus;
        else
            EXPECT_TRUE(link.sent_texts().empty()) << c.focus;
        EXPECT_EQ(dlg().focus(), c.focus);
        click(kMaReturn);
    }
    open_and_read(ClockParam{});
    dlg().set_focus(kMaEeprom);
    enter();
    EXPECT_EQ(engine().ma_state(), MA_STORE_TYPE);
    click(kMaReturn);
    open_and_read(ClockParam{});
    dlg().set_focus(kMaRam);
    enter();
    EXPECT_EQ(engine().ma_state(), MA_WRITE_TYPE);
}

// Write takes the RAM field and Store the EEPROM field as they are when the type answer comes;
// the timer the engine asks for brings the re-read.
TEST_F(ModuleAdjustControls, WriteAndStoreSendTheirFieldAndTheTimerBringsTheReRead) {
    struct Case {
        int field;
        int button;
        const char* sends;
        unsigned settle;
    } cases[] = {
        {kMaRam, kMaWrite, "MAW053C", MA_WRITE_SETTLE_MS},
        {kMaEeprom, kMaStore, "MAS053C", MA_STORE_SETTLE_MS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sends);
        open_and_read(ClockParam{});
        read_param("05", ClockParam{});
        type(c.field, "3c");
        click(c.button);
        EXPECT_EQ(link.sent_texts(), Texts{"MAT05"});
        link.deliver_line("70");
        EXPECT_EQ(link.last_text(), c.sends);
        EXPECT_EQ(text(kMaTypeText), " 1 byte");
        EXPECT_TRUE(dlg().timer_running(kMaTimer));
        link.clear_sent();
        link.deliver_line("");  // the clock's answer to the setting
        host.advance(c.settle - 1);
        EXPECT_TRUE(link.sent_texts().empty());
        host.advance(1);
        EXPECT_EQ(link.sent_texts(), Texts{"MAH05"});
        EXPECT_FALSE(dlg().timer_running(kMaTimer));
        EXPECT_EQ(text(kMaRam), "--");
        click(kMaReturn);
    }
}

TEST_F(ModuleAdjustControls, ABitButtonTogglesItsBitInTheValueFieldWithoutSendingAnything) {
    open_and_read(ClockParam{});  // RAM 05, EEPROM 3A
    click(kMaRamBit0 + 7);
    EXPECT_EQ(text(kMaRam), "85");
    EXPECT_TRUE(dlg().checked(kMaRamBit0 + 7));
    EXPECT_EQ(row_byte(kMaRamBit0), 0x85);
    click(kMaEepromBit0 + 1);
    EXPECT_EQ(text(kMaEeprom), "38");
    EXPECT_EQ(text(kMaRam), "85");
    EXPECT_EQ(row_byte(kMaEepromBit0), 0x38);
    EXPECT_TRUE(link.sent_texts().empty());

    // The FLASH bits only show.
    EXPECT_FALSE(host.click(opened_, kMaFlashBit0 + 1));

    click(kMaWrite);
    link.deliver_line("70");
    EXPECT_EQ(link.sent_texts(), (Texts{"MAT00", "MAW0085"}));
}

TEST_F(ModuleAdjustControls, BFlagTogglesItsCheckMarkAndStoBFSendsItToTheTypedNumber) {
    open_and_read(ClockParam{});  // BFlag set
    click(kMaBFlag);
    EXPECT_FALSE(dlg().checked(kMaBFlag));
    EXPECT_TRUE(link.sent_texts().empty());
    type(kMaNumber, "2a");
    click(kMaStoreBFlag);
    EXPECT_EQ(link.sent_texts(), Texts{"MAC2A"});
    EXPECT_EQ(st().ma_param, 0);
    host.advance(MA_STORE_SETTLE_MS - 1);
    EXPECT_EQ(link.sent_texts(), Texts{"MAC2A"});
    host.advance(1);
    EXPECT_EQ(link.sent_texts(), (Texts{"MAC2A", "MAH2A"}));
}

// "Error 1" stays until the editor closes; the next opening has an engine of its own.
TEST_F(ModuleAdjustControls, EachOpeningHasAFreshEngineAndTheLastError1IsGone) {
    ClockParam p;
    p.type = "72";
    p.ram = "0005";
    open_and_read(ClockParam{});
    read_param("05", p);
    type(kMaRam, "1FFFF");
    click(kMaWrite);
    forget_sent();
    link.deliver_line("72");
    EXPECT_EQ(text(kMaError), "Error 1");
    EXPECT_EQ(engine().ma_state(), MA_READ_DESC);
    answer(p);
    EXPECT_EQ(text(kMaError), "Error 1");
    click(kMaReturn);

    open_editor();
    EXPECT_EQ(text(kMaError), "-");
    EXPECT_EQ(engine().ma_state(), MA_READ_DESC);
    EXPECT_EQ(engine().outcome().kind, MaOutcomeKind::kNone);
}

TEST_F(ModuleAdjustControls, ReturnAndTheCloseBoxEndTheEditorInAnyStateAndTheTypeAnswerSurvives) {
    open_and_read(ClockParam{});
    read_param("22", ClockParam{});
    host.press_close_box(opened_);
    EXPECT_FALSE(is_open());
    EXPECT_EQ(host.result_of(opened_), 1);
    EXPECT_EQ(st().ma_param, 0x22);
    EXPECT_EQ(st().ma_flags, 0x70u);

    open_editor();
    link.deliver_line("description");  // in the middle of a read
    click(kMaReturn);
    EXPECT_FALSE(is_open());
    EXPECT_EQ(host.result_of(opened_), 1);
}

TEST_F(ModuleAdjustControls, WithThePortClosedNothingIsSentAndTheFieldsStayEmpty) {
    link.set_port_open(false);
    open_editor();
    EXPECT_TRUE(link.sent_texts().empty());
    EXPECT_EQ(text(kMaDescription), "--");
    EXPECT_EQ(text(kMaNumber), "00");
}

}  // namespace
