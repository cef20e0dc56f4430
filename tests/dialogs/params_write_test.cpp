// The module parameter editor changing parameters in the headless host: Write and Store with
// their type check, the typed values they send or reject, "Error 1", the bit buttons, BFlag
// and StoBF, and the timer-paced re-read after each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/params_fixture.h"

namespace {

using namespace params;
using testing_support::ClockParam;

// Changes parameters through the editor and follows each change until the parameter is read again.
// Write and Store first ask for the type; its answer decides whether the typed value is sent,
// refused with an immediate re-read, or dropped with nothing sent. After a value is sent, the
// state is MA_WAIT_REFRESH until a timer starts the re-read, a pause after the clock's answer or
// at a time limit without one. StoBF skips the type question. set_value() carries the common steps
// up to the type answer and leaves the editor open, so loops press Return before calling it again.
class ModuleAdjustWrite : public testing_support::ModuleAdjustTest {
protected:
    // Parameter 05 read through from `p`, then `typed` in `field` and `button` pressed, the
    // type answer `type_answer` delivered. Returns what was sent after "MAT05".
    Texts set_value(const ClockParam& p, int field, const std::string& typed, int button,
                    const std::string& type_answer) {
        open_and_read(ClockParam{});
        // The completed read matters: it enables the value fields and buttons and fills them from
        // `p`. The type answer given later is separate and may contradict `p`, which lets a test
        // choose the type at the moment of the change.
        read_param("05", p);
        type(field, typed);
        click(button);
        EXPECT_EQ(link.sent_texts(), Texts{"MAT05"});
        // Cleared so that the returned list holds only what the type answer set off.
        link.clear_sent();
        link.deliver_line(type_answer);
        return link.sent_texts();
    }
};

TEST_F(ModuleAdjustWrite, WriteSendsTheRamValueAndReadsTheParameterAgain50MsLater) {
    ClockParam p;
    // The command is MAW, the parameter 05 and the value in upper case, so "3c" becomes MAW053C.
    EXPECT_EQ(set_value(p, kMaRam, "3c", kMaWrite, "70"), Texts{"MAW053C"});
    // During a change the type text names the size alone, with a leading blank and no sign. The
    // full name comes back with the re-read.
    EXPECT_EQ(text(kMaTypeText), " 1 byte");
    EXPECT_EQ(st().ma_state, MA_WAIT_REFRESH);
    EXPECT_TRUE(dlg().timer_running(kMaTimer));

    // The clock's answer to the write is not read.
    link.clear_sent();
    link.deliver_line("");
    // A second line during the wait is swallowed too, and neither line brings the re-read forward.
    link.deliver_line("3C");
    EXPECT_TRUE(link.sent_texts().empty());
    host.advance(49);
    EXPECT_TRUE(link.sent_texts().empty());
    host.advance(1);
    EXPECT_EQ(link.sent_texts(), Texts{"MAH05"});
    EXPECT_EQ(st().ma_state, MA_READ_DESC);
    EXPECT_FALSE(dlg().timer_running(kMaTimer));
    // The re-read empties the field first, so the written value is not shown as if the clock had
    // confirmed it.
    EXPECT_EQ(text(kMaRam), "--");

    p.ram = "3C";
    answer(p);
    EXPECT_EQ(text(kMaRam), "3C");
    EXPECT_EQ(row_byte(kMaRamBit0), 0x3C);
    host.advance(1000);
    // MAB05 is the last question of the re-read. A timer that kept running would have put another
    // MAH05 behind it.
    EXPECT_EQ(link.last_text(), "MAB05") << "the timer fired again";
}

TEST_F(ModuleAdjustWrite, StoreSendsTheEepromValueAndReadsTheParameterAgain250MsLater) {
    EXPECT_EQ(set_value(ClockParam{}, kMaEeprom, "3B", kMaStore, "70"), Texts{"MAS053B"});
    EXPECT_EQ(st().ma_state, MA_WAIT_REFRESH);
    link.clear_sent();
    // Longer than the 250 ms pause, so a pause counted from the sending of the value would already
    // have ended here.
    host.advance(300);
    link.deliver_line("");  // the clock's answer to the store, late: the pause starts here
    host.advance(249);
    EXPECT_TRUE(link.sent_texts().empty());
    host.advance(1);
    EXPECT_EQ(link.sent_texts(), Texts{"MAH05"});
}

// The first line after a write or store is its answer, however late it comes: the re-read
// starts a pause after it, so that answer never becomes the re-read's description. A clock
// that does not answer at all is read again after the wait for its answer.
TEST_F(ModuleAdjustWrite, TheReReadWaitsForTheSettingsAnswerOrItsTimeLimit) {
    struct Case {
        int field;
        int button;
        unsigned answer_after;  // 0: no answer
        unsigned settle;
    } cases[] = {
        {kMaRam, kMaWrite, 80, MA_WRITE_SETTLE_MS},
        {kMaEeprom, kMaStore, 400, MA_STORE_SETTLE_MS},
        {kMaRam, kMaWrite, 0, 0},
        {kMaEeprom, kMaStore, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button == kMaWrite ? "write" : "store");
        set_value(ClockParam{}, c.field, "3B", c.button, "70");
        link.clear_sent();
        if (c.answer_after) {
            host.advance(c.answer_after);
            EXPECT_TRUE(link.sent_texts().empty()) << "no re-read before the answer";
            link.deliver_line("");
            // The pause runs from the answer and not from the write, so with an answer at 80 ms
            // the write's re-read is due at 80 + MA_WRITE_SETTLE_MS.
            host.advance(c.settle - 1);
            EXPECT_TRUE(link.sent_texts().empty());
            host.advance(1);
        } else {
            // Without an answer the re-read comes exactly at the limit, with no settling pause
            // added, which is why these cases leave `settle` at 0.
            host.advance(MA_SETTING_ANSWER_MS - 1);
            EXPECT_TRUE(link.sent_texts().empty());
            host.advance(1);
        }
        EXPECT_EQ(link.sent_texts(), Texts{"MAH05"});
        // The next line is the description, not a second answer to the setting.
        link.deliver_line("Lamp heating set point");
        EXPECT_EQ(text(kMaDescription), "Lamp heating set point");
        click(kMaReturn);
    }
}

// What Write and Store send for each size, and which rejections show "Error 1".
TEST_F(ModuleAdjustWrite, TypedValuesAreSentAtTheirWidthOrRejectedWithAReRead) {
    struct Case {
        int button;
        const char* type;
        // Numbers are read as hex in either case and padded to the width of the type: "9C" as two
        // bytes goes out as 009C, and "1e240" as four bytes as 0001E240. A string is sent as
        // typed, but cut after 24 characters, so the 30 typed here end at "x".
        const char* typed;
        const char* sends;  // nullptr: rejected, the parameter is read again
        // Not every rejection shows the message. A one-byte value that is too large is refused
        // quietly, and 1FFFF for two bytes gives "Error 1" from Write but not from Store. Text
        // without a number gives it in the four-byte cases.
        bool error;
        const char* type_text;  // a rejection's re-read has already emptied it
    } cases[] = {
        {kMaWrite, "70", "85", "MAW0585", false, " 1 byte"},
        {kMaWrite, "70", "1FF", nullptr, false, "--"},
        {kMaStore, "71", "1FF", nullptr, false, "--"},
        {kMaWrite, "72", "ffff", "MAW05FFFF", false, " 2 byte"},
        {kMaWrite, "73", "1FFFF", nullptr, true, "--"},
        {kMaStore, "72", "1FFFF", nullptr, false, "--"},
        {kMaStore, "33", "9C", "MAS05009C", false, " 2 byte"},
        {kMaWrite, "74", "1e240", "MAW050001E240", false, " 4 byte"},
        {kMaWrite, "75", "none", nullptr, true, "--"},
        {kMaStore, "35", "", nullptr, true, "--"},
        {kMaStore, "35", "FFFFFC18", "MAS05FFFFFC18", false, " 4 byte"},
        {kMaWrite, "78", "HALVORN RB", "MAW05HALVORN RB", false, "String ascii"},
        {kMaWrite, "78", "abcdefghijklmnopqrstuvwxyz1234", "MAW05abcdefghijklmnopqrstuvwx", false,
         "String ascii"},
        {kMaStore, "38", "LAB 3", "MAS05LAB 3", false, "String ascii"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button == kMaWrite ? "write " : "store ") + c.typed + " type " +
                     c.type);
        ClockParam p;
        // `p` is the default one-byte parameter in each case, so the width of the command comes
        // from the type answer and not from the earlier read.
        Texts sent =
            set_value(p, c.button == kMaWrite ? kMaRam : kMaEeprom, c.typed, c.button, c.type);
        EXPECT_EQ(text(kMaError), c.error ? "Error 1" : "-");
        EXPECT_EQ(text(kMaTypeText), c.type_text);
        if (c.sends) {
            EXPECT_EQ(sent, Texts{c.sends});
            EXPECT_EQ(st().ma_state, MA_WAIT_REFRESH);
        } else {
            // A rejection has no setting to wait for, so the re-read goes out at once, without the
            // timer.
            EXPECT_EQ(sent, Texts{"MAH05"});
            EXPECT_EQ(st().ma_state, MA_READ_DESC);
        }
        // Closing also clears "Error 1", which would otherwise still be there in the next case.
        click(kMaReturn);
    }
}

