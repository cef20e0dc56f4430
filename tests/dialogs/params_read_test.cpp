// The module parameter editor reading parameters in the headless host: what it sends at
// opening and per answer, where each answer goes, the memories it skips, the number field with
// "+", "-" and Enter, and the ways out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell.h"
#include "dialogs/params_fixture.h"

namespace {

using namespace params;
using testing_support::ClockParam;

// Feeds lines to the link and checks the commands, fields and state that follow on the editor's
// reading side. A read is a chain in which the answer to one command brings out the next: the
// parameter's description, eight bit descriptions, the type, the memories that type has, then
// BFlag, after which the state is MA_IDLE. The tests share the fixture's host, link and editor
// state, so loops that reopen the editor close it first. No test here advances the clock, because
// answers and clicks alone move a read along.
class ModuleAdjustRead : public testing_support::ModuleAdjustTest {};

TEST_F(ModuleAdjustRead, TheMenuCommandOpensTheEditorFromItsTemplate) {
    // This goes through the shell's command handler instead of the fixture's open_editor(), so it
    // also covers the step from menu id to dialog. The dialog must then be the link's active one
    // as well as the top one.
    app::OnMenuCommand(40028, host);
    ui::headless::HeadlessDialog* opened = host.top_dialog();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->template_id(), 166);
    EXPECT_STREQ(opened->dialog_template()->caption, "MAvxx..Module Adjust");
    EXPECT_EQ(link.active_dialog(), opened->id());
    EXPECT_EQ(link.sent_texts(), Texts{"MAH00"});

