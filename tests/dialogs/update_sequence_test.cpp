// A whole update through the dialog with the boot loader played by the test: every item the
// engine asks for reaches the link in its form (command line or raw, the prompt switch on
// before the header record), every field and button shows what the engine says, the record
// counter and the progress bar; a prompt while the link still holds a record; and that the
// dialog stays open while a sequence runs. The conversation's own cases are the engine's
// (tests/unit/update_engine_test.cpp).
#include "dialogs/update_fixture.h"

namespace testing_support {
namespace {

using update::kUpdCurrent;
using update::kUpdLoader;
using update::kUpdProgress;
using update::kUpdReadDevice;
using update::kUpdReturn;
using update::kUpdTrace;
using update::kUpdUpdate;

// Each step first checks what one line or tick caused, then gives the next. Since sent() returns
// just what is new since its last call, an empty Wire proves that nothing went out early.
TEST_F(UpdateDialogTest, AWholeUpdateSendsEachItemWhenTheBootLoaderAsksForIt) {
    open_dialog();
    line(kHalvornId);
    sent();

    click(kUpdUpdate);
    EXPECT_EQ(sent(), Wire{"RESET\r\n"});
    EXPECT_EQ(text(kUpdCurrent), "---");
    EXPECT_FALSE(dlg().enabled(kUpdReadDevice));
    EXPECT_FALSE(dlg().enabled(kUpdUpdate));
    EXPECT_FALSE(dlg().enabled(kUpdReturn));
    EXPECT_EQ(state(), update::UPD_AFTER_RESET);

    // The wait after "RESET" is three ticks long: two pass in silence and the third sends the ESC
    // byte, raw and without a line end.
    tick(2);
    EXPECT_EQ(sent(), Wire{});
    tick();
    EXPECT_EQ(sent(), Wire{"\x1B"});
    EXPECT_EQ(status(), "!!! UPDATING FLASH !!! WJOR1");

    line("Bootloader V1.4");
    EXPECT_EQ(text(kUpdLoader), "Bootloader V1.4");
    EXPECT_EQ(status(), "!!! FLASHING IN PROGRESS !!! EP1");
    EXPECT_EQ(sent(), Wire{kAccessMarker});

    line("?");
    EXPECT_EQ(text(kUpdTrace), "") << "every line waiting for the menu clears the trace";
    EXPECT_EQ(sent(), Wire{});
    line(kMenu);
    EXPECT_EQ(status(), "!!! FLASHING IN PROGRESS !!! ERASING--");
    EXPECT_EQ(sent(), Wire{"E"});

    line(kMenu);  // not what erasing waits for
    EXPECT_EQ(state(), update::UPD_ERASING);
    // Fifty ticks are the longest erase still accepted, as the wait ends on the 51st. "Erased"
    // alone sends nothing; the "P" waits for the menu line after it.
    tick(50);
    line("Erased");
    EXPECT_EQ(status(), "!!! FLASHING IN PROGRESS !!! EP2");
    EXPECT_EQ(sent(), Wire{});

    line(kMenu);
    EXPECT_EQ(status(), "!!! FLASHING IN PROGRESS !!! W_SEND_P");
    EXPECT_EQ(sent(), Wire{"P"});
    // The prompt switch is still off after "P". It goes on with the header record, five ticks
    // later.
    EXPECT_EQ(link.prompt_switch(), 0);

    tick(4);
    EXPECT_EQ(sent(), Wire{});
    tick();
    EXPECT_EQ(link.prompt_switch(), 1);
    // On before the header record goes out, or its first prompt could arrive as text.
    ASSERT_FALSE(link.sent().empty());
    EXPECT_EQ(link.sent().back().prompt_switch, 1);
    EXPECT_EQ(status(), "!!! FLASHING IN PROGRESS !!! ***");
    // The size follows from the record itself: "S0", the count "2E", then 46 bytes of two digits
    // each, so 2 + 2 + 92 = 96 characters. The other two are the CR and LF of a command line.
    Wire first = sent();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].size(), 96u + 2u) << "the header record goes as a command line";
    EXPECT_EQ(first[0].substr(0, 8), "S02E0000");
    EXPECT_EQ(first[0].substr(96), "\r\n");
    EXPECT_EQ(text(kUpdTrace), "1");