TEST_F(ModuleAdjustWrite, Error1StaysThroughLaterReadsUntilTheEditorCloses) {
    ClockParam p;
    p.type = "72";
    p.flash = "003C";
    p.eeprom = "003A";
    p.ram = "0005";
    // 1FFFF needs 17 bits and the type answer 72 allows 16, so Write refuses it and sets the
    // message.
    set_value(p, kMaRam, "1FFFF", kMaWrite, "72");
    EXPECT_EQ(text(kMaError), "Error 1");
    answer(p);
    // A complete read of another parameter is tried as well, since either read could have reset
    // the error field.
    read_param("06", p);
    EXPECT_EQ(text(kMaError), "Error 1");
    click(kMaReturn);
    open_editor();
    EXPECT_EQ(text(kMaError), "-");
}

TEST_F(ModuleAdjustWrite, WriteNeedsAllThreeMemoriesAndStoreNeedsFlashAndEeprom) {
    // The first digit of the type decides. Write needs 7, which is FLASH 1, EEPROM 2 and RAM 4;
    // Store needs the 1 and the 2, so 30 is enough for it. 60 lacks FLASH and 50 lacks EEPROM, so
    // both buttons refuse them, and "?" counts as having no memories.
    struct Case {
        int button;
        const char* type;
        bool sends;
    } cases[] = {
        {kMaWrite, "70", true},  {kMaWrite, "30", false}, {kMaWrite, "60", false},
        {kMaWrite, "50", false}, {kMaWrite, "0F", false}, {kMaWrite, "?", false},
        {kMaStore, "70", true},  {kMaStore, "30", true},  {kMaStore, "60", false},
        {kMaStore, "50", false}, {kMaStore, "?", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button == kMaWrite ? "write" : "store") + " type " + c.type);
        Texts sent = set_value(ClockParam{}, c.button == kMaWrite ? kMaRam : kMaEeprom, "12",
                               c.button, c.type);
        if (c.sends) {
            // An ASSERT, because sent[0] is read next and must exist.
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].substr(0, 3), c.button == kMaWrite ? "MAW" : "MAS");
        } else {
            EXPECT_EQ(sent, Texts{"MAH05"});
        }
        EXPECT_EQ(text(kMaError), "-");
        click(kMaReturn);
    }
}