    using K = ui::ControlKind;
    // The controls are compared just after opening, before any answer has arrived. The number
    // field already shows 00 by then, and the error field holds its resting text "-".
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
    // The default button exists in the dialog but is not shown, so it must be looked up by id and
    // not expected on screen.
    EXPECT_FALSE(opened->control(kMaEnter)->visible);
    // The eight controls of a row have consecutive ids, bit 0 first, so first + bit addresses each
    // of them. Renumbering a single control would break this loop and the clicks such as
    // kMaRamBit0 + 7 in the write tests.
    for (int bit = 0; bit < 8; ++bit) {
        for (int first : {kMaRamBit0, kMaEepromBit0, kMaFlashBit0}) {
            EXPECT_EQ(opened->control(first + bit)->kind, K::RadioButton);
            EXPECT_EQ(opened->control(first + bit)->text, std::to_string(bit));
        }
        EXPECT_EQ(opened->control(kMaBitDescription0 + bit)->kind, K::Edit);
        EXPECT_TRUE(opened->control(kMaBitDescription0 + bit)->style & ui::kReadOnly);
    }
    // Plain labels share the id -1 and cannot be looked up one by one, so they are gathered by
    // walking the controls. The comparison therefore also fixes their order in the dialog.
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

TEST_F(ModuleAdjustRead, OpeningAsksForParameterZeroWhateverWasShownLastAndEmptiesTheFields) {
    // A value left from an earlier session, chosen to differ from 0, so that the reset at opening
    // can be seen.
    st().ma_param = 0x7F;
    open_editor();
    EXPECT_EQ(link.active_dialog(), opened_);
    EXPECT_EQ(link.sent_texts(), Texts{"MAH00"});
    EXPECT_EQ(st().ma_param, 0);
    EXPECT_EQ(st().ma_state, MA_READ_DESC);
    EXPECT_EQ(text(kMaNumber), "00");
    for (int field : {kMaDescription, kMaTypeText, kMaRam, kMaEeprom, kMaFlash})
        EXPECT_EQ(text(field), "--") << field;
    for (int control : {kMaRam, kMaEeprom, kMaFlash, kMaWrite, kMaStore})
        EXPECT_FALSE(dlg().enabled(control)) << control;
    EXPECT_TRUE(row_disabled(kMaRamBit0));
    EXPECT_TRUE(row_disabled(kMaEepromBit0));
    EXPECT_TRUE(row_disabled(kMaFlashBit0));
    // The OR of the three rows is 0 only if no bit is checked in any of them.
    EXPECT_EQ(row_byte(kMaRamBit0) | row_byte(kMaEepromBit0) | row_byte(kMaFlashBit0), 0);
    EXPECT_FALSE(dlg().checked(kMaBFlag));
    EXPECT_EQ(text(kMaError), "-");
    EXPECT_TRUE(dlg().control(kMaNumber)->style & ui::kLargeFixedFont);
}

TEST_F(ModuleAdjustRead, AOneByteParameterWithEveryMemoryIsReadInFourteenExchanges) {
    ClockParam p;
    open_editor();
    answer(p);
    // The count is 1 description, 8 bit descriptions, 1 type, 3 memories and 1 BFlag, which makes
    // 14. A bit description is asked for by adding the bit's digit to the parameter's command, so
    // MAH00 is followed by MAH000 for bit 0 and ends with MAH007.
    EXPECT_EQ(link.sent_texts(),
              (Texts{"MAH00", "MAH000", "MAH001", "MAH002", "MAH003", "MAH004", "MAH005", "MAH006",
                     "MAH007", "MAT00", "MAF00", "MAL00", "MAR00", "MAB00"}));
    EXPECT_EQ(st().ma_state, MA_IDLE);
    // The memory digit 7 is 1 for FLASH, 2 for EEPROM and 4 for RAM added up, and the low digit 0
    // is the unsigned one-byte type.
    EXPECT_EQ(st().ma_flags, 0x70u);
    EXPECT_EQ(text(kMaDescription), "Lamp heating set point");
    // The braces build a string from two characters, "b0" to "b7". With parentheses the same
    // arguments would mean a count and a fill character, giving 98 copies of the digit.
    for (int bit = 0; bit < 8; ++bit)
        EXPECT_EQ(text(kMaBitDescription0 + bit), (std::string{'b', static_cast<char>('0' + bit)}));
    EXPECT_EQ(text(kMaTypeText), "Unsigned 1 byte");
    EXPECT_EQ(text(kMaFlash), "3C");
    EXPECT_EQ(text(kMaEeprom), "3A");
    EXPECT_EQ(text(kMaRam), "05");
    // The row repeats the field's value in binary: 3C is 0011 1100, so buttons 2 to 5 are checked,
    // and RAM's 05 checks buttons 0 and 2.
    EXPECT_EQ(row_byte(kMaFlashBit0), 0x3C);
    EXPECT_EQ(row_byte(kMaEepromBit0), 0x3A);
    EXPECT_EQ(row_byte(kMaRamBit0), 0x05);
    EXPECT_TRUE(row_enabled(kMaEepromBit0));
    EXPECT_TRUE(row_enabled(kMaRamBit0));
    EXPECT_TRUE(row_disabled(kMaFlashBit0));
    for (int control : {kMaRam, kMaEeprom, kMaWrite, kMaStore})
        EXPECT_TRUE(dlg().enabled(control)) << control;
    // FLASH is filled like the other two memories but stays disabled, since there is no button
    // that changes it.
    EXPECT_FALSE(dlg().enabled(kMaFlash));
    EXPECT_TRUE(dlg().checked(kMaBFlag));

    // Once the read is over, lines change nothing and ask for nothing.
    link.clear_sent();
    // 3F would be a valid one-byte value, so the unchanged RAM field shows that the state, not the
    // form of the line, is what keeps it out.
    link.deliver_line("3F");
    EXPECT_TRUE(link.sent_texts().empty());
    EXPECT_EQ(text(kMaRam), "05");
    EXPECT_EQ(text(kMaTypeText), "Unsigned 1 byte");
}

TEST_F(ModuleAdjustRead, AFourByteParameterWithoutRamReadsFlashThenEepromAndLeavesRamDisabled) {
    ClockParam p;
    // The first digit 3 stands for FLASH and EEPROM (1 + 2) without RAM (4), and the 5 is the
    // signed four-byte type.
    p.type = "35";
    p.flash = "FFFFFC18";
    p.eeprom = "FFFFFC10";
    open_editor();
    answer(p);
    Texts sent = link.sent_texts();
    // The first nine commands are MAH00 and the eight bit descriptions, so the comparison starts
    // at the type question. MAR00 must be missing between MAL00 and MAB00.
    EXPECT_EQ(Texts(sent.begin() + 9, sent.end()), (Texts{"MAT00", "MAF00", "MAL00", "MAB00"}));
    EXPECT_EQ(text(kMaTypeText), "Signed 4 byte");
    EXPECT_EQ(text(kMaFlash), "FFFFFC18");
    EXPECT_EQ(text(kMaEeprom), "FFFFFC10");
    EXPECT_EQ(text(kMaRam), "--");
    EXPECT_TRUE(dlg().enabled(kMaEeprom));
    EXPECT_TRUE(dlg().enabled(kMaStore));
    // The RAM field and Write go together, as do the EEPROM field and Store, so a parameter
    // without RAM can still be stored.
    EXPECT_FALSE(dlg().enabled(kMaRam));
    EXPECT_FALSE(dlg().enabled(kMaWrite));
    // Only a one-byte value has bit buttons.
    EXPECT_TRUE(row_disabled(kMaEepromBit0));
    EXPECT_EQ(row_byte(kMaEepromBit0) | row_byte(kMaFlashBit0), 0);
}

// Which value reads follow the type answer, and what the fields show.
TEST_F(ModuleAdjustRead, TheTypeAnswerDecidesWhichMemoriesAreRead) {
    struct Case {
        // Two hex digits: the first adds up the memories, 1 FLASH, 2 EEPROM and 4 RAM, and the
        // second is the data type. "64" is thus EEPROM and RAM (2 + 4) holding an unsigned
        // four-byte value, so MAL00 and MAR00 follow but not MAF00.
        const char* type;
        Texts reads;  // after "MAT00"
        const char* type_text;
        const char* flash;
        const char* eeprom;
        const char* ram;
    } cases[] = {
        // A binary string is never loaded: each memory it has says so.
        {"79", {"MAB00"}, "String binary", "No loading", "No loading", "No loading"},
        {"29", {"MAB00"}, "String binary", "--", "No loading", "--"},
        {"78", {"MAF00", "MAL00", "MAR00", "MAB00"}, "String ascii", "F", "E", "R"},
        {"60", {"MAL00", "MAR00", "MAB00"}, "Unsigned 1 byte", "--", "0E", "0D"},
        // Codes without a size are read but not shown; nor is their type named.
        {"76", {"MAF00", "MAL00", "MAR00", "MAB00"}, "--", "--", "--", "--"},
        {"7C", {"MAF00", "MAL00", "MAR00", "MAB00"}, "--", "--", "--", "--"},
        {"40", {"MAR00", "MAB00"}, "Unsigned 1 byte", "--", "--", "0D"},
        {"13", {"MAF00", "MAB00"}, "Signed 2 byte", "000F", "--", "--"},
        {"64", {"MAL00", "MAR00", "MAB00"}, "Unsigned 4 byte", "--", "0000000E", "0000000D"},
        // The clock's "?" for the type: type 15 without memories.
        {"?", {"MAB00"}, "--", "--", "--", "--"},
    };
    // Each memory answers what the case shows, or a line of any form where nothing is shown.
    auto answer_of = [](const char* shown, const char* fallback) {
        std::string s = shown;
        // The fallbacks are single letters that name their memory. For the string type "78" they
        // are also the expected texts, so an answer that landed in the wrong field would be
        // noticed.
        return s == "--" || s == "No loading" ? std::string(fallback) : s;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("type answer \"") + c.type + "\"");
        // Members not named here keep ClockParam's defaults, so the description and BFlag answers
        // are the same in each case.
        ClockParam p{.type = c.type,
                     .flash = answer_of(c.flash, "F"),
                     .eeprom = answer_of(c.eeprom, "E"),
                     .ram = answer_of(c.ram, "R")};
        open_editor();
        answer(p);
        Texts sent = link.sent_texts();
        // The first ten commands are the nine description reads and MAT00. This must be an ASSERT,
        // because begin() + 10 below would run past the end of a shorter list.
        ASSERT_GE(sent.size(), 10u);
        EXPECT_EQ(Texts(sent.begin() + 10, sent.end()), c.reads);
        EXPECT_EQ(text(kMaTypeText), c.type_text);
        EXPECT_EQ(text(kMaFlash), c.flash);
        EXPECT_EQ(text(kMaEeprom), c.eeprom);
        EXPECT_EQ(text(kMaRam), c.ram);
        EXPECT_EQ(st().ma_state, MA_IDLE);
        click(kMaReturn);
        // Without this the next case would count its ten commands from the previous case's list.
        link.clear_sent();
    }
}