    // One raw line per prompt, whatever the pace, with the ticks between prompts below the
    // limit.
    for (int n = 2; n <= 973; ++n) {
        // This happens at 100, 200 and so on to 900, 90 ticks in all. That is far beyond the limit
        // of 11, so the run survives only because each prompt starts the count again.
        if (n % 100 == 0) tick(10);
        prompt();
        Wire one = sent();
        // An assertion, not an expectation: one[0] is read next, and a missing record would
        // otherwise be an access past the end.
        ASSERT_EQ(one.size(), 1u) << "prompt " << n;
        EXPECT_NE(one[0].back(), '\n');
        // Record 973 is the end record, of type 9, so the check for type 1 stops at 972.
        if (n < 973) {
            EXPECT_EQ(one[0][1], '1') << "prompt " << n;
        }
    }
    EXPECT_EQ(text(kUpdTrace), "973");
    // The header counts as record 1 and 972 prompts followed it, which gives 973 and fills the bar
    // exactly.
    EXPECT_EQ(dlg().control(kUpdProgress)->progress, 973);
    EXPECT_EQ(dlg().control(kUpdProgress)->progress_max, 973);

    line("Programmed");
    // The switch goes off as soon as "Programmed" arrives, before the menu line that follows it.
    EXPECT_EQ(link.prompt_switch(), 0);
    EXPECT_EQ(status(), "!!! FLASH PROGRAMMED !!! EP3");

    line(kMenu);
    EXPECT_EQ(status(), "!!! FLASH PROGRAMMED !!! RUN2");
    EXPECT_EQ(sent(), Wire{"S"});
    // The start delay is nine ticks: eight pass in silence, and the ninth asks the new firmware
    // for its identification.
    tick(8);
    EXPECT_EQ(sent(), Wire{});
    tick();
    EXPECT_EQ(status(), "!!! FLASH PROGRAMMED!!! Tests ID2 (ID)");
    EXPECT_EQ(sent(), Wire{"ID\r\n"});

    line("QENDYV-002/00/2.11 2018-03-16");
    EXPECT_EQ(text(kUpdCurrent), "QENDYV-002/00/2.11 2018-03-16");
    EXPECT_EQ(status(), "!!! FLASH PROGRAMMED SUCCESSFULLY !!! MAF05 ");
    EXPECT_EQ(sent(), Wire{"MAF05\r\n"});

    const char* numbers[] = {"05", "0E", "20", "21", "22"};
    // The value read goes back exactly as it came. The lower-case "7c" would show a conversion to
    // upper case, and "00" a value dropped as zero.
    const char* values[] = {"3A", "00", "FF", "7c", "01"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(numbers[i]);
        line(values[i]);
        EXPECT_EQ(status(), std::string("MAS") + numbers[i] + " ");
        EXPECT_EQ(sent(), Wire{std::string("MAS") + numbers[i] + values[i] + "\r\n"});
        // The empty line is the acknowledgement of the store, and it is what starts the read of
        // the next parameter.
        line("");
        // After parameter 22 there is no next read; its acknowledgement ends the sequence, which
        // is checked below the loop.
        if (i < 4) {
            EXPECT_EQ(status(), std::string("MAF") + numbers[i + 1] + " ");
            EXPECT_EQ(sent(), Wire{std::string("MAF") + numbers[i + 1] + "\r\n"});
        }
    }
    EXPECT_EQ(status(), "!!! EVERYTHING OK !!!");
    EXPECT_EQ(sent(), Wire{});
    EXPECT_EQ(state(), update::UPD_IDLE);
    EXPECT_FALSE(dlg().timer_running(1));
    EXPECT_TRUE(dlg().enabled(kUpdReadDevice));
    EXPECT_TRUE(dlg().enabled(kUpdReturn));
    // Update stays disabled after a success, while Read device and Return are offered again.
    EXPECT_FALSE(dlg().enabled(kUpdUpdate));