TEST_F(ModuleAdjustWrite, ATypeThatCannotBeWrittenSendsNothingAndLeavesTheFieldsAsTheyAre) {
    struct Case {
        // All three types have every memory, so the memory check passes and it is the second digit
        // that stops the change.
        const char* type;
        const char* type_text;
    } cases[] = {{"79", "String binary"}, {"76", "Unsigned 1 byte"}, {"7F", "Unsigned 1 byte"}};
    for (int button : {kMaWrite, kMaStore}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string("type ") + c.type);
            Texts sent = set_value(ClockParam{}, button == kMaWrite ? kMaRam : kMaEeprom, "12",
                                   button, c.type);
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(st().ma_state, MA_IDLE);
            // 76 and 7F leave the name from the earlier read in place, while 79 puts in its own.
            EXPECT_EQ(text(kMaTypeText), c.type_text);
            EXPECT_EQ(text(kMaFlash), "3C");
            EXPECT_EQ(text(button == kMaWrite ? kMaRam : kMaEeprom), "12");
            // Long enough for a timed re-read to show itself; none may come, or it would wipe the
            // value the user typed.
            host.advance(1000);
            EXPECT_TRUE(link.sent_texts().empty());
            click(kMaReturn);
        }
    }
}

TEST_F(ModuleAdjustWrite, WriteTakesTheNumberTypedInTheNumberField) {
    open_and_read(ClockParam{});
    // Write takes over the number field before it asks for the type. The 7f typed while parameter
    // 0 was shown therefore goes to parameter 22, and 22 becomes the current one.
    type(kMaNumber, "22");
    type(kMaRam, "7f");
    click(kMaWrite);
    EXPECT_EQ(link.sent_texts(), Texts{"MAT22"});
    EXPECT_EQ(st().ma_param, 0x22);
    EXPECT_EQ(text(kMaNumber), "22");
    link.deliver_line("70");
    EXPECT_EQ(link.last_text(), "MAW227F");
}