TEST_F(ModuleAdjustRead, BFlagIsCheckedOnlyByAnAnswerBeginningWithOne) {
    struct Case {
        const char* answer;
        bool checked;
    } cases[] = {{"1", true}, {"10", true}, {"0", false}, {"", false}, {"01", false}, {"?", false}};
    // The first character decides, not the number: "01" has the value one but leaves the button
    // unchecked, while "10" checks it. An empty line still counts as the answer and ends the read.
    for (const Case& c : cases) {
        ClockParam p;
        p.bflag = c.answer;
        open_editor();
        answer(p);
        EXPECT_EQ(dlg().checked(kMaBFlag), c.checked) << '"' << c.answer << '"';
        click(kMaReturn);
    }
}

TEST_F(ModuleAdjustRead, AOneByteValueWithoutANumberLeavesItsBitsClear) {
    ClockParam p;
    // The text goes into the field as it came, though it has no number to spread over the bit
    // buttons. The row is enabled all the same, because that depends on the type and memory and
    // not on the value.
    p.ram = "?";
    p.eeprom = "?-";
    open_editor();
    answer(p);
    EXPECT_EQ(text(kMaRam), "?");
    EXPECT_EQ(text(kMaEeprom), "?-");
    EXPECT_EQ(row_byte(kMaRamBit0), 0);
    EXPECT_EQ(row_byte(kMaEepromBit0), 0);
    EXPECT_TRUE(row_enabled(kMaRamBit0));
}