    click(kUpdReturn);
    EXPECT_FALSE(is_open());
    EXPECT_EQ(host.result_of(opened_), 1);
}

// Update disables itself and every other button when pressed: the focus it had goes on to the
// next tab stop, from where Tab still moves it.
TEST_F(UpdateDialogTest, TheFocusOfThePressedUpdateGoesOnToAControlThatTakesIt) {
    open_dialog();
    line(kHalvornId);
    dlg().set_focus(kUpdUpdate);
    click(kUpdUpdate);
    ASSERT_FALSE(dlg().enabled(kUpdUpdate));
    int holder = dlg().focus();
    EXPECT_NE(holder, 0);
    EXPECT_NE(holder, kUpdUpdate);
    EXPECT_TRUE(dlg().enabled(holder) && dlg().visible(holder)) << holder;
    host.press_tab(opened_);
    EXPECT_NE(dlg().focus(), holder);
    EXPECT_TRUE(dlg().enabled(dlg().focus()) && dlg().visible(dlg().focus()));
}

TEST_F(UpdateDialogTest, TheAccessSequenceIsTheBuildKeyWithCarriageReturnOnly) {
    to_wait_loader();
    line("Bootloader V1.4");
    // Read from the link itself, because sent() would put the marker in place of the bytes this
    // test compares.
    const Sent& s = link.sent().back();
    EXPECT_EQ(s.kind, Sent::kRaw);
    std::string expected = std::string(build_settings::kLoaderKey) + "\r";
    // Compared inside EXPECT_TRUE on purpose: EXPECT_EQ would print both strings on a failure, and
    // the key with them.
    EXPECT_TRUE(s.bytes == expected) << "the access sequence differs from the build key";
    // Five characters of key and the carriage return. A line feed, as on a command line, would
    // make it seven.
    EXPECT_EQ(s.bytes.size(), 6u);
    EXPECT_EQ(status().find(build_settings::kLoaderKey), std::string::npos);
}

// A prompt that finds the previous record still pending is passed over whole: the walk does not
// move and the counter stays at 2. Otherwise a record would be missing from the image while the
// count looked right.
TEST_F(UpdateDialogTest, APromptWhileTheRecordBeforeIsStillUnwrittenHandsOverNothing) {
    to_sending();
    prompt();
    Wire second = sent();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(text(kUpdTrace), "2");
    // The boot loader prompts twice in a row: the second record has not gone out yet.
    link.set_send_pending(true);
    prompt();
    EXPECT_EQ(sent(), Wire{}) << "the waiting record would be replaced";
    EXPECT_EQ(text(kUpdTrace), "2") << "a record counted that was never written";
    // Once it is written, the next prompt takes the next record as usual.
    link.set_send_pending(false);
    prompt();
    Wire third = sent();
    ASSERT_EQ(third.size(), 1u);
    // The record differs from the second, so the walk has moved on; the counter going from 2 to 3
    // shows that it was counted once.
    EXPECT_NE(third, second);
    EXPECT_EQ(text(kUpdTrace), "3");
}

TEST_F(UpdateDialogTest, ReturnTheCloseBoxAndEscapeDoNothingWhileASequenceRuns) {
    to_erasing();
    // Calls host.click directly for its result, which is false for the disabled button.
    EXPECT_FALSE(host.click(opened_, kUpdReturn)) << "Return is disabled";
    host.press_close_box(opened_);
    host.press_escape(opened_);
    // Enter is tried as well, since a dialog could take it as its default button.
    host.press_enter(opened_);
    EXPECT_TRUE(is_open());
    EXPECT_EQ(state(), update::UPD_ERASING);
    EXPECT_EQ(sent(), Wire{});
}

}  // namespace
}  // namespace testing_support