TEST_F(ModuleAdjustWrite, ABitButtonTogglesItsBitInTheValueFieldWithoutSendingAnything) {
    open_and_read(ClockParam{});  // RAM 05, EEPROM 3A
    // The field and the row change together: 05 with bit 7 added is 85, and clearing bit 0 then
    // gives 84.
    click(kMaRamBit0 + 7);
    EXPECT_EQ(text(kMaRam), "85");
    EXPECT_TRUE(dlg().checked(kMaRamBit0 + 7));
    EXPECT_TRUE(link.sent_texts().empty());
    click(kMaRamBit0 + 0);
    EXPECT_EQ(text(kMaRam), "84");
    EXPECT_FALSE(dlg().checked(kMaRamBit0 + 0));
    EXPECT_EQ(row_byte(kMaRamBit0), 0x84);
    click(kMaRamBit0 + 0);
    EXPECT_EQ(text(kMaRam), "85");

    // 3A is 0011 1010, so clearing bit 1 gives 38. The RAM field must not move, as each row
    // belongs to its own value.
    click(kMaEepromBit0 + 1);
    EXPECT_EQ(text(kMaEeprom), "38");
    EXPECT_EQ(text(kMaRam), "85");
    EXPECT_EQ(row_byte(kMaEepromBit0), 0x38);
    EXPECT_TRUE(link.sent_texts().empty());

    // The FLASH bits only show.
    EXPECT_FALSE(host.click(opened_, kMaFlashBit0 + 1));

    click(kMaWrite);
    link.deliver_line("70");
    // The value set with the bit buttons is sent just like a typed one, because Write takes it
    // from the field.
    EXPECT_EQ(link.sent_texts(), (Texts{"MAT00", "MAW0085"}));
}