TEST_F(ModuleAdjustRead, RefreshEmptiesTheFieldsOfTheLastParameterBeforeItReadsTheNext) {
    open_and_read(ClockParam{});
    // Typed in lower case on purpose: the number is parsed and written back as two upper-case
    // digits, both in the field and in the command.
    type(kMaNumber, "0e");
    click(kMaRefresh);
    EXPECT_EQ(link.sent_texts(), Texts{"MAH0E"});
    EXPECT_EQ(text(kMaNumber), "0E");
    // No answer for 0E has been delivered yet, so the old values must have been removed by the
    // click itself. Otherwise they would stand under the new number until its answers came.
    for (int field : {kMaDescription, kMaTypeText, kMaRam, kMaEeprom, kMaFlash})
        EXPECT_EQ(text(field), "--") << field;
    for (int control : {kMaRam, kMaEeprom, kMaWrite, kMaStore})
        EXPECT_FALSE(dlg().enabled(control)) << control;
    EXPECT_TRUE(row_disabled(kMaRamBit0));
    EXPECT_EQ(row_byte(kMaRamBit0) | row_byte(kMaEepromBit0) | row_byte(kMaFlashBit0), 0);
    EXPECT_FALSE(dlg().checked(kMaBFlag));
}

TEST_F(ModuleAdjustRead, RefreshInTheMiddleOfAReadStartsAgainWithTheDescription) {
    open_editor();
    // Three answers bring the read to bit 2, so both the state and the description counter have
    // moved on before Refresh is pressed.
    link.deliver_line("Lamp heating set point");
    link.deliver_line("b0");
    link.deliver_line("b1");
    link.clear_sent();
    click(kMaRefresh);
    EXPECT_EQ(link.sent_texts(), Texts{"MAH00"});
    EXPECT_EQ(st().ma_state, MA_READ_DESC);
    // The counter has to go back along with the state. If it stayed at bit 2, the next line would
    // land in a bit description instead of the parameter's.
    EXPECT_EQ(st().ma_desc_count, MA_DESC_PARAM);
    link.deliver_line("again");
    EXPECT_EQ(text(kMaDescription), "again");
    EXPECT_EQ(link.last_text(), "MAH000");
}

TEST_F(ModuleAdjustRead, TheNumberFieldTakesAHexNumberBelow256AndKeepsTheParameterOtherwise) {
    // Input without a hex number, below 0 or above FF falls back to the parameter shown; "100" is
    // 256, the first value too large. Leading blanks and zeros are accepted, so "00ff" gives FF.
    struct Case {
        const char* typed;
        int param;
        const char* shown;
    } cases[] = {
        {"7f", 0x7F, "7F"}, {"5", 0x05, "05"}, {" a0", 0xA0, "A0"}, {"00ff", 0xFF, "FF"},
        {"zz", 0x12, "12"}, {"", 0x12, "12"},  {"100", 0x12, "12"}, {"-1", 0x12, "12"},
    };
    open_editor();
    for (const Case& c : cases) {
        // Set anew for each case, since an accepted number replaces it and the rejected ones must
        // fall back to 12.
        st().ma_param = 0x12;
        link.clear_sent();
        type(kMaNumber, c.typed);
        enter();
        EXPECT_EQ(st().ma_param, c.param) << '"' << c.typed << '"';
        EXPECT_EQ(text(kMaNumber), c.shown) << '"' << c.typed << '"';
        // Rejected input still causes a read, of the old parameter: "zz" sends MAH12.
        EXPECT_EQ(link.sent_texts(), Texts{std::string("MAH") + c.shown}) << '"' << c.typed;
    }
}