TEST_F(ModuleAdjustWrite, StoBFSetsOrClearsBFlagAsTheButtonShowsAndReadsAgain250MsLater) {
    open_and_read(ClockParam{});  // BFlag set
    click(kMaStoreBFlag);
    // MAA sets the flag and MAC clears it, chosen by the state of the button at the moment of the
    // click.
    EXPECT_EQ(link.sent_texts(), Texts{"MAA00"});
    EXPECT_EQ(st().ma_state, MA_WAIT_REFRESH);

    link.clear_sent();
    click(kMaBFlag);
    EXPECT_FALSE(dlg().checked(kMaBFlag));
    EXPECT_TRUE(link.sent_texts().empty());
    click(kMaBFlag);
    EXPECT_TRUE(dlg().checked(kMaBFlag));
    // The third click leaves the button unchecked, so StoBF now has to send the clearing command.
    click(kMaBFlag);
    click(kMaStoreBFlag);
    EXPECT_EQ(link.sent_texts(), Texts{"MAC00"});
    // No answer is delivered here, and yet the re-read comes after 250 ms: unlike Write and Store,
    // StoBF does not wait for the clock's line first.
    host.advance(249);
    EXPECT_EQ(link.sent_texts(), Texts{"MAC00"});
    host.advance(1);
    EXPECT_EQ(link.sent_texts(), (Texts{"MAC00", "MAH00"}));
}

TEST_F(ModuleAdjustWrite, StoBFGoesToTheTypedNumberWithoutChangingTheParameterShown) {
    open_and_read(ClockParam{});
    type(kMaNumber, "2a");
    click(kMaStoreBFlag);
    EXPECT_EQ(link.sent_texts(), Texts{"MAA2A"});
    // Write would have made 2A the current parameter at this point; StoBF leaves that to the
    // re-read.
    EXPECT_EQ(st().ma_param, 0);

    link.clear_sent();
    host.advance(250);  // the re-read takes the number field
    EXPECT_EQ(link.sent_texts(), Texts{"MAH2A"});
    click(kMaReturn);

    // A number that cannot be used stops StoBF altogether. Refresh would fall back to the
    // parameter shown, but here that would change the flag of a parameter the user did not name.
    for (const char* typed : {"zz", "100", ""}) {
        open_and_read(ClockParam{});
        type(kMaNumber, typed);
        click(kMaStoreBFlag);
        EXPECT_TRUE(link.sent_texts().empty()) << '"' << typed << '"';
        EXPECT_EQ(st().ma_state, MA_IDLE);
        EXPECT_FALSE(dlg().timer_running(kMaTimer));
        click(kMaReturn);
    }
}

TEST_F(ModuleAdjustWrite, RefreshWhileAReReadIsDueReadsOnceAndCancelsTheTimedOne) {
    set_value(ClockParam{}, kMaEeprom, "3B", kMaStore, "70");
    link.clear_sent();
    // Pressed while the answer to the store is still awaited; the click replaces the wait with a
    // read of its own.
    click(kMaRefresh);
    EXPECT_EQ(link.sent_texts(), Texts{"MAH05"});
    // Runs well past the 250 ms pause, so a timer left running would have sent a second MAH05.
    host.advance(1000);
    EXPECT_EQ(link.sent_texts(), Texts{"MAH05"});
    EXPECT_EQ(st().ma_state, MA_READ_DESC);
}

TEST_F(ModuleAdjustWrite, ATimerTickOutsideTheWaitChangesNothing) {
    open_and_read(ClockParam{});
    // Posts the tick by hand while no timer is running, like one still in the queue when the wait
    // has ended. The handler must go by the state, or such a tick would start an unwanted read.
    dlg().post(ui::Message{ui::kTimer, static_cast<std::uintptr_t>(kMaTimer), 0, {}});
    host.pump();
    EXPECT_TRUE(link.sent_texts().empty());
    EXPECT_EQ(st().ma_state, MA_IDLE);
}

}  // namespace