TEST_F(ModuleAdjustRead, PlusAndMinusStepWithinTheRangeAndReadEitherWay) {
    // The step stops at both ends instead of wrapping round: "+" at FF reads FF again and "-" at
    // 00 reads 00 again. The step from 10 to 0F checks that the number is counted in hex.
    struct Case {
        int from;
        int button;
        const char* read;
    } cases[] = {
        {0x05, kMaNext, "MAH06"},     {0x05, kMaPrevious, "MAH04"}, {0xFF, kMaNext, "MAHFF"},
        {0x00, kMaPrevious, "MAH00"}, {0xFE, kMaNext, "MAHFF"},     {0x10, kMaPrevious, "MAH0F"},
    };
    open_editor();
    for (const Case& c : cases) {
        // Only the state is set, not the number field, since the step is counted from ma_param.
        st().ma_param = c.from;
        link.clear_sent();
        click(c.button);
        EXPECT_EQ(link.sent_texts(), Texts{c.read}) << c.from << " " << c.button;
        // Drops the "MAH" in front, so MAH0F must show as 0F in the field.
        EXPECT_EQ(text(kMaNumber), std::string(c.read).substr(3));
    }
}

TEST_F(ModuleAdjustRead, PlusStartsFromTheParameterShownNotFromTheNumberTyped) {
    open_and_read(ClockParam{});
    // The typed 40 is discarded: the parameter shown is 0, so the next one is 1 and not 41.
    type(kMaNumber, "40");
    click(kMaNext);
    EXPECT_EQ(link.sent_texts(), Texts{"MAH01"});
}

// Enter reads, stores or writes by the field with the focus, and the focus stays there. A
// focused push button takes Enter as its own click.
TEST_F(ModuleAdjustRead, EnterActsByTheFieldThatHasTheFocus) {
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
    // Store and Write both begin with the question MAT00, so the table above cannot tell them
    // apart. The state can: it records which of the two the type answer will complete.
    open_and_read(ClockParam{});
    dlg().set_focus(kMaEeprom);
    enter();
    EXPECT_EQ(st().ma_state, MA_STORE_TYPE);
    click(kMaReturn);
    open_and_read(ClockParam{});
    dlg().set_focus(kMaRam);
    enter();
    EXPECT_EQ(st().ma_state, MA_WRITE_TYPE);
}

TEST_F(ModuleAdjustRead, ReturnAndTheCloseBoxEndTheEditorInAnyStateAndTheTypeAnswerSurvives) {
    open_and_read(ClockParam{});
    read_param("22", ClockParam{});
    host.press_close_box(opened_);
    EXPECT_FALSE(is_open());
    EXPECT_EQ(host.result_of(opened_), 1);
    // Closing leaves the parameter number and the type answer in the state. It is the next opening
    // that sets the number back to 0.
    EXPECT_EQ(st().ma_param, 0x22);
    EXPECT_EQ(st().ma_flags, 0x70u);

    open_editor();
    // One answer in, the editor is waiting for a bit description, and Return must end it with the
    // same result as from MA_IDLE.
    link.deliver_line("description");  // in the middle of a read
    click(kMaReturn);
    EXPECT_FALSE(is_open());
    EXPECT_EQ(host.result_of(opened_), 1);
}

TEST_F(ModuleAdjustRead, WithThePortClosedNothingIsSentAndTheFieldsStayEmpty) {
    link.set_port_open(false);
    open_editor();
    EXPECT_TRUE(link.sent_texts().empty());
    EXPECT_EQ(text(kMaDescription), "--");
    // The number is filled in by the opening itself, so it appears even though no question went
    // out and no answer will come.
    EXPECT_EQ(text(kMaNumber), "00");
}

}  // namespace
