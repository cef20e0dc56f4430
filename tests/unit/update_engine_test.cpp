// The update conversation fed its events directly, with no dialog and no link: what goes on
// the wire for each line, prompt and tick, the status texts, which waits end on which tick
// with which message, the checks of the boot loader's and the parameter copy's answers, the
// Update button's offer, and the typed outcome each sequence ends with.
#include "update/update_engine.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/update_path.h"
#include "update/firmware_image.h"

namespace {

using testing_support::kAccessMarker;
using testing_support::kHalvornId;
using testing_support::kMenu;
using testing_support::kNewId;
using testing_support::Wire;
using update::UpdField;
using update::UpdOutcomeKind;
using update::UpdReaction;
using update::UpdSend;

// The engine over the embedded image, with what its reactions asked for collected as the
// link and the fields would have it: the items as they go on the wire, the last text of each
// field, the prompt switch and whether the timer runs.
class UpdateEngineTest : public ::testing::Test,
                         public testing_support::UpdatePath<UpdateEngineTest> {
    // The base drives the fixture through the protected helpers below, and needs friendship to
    // reach them.
    friend class testing_support::UpdatePath<UpdateEngineTest>;

protected:
    // Applies one reaction in the order that matters on the line: switching prompts on comes
    // before the sends, switching them off after. A reaction that does neither leaves the switch
    // as it was.
    void take(const UpdReaction& r) {
        if (r.prompt_switch == 1) prompt_switch = 1;
        for (const UpdSend& s : r.sends) {
            switch (s.kind) {
                // Commands end in CR LF. Raw items, such as ESC, the menu letters and the records
                // after the first, go out exactly as given, so the expected strings tell the two
                // kinds apart.
                case UpdSend::kCommand:
                    wire_.push_back(s.text + "\r\n");
                    break;
                case UpdSend::kRaw:
                    wire_.push_back(s.text);
                    break;
                case UpdSend::kAccessSequence:
                    // The access sequence is recorded as a marker, so the tests check when it is
                    // sent and not its bytes.
                    wire_.emplace_back(kAccessMarker);
                    break;
                case UpdSend::kStopBeating:
                    wire_.emplace_back("BT0\r\n");
                    break;
            }
            // Stored beside each item, so a test can prove that the switch was already on when a
            // given record left.
            switch_at_send.push_back(prompt_switch);
        }
        if (r.prompt_switch == 0) prompt_switch = 0;
        for (const update::UpdShow& s : r.shows) {
            // A field keeps only its last text, while the statuses are also kept in order for the
            // check of the whole sequence.
            fields[s.field] = s.text;
            if (s.field == UpdField::kStatus) statuses.push_back(s.text);
        }
        // Any other timer value means no change; the timer keeps running or stays stopped.
        if (r.timer == update::UpdTimer::kStart) timer = true;
        if (r.timer == update::UpdTimer::kStop) timer = false;
    }

    void open(bool left_beating = false) { take(engine.open(left_beating)); }
    void read_device(bool ctrl = false) { take(engine.read_device(false, ctrl)); }
    void press_update() { take(engine.update()); }
    void tick(int count = 1) {
        for (int i = 0; i < count; ++i) take(engine.tick());
    }
    void line(const std::string& text, bool ctrl = false) { take(engine.line(text, ctrl)); }
    void prompt(bool pending = false) { take(engine.prompt(pending)); }
    void cut(std::size_t written, std::size_t total) { take(engine.send_cut(written, total)); }

    // Everything sent since the last call.
    Wire sent() {
        Wire out(wire_.begin() + static_cast<std::ptrdiff_t>(seen_), wire_.end());
        // Moving the mark makes each call consume what it returns. Tests call sent() and drop the
        // result to clear earlier items before the step they look at.
        seen_ = wire_.size();
        return out;
    }
    int state() const { return engine.upd_state(); }
    std::string status() const { return engine.status(); }
    // A field that was never shown reads as an empty string, the same as one that was cleared.
    std::string field(UpdField f) { return fields[f]; }
    const update::UpdOutcome& outcome() const { return engine.outcome(); }

    void open_update() { open(); }

public:
    // The walk must stay declared before the engine: members are built in this order, and the
    // engine works on this object and not on a copy of it.
    update::SrecWalk walk;
    update::UpdateEngine engine{update::firmware_image(), walk};
    std::map<UpdField, std::string> fields;
    std::vector<std::string> statuses;
    std::vector<int> switch_at_send;  // the prompt switch as each item went out
    // An int and not a bool, since a reaction can carry a value besides 0 and 1 that means no
    // change.
    int prompt_switch = 0;
    bool timer = false;

private:
    Wire wire_;
    std::size_t seen_ = 0;
};

// ---- The identification ---------------------------------------------------------------------

TEST_F(UpdateEngineTest, OpeningAsksForTheIdentificationWithUpdateNotOffered) {
    open();
    EXPECT_EQ(sent(), Wire{"ID\r\n"});
    EXPECT_EQ(status(), "Reading device");
    EXPECT_EQ(field(UpdField::kCurrent), "?");
    // The version comes from the embedded image, so it is there before the device has answered.
    EXPECT_EQ(field(UpdField::kVersion), "QENDYV-002/00/2.10 2017-06-19");
    EXPECT_EQ(field(UpdField::kTrace), "");
    EXPECT_FALSE(engine.update_offered());
    EXPECT_TRUE(engine.operator_free());
    EXPECT_TRUE(timer);
    EXPECT_EQ(state(), update::UPD_READ_ID);
    EXPECT_FALSE(engine.updating());
    EXPECT_EQ(outcome().kind, UpdOutcomeKind::kNone);
}

// The prefix has 18 characters. An answer of exactly 18 is refused, one of 19 that begins with it
// is accepted, and the comparison heeds upper and lower case.
TEST_F(UpdateEngineTest, OnlyALongerAnswerWithTheVersionPrefixOffersTheUpdate) {
    struct Case {
        const char* answer;
        bool offered;
    };
    const Case cases[] = {
        {"QENDYV-002/00/2.10 2017-06-19", true},
        {"QENDYV-002/00/2.10x", true},
        {"QENDYV-002/00/2.10", false},  // exactly the prefix: more is needed
        {"QENDYV-002/00/2.09 2016-01-01", false},
        {"qendyv-002/00/2.10 2017-06-19", false},
        {"JORZEL-100/00/2.10 2017-06-19", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Each case gets its own engine, but its reactions still go through take(), so field() and
        // timer show what this engine asked for.
        update::UpdateEngine fresh(update::firmware_image(), walk);
        take(fresh.open(false));
        take(fresh.line(c.answer, false));
        // The status reads the same with or without an offer, even for an empty answer. Only the
        // offer and the outcome tell whether the version fits.
        EXPECT_EQ(fresh.status(), "Update possible");
        EXPECT_EQ(field(UpdField::kCurrent), c.answer);
        EXPECT_EQ(field(UpdField::kTrace), c.answer);
        EXPECT_EQ(fresh.update_offered(), c.offered);
        EXPECT_TRUE(fresh.operator_free());
        EXPECT_FALSE(timer);
        EXPECT_TRUE(fresh.idle());
        EXPECT_EQ(fresh.outcome().kind, UpdOutcomeKind::kIdentified);
        EXPECT_EQ(fresh.outcome().identification, c.answer);
        EXPECT_EQ(fresh.outcome().offered, c.offered);
        // The free function has to agree with the engine's own decision for every case in the
        // table.
        EXPECT_EQ(update::NamesImageVersion(c.answer), c.offered);
    }
}

TEST_F(UpdateEngineTest, CtrlHeldWhileTheAnswerArrivesOffersTheUpdateForAnyClock) {
    open();
    line("JORZEL-100/01/1.00 2015-01-01", true);
    EXPECT_TRUE(engine.update_offered());
    EXPECT_TRUE(outcome().offered);
}

// Ctrl on the button gives the offer before any answer exists. It holds through the tenth tick,
// and the time-out on the eleventh withdraws it, because no device has identified itself.
TEST_F(UpdateEngineTest, CtrlOnReadDeviceOffersTheUpdateAtOnceUntilTheTimeOutTakesItBack) {
    open();
    line("JORZEL-100/01/1.00 2015-01-01");
    sent();
    read_device(true);
    EXPECT_EQ(sent(), Wire{"ID\r\n"});
    EXPECT_EQ(status(), "Reading device");
    EXPECT_EQ(field(UpdField::kCurrent), "?");
    EXPECT_TRUE(engine.update_offered());
    tick(10);
    EXPECT_TRUE(engine.update_offered());
    tick();
    EXPECT_EQ(status(), "ID1 time out error");
    EXPECT_FALSE(engine.update_offered());
    EXPECT_EQ(outcome().kind, UpdOutcomeKind::kIdentificationFailed);
    EXPECT_FALSE(outcome().offered);
}

TEST_F(UpdateEngineTest, NoAnswerTimesOutOnThe11thTickAndReadDeviceTriesAgain) {
    to_read_id();
    tick(10);
    EXPECT_EQ(status(), "Reading device");
    tick();
    EXPECT_EQ(status(), "ID1 time out error");
    EXPECT_EQ(state(), update::UPD_IDLE);
    EXPECT_FALSE(timer);
    // The engine does not ask again by itself after a time-out; a new reading needs read_device().
    EXPECT_EQ(sent(), Wire{});
    EXPECT_TRUE(engine.operator_free());
    EXPECT_EQ(outcome().kind, UpdOutcomeKind::kIdentificationFailed);
    EXPECT_EQ(outcome().failed_in, update::UPD_READ_ID);
    EXPECT_EQ(outcome().status, "ID1 time out error");

    read_device();
    EXPECT_EQ(sent(), Wire{"ID\r\n"});
    EXPECT_TRUE(timer);
    EXPECT_EQ(outcome().kind, UpdOutcomeKind::kNone) << "a new reading is under way";
    line(kHalvornId);
    EXPECT_TRUE(engine.update_offered());
}

TEST_F(UpdateEngineTest, APromptOutsideProgrammingOnlyShowsReceiveStar) {
    open();
    line(kHalvornId);
    sent();
    prompt();
    EXPECT_EQ(field(UpdField::kTrace), "Receive *");
    EXPECT_EQ(sent(), Wire{});
    EXPECT_EQ(state(), update::UPD_IDLE);
}

// A beating that the program left on would answer the "ID": it is stopped first, the last
// beats pass, and then the question goes.
TEST_F(UpdateEngineTest, ABeatingLeftOnIsStoppedBeforeTheIdentification) {
    // With the flag set, the stop command takes the place of the identification, which waits until
    // the beats have run out.
    open(true);
    EXPECT_EQ(sent(), Wire{"BT0\r\n"});
    EXPECT_EQ(status(), "BT0 sent: the clock was beating");
    EXPECT_EQ(state(), update::UPD_STOP_BEAT);
    line("21:01:23");  // a beat still on its way
    EXPECT_EQ(field(UpdField::kCurrent), "?");
    // The line just received does not move the wait: the question goes on tick UPD_BEAT_STOP_TICKS
    // counted from the stop command, and not one tick earlier.
    tick(update::UPD_BEAT_STOP_TICKS - 1);
    EXPECT_TRUE(sent().empty());
    tick();
    EXPECT_EQ(sent(), Wire{"ID\r\n"});
    EXPECT_EQ(status(), "Reading device");
    line(kHalvornId);
    EXPECT_EQ(status(), "Update possible");
    EXPECT_TRUE(engine.update_offered());
}

// ---- The update -----------------------------------------------------------------------------

TEST_F(UpdateEngineTest, AWholeUpdateSendsEachItemWhenTheBootLoaderAsksForIt) {
    open();
    line(kHalvornId);
    sent();

    press_update();
    // From here until the end the operator is locked out and the offer is withdrawn, so a second
    // update cannot be started over the first.
    EXPECT_EQ(sent(), Wire{"RESET\r\n"});
    EXPECT_EQ(field(UpdField::kCurrent), "---");
    EXPECT_FALSE(engine.operator_free());
    EXPECT_FALSE(engine.update_offered());
    EXPECT_TRUE(engine.updating());
    EXPECT_EQ(state(), update::UPD_AFTER_RESET);

    // ESC goes on the third tick after RESET. A menu line arriving before that takes another
    // route, tested further down.
    tick(2);
    EXPECT_EQ(sent(), Wire{});
    tick();
    EXPECT_EQ(sent(), Wire{"\x1B"});
    EXPECT_EQ(status(), "!!! UPDATING FLASH !!! WJOR1");

    // The first line after ESC is taken as the loader's name, whatever it says, and is answered
    // with the access sequence.
    line("Bootloader V1.4");
    EXPECT_EQ(field(UpdField::kLoader), "Bootloader V1.4");
    EXPECT_EQ(status(), "!!! FLASHING IN PROGRESS !!! EP1");
    EXPECT_EQ(sent(), Wire{kAccessMarker});

    line("?");
    EXPECT_EQ(field(UpdField::kTrace), "") << "every line waiting for the menu clears the trace";
    EXPECT_EQ(sent(), Wire{});
    line(kMenu);
    EXPECT_EQ(status(), "!!! FLASHING IN PROGRESS !!! ERASING--");
    EXPECT_EQ(sent(), Wire{"E"});

    line(kMenu);  // not what erasing waits for
    EXPECT_EQ(state(), update::UPD_ERASING);
    // Erasing has a limit of 51 ticks where the other waits have 11, so 50 ticks are still in
    // time.
    tick(50);
    line("Erased");
    EXPECT_EQ(status(), "!!! FLASHING IN PROGRESS !!! EP2");
    EXPECT_EQ(sent(), Wire{});

    line(kMenu);
    EXPECT_EQ(status(), "!!! FLASHING IN PROGRESS !!! W_SEND_P");
    EXPECT_EQ(sent(), Wire{"P"});
    EXPECT_EQ(prompt_switch, 0);

    // After "P" the engine waits for five ticks, not for a line. The fifth both switches the
    // prompts on and sends the first record.
    tick(4);
    EXPECT_EQ(sent(), Wire{});
    tick();
    EXPECT_EQ(prompt_switch, 1);
    // On before the header record goes out, or its first prompt could arrive as text.
    EXPECT_EQ(switch_at_send.back(), 1);
    EXPECT_EQ(status(), "!!! FLASHING IN PROGRESS !!! ***");
    Wire first = sent();
    ASSERT_EQ(first.size(), 1u);
    // The length follows from the record itself: the count 2E is 46 bytes, so 92 hex digits, plus
    // the four characters "S02E", gives 96. The two more are CR LF.
    EXPECT_EQ(first[0].size(), 96u + 2u) << "the header record goes as a command line";
    EXPECT_EQ(first[0].substr(0, 8), "S02E0000");
    EXPECT_EQ(first[0].substr(96), "\r\n");
    EXPECT_EQ(field(UpdField::kTrace), "1");

    // One raw line per prompt, whatever the pace, with the ticks between prompts below the
    // limit.
    for (int n = 2; n <= 973; ++n) {
        // Ten ticks are one short of the limit, and the prompt that follows starts the count
        // again.
        if (n % 100 == 0) tick(10);
        prompt();
        Wire one = sent();
        ASSERT_EQ(one.size(), 1u) << "prompt " << n;
        EXPECT_NE(one[0].back(), '\n');
        if (n < 973) {
            EXPECT_EQ(one[0][1], '1') << "prompt " << n;
        }
    }
    EXPECT_EQ(field(UpdField::kTrace), "973");
    EXPECT_EQ(field(UpdField::kProgress), "973");
    EXPECT_EQ(engine.image_records(), 973);

    line("Programmed");
    // Once programming is over, prompts are switched off, so that the loader's menu is again
    // received as plain lines.
    EXPECT_EQ(prompt_switch, 0);
    EXPECT_EQ(status(), "!!! FLASH PROGRAMMED !!! EP3");

    line(kMenu);
    EXPECT_EQ(status(), "!!! FLASH PROGRAMMED !!! RUN2");
    EXPECT_EQ(sent(), Wire{"S"});
    // The new firmware gets time to start: the identification goes on the ninth tick after "S",
    // not at once.
    tick(8);
    EXPECT_EQ(sent(), Wire{});
    tick();
    EXPECT_EQ(status(), "!!! FLASH PROGRAMMED!!! Tests ID2 (ID)");
    EXPECT_EQ(sent(), Wire{"ID\r\n"});

    line(kNewId);
    EXPECT_EQ(field(UpdField::kCurrent), kNewId);
    EXPECT_EQ(status(), "!!! FLASH PROGRAMMED SUCCESSFULLY !!! MAF05 ");
    EXPECT_EQ(sent(), Wire{"MAF05\r\n"});
    EXPECT_EQ(engine.upd_records_sent(), 0) << "the copy starts the counter afresh";

    // Each of the five parameters is read with MAF, and the value is written back unchanged with
    // MAS: the answer 3A to MAF05 becomes MAS053A. The lower case of 7c is kept.
    const char* numbers[] = {"05", "0E", "20", "21", "22"};
    const char* values[] = {"3A", "00", "FF", "7c", "01"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(numbers[i]);
        line(values[i]);
        EXPECT_EQ(status(), std::string("MAS") + numbers[i] + " ");
        EXPECT_EQ(sent(), Wire{std::string("MAS") + numbers[i] + values[i] + "\r\n"});
        EXPECT_EQ(outcome().kind, UpdOutcomeKind::kNone);
        // An empty line acknowledges the store and releases the next read. After the fifth there
        // is no next read, and the same line completes the update.
        line("");
        if (i < 4) {
            EXPECT_EQ(status(), std::string("MAF") + numbers[i + 1] + " ");
            EXPECT_EQ(sent(), Wire{std::string("MAF") + numbers[i + 1] + "\r\n"});
        }
    }
    EXPECT_EQ(status(), "!!! EVERYTHING OK !!!");
    EXPECT_EQ(sent(), Wire{});
    EXPECT_EQ(state(), update::UPD_IDLE);
    EXPECT_FALSE(timer);
    EXPECT_TRUE(engine.operator_free());
    EXPECT_FALSE(engine.update_offered());

    const update::UpdOutcome& o = outcome();
    EXPECT_EQ(o.kind, UpdOutcomeKind::kCompleted);
    EXPECT_EQ(o.status, "!!! EVERYTHING OK !!!");
    // The outcome still holds the programming count, though the engine's own counter was set back
    // to 0 when the copy began.
    EXPECT_EQ(o.records_sent, 973);
    EXPECT_TRUE(o.erase_sent);
    EXPECT_TRUE(o.start_sent);
    // The loader counts as left as soon as "S" has been sent; before that, an erased clock would
    // still be in it.
    EXPECT_FALSE(o.left_in_boot_loader());
    EXPECT_TRUE(o.new_id_received);
    EXPECT_EQ(o.new_id, kNewId);
    EXPECT_FALSE(o.new_id_names_image) << "2.11 is not the image's 2.10";
    EXPECT_FALSE(o.send_cut);
    EXPECT_EQ(o.failed_in, update::UPD_IDLE);

    // The statuses in order, as the operator sees them walk.
    const std::vector<std::string> walk_of_statuses = {
        "Reading device",
        "Update possible",
        "!!! UPDATING FLASH !!! WJOR1",
        "!!! FLASHING IN PROGRESS !!! EP1",
        "!!! FLASHING IN PROGRESS !!! ERASING--",
        "!!! FLASHING IN PROGRESS !!! EP2",
        "!!! FLASHING IN PROGRESS !!! W_SEND_P",
        "!!! FLASHING IN PROGRESS !!! ***",
        "!!! FLASH PROGRAMMED !!! EP3",
        "!!! FLASH PROGRAMMED !!! RUN2",
        "!!! FLASH PROGRAMMED!!! Tests ID2 (ID)",
        "!!! FLASH PROGRAMMED SUCCESSFULLY !!! MAF05 ",
    };
    // Guards the range below, which takes the first 12 statuses. The later ones, from the
    // parameter copy, were checked in the loop above.
    ASSERT_GE(statuses.size(), walk_of_statuses.size());
    EXPECT_EQ(Wire(statuses.begin(), statuses.begin() + 12), walk_of_statuses);
}

TEST_F(UpdateEngineTest, AStartedFirmwareThatNamesTheImageVersionIsSaidSo) {
    to_read_new_id();
    line("QENDYV-002/00/2.10 2017-06-19");
    for (int i = 0; i < 5; ++i) {
        line("3A");
        line("");
    }
    EXPECT_EQ(outcome().kind, UpdOutcomeKind::kCompleted);
    EXPECT_TRUE(outcome().new_id_names_image);
}

TEST_F(UpdateEngineTest, TheMenuLineBeforeTheThirdTickGoesStraightToErasing) {
    to_after_reset();
    tick(2);
    line(kMenu);
    // This status is spelled differently from the one on the usual route, so it also shows which
    // route was taken.
    EXPECT_EQ(status(), "!!! FLASHING IN PROGRESS !!!- ERASING");
    EXPECT_EQ(sent(), Wire{"E"});
    EXPECT_EQ(state(), update::UPD_ERASING);
    tick(20);
    EXPECT_EQ(sent(), Wire{}) << "neither ESC nor the access sequence";
    // 20 and 31 make 51: the erasing limit counts from the "E" sent by the early menu line.
    tick(31);
    ASSERT_EQ(status(), "ERASED time out error");
    EXPECT_TRUE(outcome().erase_sent) << "the early menu's \"E\" erases as well";
    EXPECT_TRUE(outcome().left_in_boot_loader());
}

TEST_F(UpdateEngineTest, APromptAfterTheEndRecordCountsButSendsNothing) {
    to_sending();
    // The header is already out, so 972 prompts reach the last of the 973 records. Its checksum is
    // the complement of 03+00+00, which is FC.
    for (int i = 1; i < 973; ++i) prompt();
    EXPECT_EQ(sent().back(), "S9030000FC");
    prompt();
    EXPECT_EQ(field(UpdField::kTrace), "974");
    EXPECT_EQ(sent(), Wire{});
    EXPECT_EQ(field(UpdField::kProgress), "973") << "the progress stops at the image's records";
    line("Programmed");
    EXPECT_EQ(state(), update::UPD_WAIT_MENU3);
}

// A prompt that comes while a record is still pending must move neither the counter nor the walk.
// Otherwise a record would be skipped and the image in the clock would have a gap.
TEST_F(UpdateEngineTest, APromptWhileTheRecordBeforeIsStillUnwrittenHandsOverNothing) {
    to_sending();
    prompt();
    Wire second = sent();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(field(UpdField::kTrace), "2");
    prompt(true);
    EXPECT_EQ(sent(), Wire{}) << "the waiting record would be replaced";
    EXPECT_EQ(field(UpdField::kTrace), "2") << "a record counted that was never written";
    prompt();
    Wire third = sent();
    ASSERT_EQ(third.size(), 1u);
    EXPECT_NE(third, second);
    EXPECT_EQ(field(UpdField::kTrace), "3");
}

TEST_F(UpdateEngineTest, AnUnexpectedLineOnlyShowsInTheTrace) {
    to_erasing();
    line("Erasing...");
    EXPECT_EQ(field(UpdField::kTrace), "Erasing...");
    EXPECT_EQ(state(), update::UPD_ERASING);
    EXPECT_EQ(sent(), Wire{});
    line("erased");  // the comparison is case-sensitive
    EXPECT_EQ(state(), update::UPD_ERASING);
}

// Length decides which answers count as a value: one, three, none or five characters leave the
// read waiting. The store is stricter still and refuses even a repeat of the value just written or
// a single space.
TEST_F(UpdateEngineTest, TheParameterCopyTakesOnlyTwoCharactersAndOnlyAnEmptyAcknowledgement) {
    to_copy(0, false);
    for (const char* wrong : {"3", "3AB", "", "MAF05"}) {
        line(wrong);
        EXPECT_EQ(state(), update::UPD_COPY_READ_05) << '"' << wrong << '"';
    }
    EXPECT_EQ(sent(), Wire{});
    line("3A");
    EXPECT_EQ(sent(), Wire{"MAS053A\r\n"});
    for (const char* wrong : {"3A", " ", "OK"}) {
        line(wrong);
        EXPECT_EQ(state(), update::UPD_COPY_STORE_05) << '"' << wrong << '"';
    }
    EXPECT_EQ(sent(), Wire{});
    line("");
    EXPECT_EQ(sent(), Wire{"MAF0E\r\n"});
    EXPECT_EQ(state(), update::UPD_COPY_READ_0E);
}

TEST_F(UpdateEngineTest, TheImageWalkIsRewoundForEveryProgrammingRun) {
    to_sending();
    for (int i = 0; i < 10; ++i) prompt();
    // The run stops with the walk well inside the image, which is what makes the rewind visible. A
    // second run that went on from there would not begin with the header.
    tick(11);
    ASSERT_EQ(status(), "AST time out error");
    line(kHalvornId);  // nothing is awaited now
    read_device();
    line(kHalvornId);
    press_update();
    tick(3);
    line("Bootloader V1.4");
    line(kMenu);
    line("Erased");
    line(kMenu);
    sent();
    tick(5);
    Wire first = sent();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].substr(0, 8), "S02E0000");
    EXPECT_EQ(field(UpdField::kTrace), "1");
}

// The walk's cursor belongs to the program, not to one engine: an engine made afresh for the
// next opening goes on from it until its own programming run rewinds it.
TEST_F(UpdateEngineTest, TheImageWalkOutlivesTheEngine) {
    to_sending();
    for (int i = 0; i < 9; ++i) prompt();
    const std::size_t cursor = walk.srec_cursor;
    const std::string last = walk.srec_line;
    // Makes sure the run really moved the cursor; at 0 the comparisons below would prove nothing.
    ASSERT_GT(cursor, 0u);
    {
        update::UpdateEngine next(update::firmware_image(), walk);
        // Opening only asks for the identification and must leave the shared walk alone.
        take(next.open(false));
        EXPECT_EQ(walk.srec_cursor, cursor);
        EXPECT_EQ(walk.srec_line, last);
    }
}

TEST_F(UpdateEngineTest, ErasedOnThe51stTickIsTooLateAndOnThe50thInTime) {
    to_erasing();
    tick(50);
    line("Erased");
    EXPECT_EQ(state(), update::UPD_WAIT_MENU2);

    // A second engine, so that the late case starts from a fresh opening. It takes the short
    // route: the menu line right after RESET leads straight to erasing.
    update::UpdateEngine late(update::firmware_image(), walk);
    take(late.open(false));
    take(late.line(kHalvornId, false));
    take(late.update());
    take(late.line(kMenu, false));
    ASSERT_EQ(late.upd_state(), update::UPD_ERASING);
    for (int i = 0; i < 51; ++i) take(late.tick());
    // The time-out has already ended the sequence, so the late answer does not revive it.
    take(late.line("Erased", false));
    EXPECT_EQ(late.status(), "ERASED time out error");
    EXPECT_EQ(late.upd_state(), update::UPD_IDLE);
}

TEST_F(UpdateEngineTest, EachPromptStartsTheProgrammingLimitAfresh) {
    to_sending();
    // 20 rounds of 10 ticks are 200 ticks, far beyond the limit of 11, yet no single gap reaches
    // it. The trace ends at 21: the header and one record for each prompt.
    for (int i = 0; i < 20; ++i) {
        tick(10);
        prompt();
    }
    EXPECT_EQ(state(), update::UPD_SENDING);
    EXPECT_EQ(field(UpdField::kTrace), "21");
}

// ---- Every wait ---------------------------------------------------------------------------

struct WaitCase {
    const char* name;
    // A plain function pointer is enough, because the lambdas in the table capture nothing. It
    // brings a fresh fixture to the start of the wait under test.
    void (*drive)(UpdateEngineTest&);
    int state;
    int limit;  // the tick on which the wait ends
    const char* message;
};

// GoogleTest finds this by argument lookup and prints the name of the case instead of its raw
// bytes.
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

using T = UpdateEngineTest;
// One row for each wait, with two for sending: before the first prompt and after some. In
// to_copy() the number picks the parameter, 0 for 05 up to 4 for 22, and the flag picks the wait
// for the store (true) or the read (false).
const WaitCase kWaits[] = {
    {"ReadId", [](T& t) { t.to_read_id(); }, update::UPD_READ_ID, 11, "ID1 time out error"},
    {"WaitLoader", [](T& t) { t.to_wait_loader(); }, update::UPD_WAIT_LOADER, 11,
     "WJOR1 time out error"},
    {"WaitMenu1", [](T& t) { t.to_wait_menu1(); }, update::UPD_WAIT_MENU1, 11,
     "EP1 time out error"},
    {"Erasing", [](T& t) { t.to_erasing(); }, update::UPD_ERASING, 51, "ERASED time out error"},
    {"WaitMenu2", [](T& t) { t.to_wait_menu2(); }, update::UPD_WAIT_MENU2, 11,
     "EP2 time out error"},
    {"SendingFirstPrompt", [](T& t) { t.to_sending(); }, update::UPD_SENDING, 11,
     "AST time out error"},
    {"SendingLaterPrompt", [](T& t) { t.to_sending_after_prompts(); }, update::UPD_SENDING, 11,
     "AST time out error"},
    {"WaitMenu3", [](T& t) { t.to_wait_menu3(); }, update::UPD_WAIT_MENU3, 11,
     "EP3 time out error"},
    {"ReadNewId", [](T& t) { t.to_read_new_id(); }, update::UPD_READ_NEW_ID, 11,
     "ID2 time out error"},
    {"Maf05", [](T& t) { t.to_copy(0, false); }, update::UPD_COPY_READ_05, 11,
     "MAF05 time out error"},
    {"Mas05", [](T& t) { t.to_copy(0, true); }, update::UPD_COPY_STORE_05, 11,
     "MAS05 time out error"},
    {"Maf0E", [](T& t) { t.to_copy(1, false); }, update::UPD_COPY_READ_0E, 11,
     "MAF0E time out error"},
    {"Mas0E", [](T& t) { t.to_copy(1, true); }, update::UPD_COPY_STORE_0E, 11,
     "MAS0E time out error"},
    {"Maf20", [](T& t) { t.to_copy(2, false); }, update::UPD_COPY_READ_20, 11,
     "MAF20 time out error"},
    {"Mas20", [](T& t) { t.to_copy(2, true); }, update::UPD_COPY_STORE_20, 11,
     "MAS20 time out error"},
    {"Maf21", [](T& t) { t.to_copy(3, false); }, update::UPD_COPY_READ_21, 11,
     "MAF21 time out error"},
    {"Mas21", [](T& t) { t.to_copy(3, true); }, update::UPD_COPY_STORE_21, 11,
     "MAS21 time out error"},
    {"Maf22", [](T& t) { t.to_copy(4, false); }, update::UPD_COPY_READ_22, 11,
     "MAF22 time out error"},
    {"Mas22", [](T& t) { t.to_copy(4, true); }, update::UPD_COPY_STORE_22, 11,
     "MAS22 time out error"},
};

// What the sequence had done when it stopped in state `code`: "E" from erasing on, "S" from
// the new identification on.
bool started_by(int code) {
    // Depends on the order of the state codes: every code from the first copy read upwards must be
    // one where "S" has been sent. A state added above it would count as started too.
    return code == update::UPD_READ_NEW_ID || code >= update::UPD_COPY_READ_05;
}
bool erased_by(int code) {
    // The codes from erasing to the third menu must stay together for this range to hold. Whatever
    // has started a new image has also erased the old one.
    return started_by(code) || (code >= update::UPD_ERASING && code <= update::UPD_WAIT_MENU3);
}

class UpdateEngineWaitTest : public UpdateEngineTest,
                             public ::testing::WithParamInterface<WaitCase> {};

TEST_P(UpdateEngineWaitTest, TheWaitEndsOnItsOwnTickWithItsOwnMessage) {
    const WaitCase& c = GetParam();
    // The helper must also have read out what it sent on the way; otherwise the check below that a
    // time-out sends nothing would see the command that began the wait.
    c.drive(*this);
    ASSERT_EQ(state(), c.state);
    std::string waiting = status();

    // Stops one tick short, so that a limit that is too small shows here and one that is too large
    // shows after the next tick.
    tick(c.limit - 1);
    EXPECT_EQ(state(), c.state) << "one tick before the limit the engine still waits";
    EXPECT_EQ(status(), waiting);
    EXPECT_EQ(outcome().kind, UpdOutcomeKind::kNone);

    tick();
    EXPECT_EQ(status(), c.message);
    EXPECT_EQ(state(), update::UPD_IDLE);
    EXPECT_EQ(sent(), Wire{}) << "nothing is sent on a time-out";
    // This matters for the sending rows, where the switch was on: left on, it would affect the
    // text that comes later.
    EXPECT_EQ(prompt_switch, 0);
    EXPECT_FALSE(timer);
    EXPECT_TRUE(engine.operator_free());
    EXPECT_FALSE(engine.update_offered());

    const update::UpdOutcome& o = outcome();
    const bool reading = c.state == update::UPD_READ_ID;
    // The outcome kind separates a failed reading, which touched nothing in the clock, from an
    // update that broke off.
    EXPECT_EQ(o.kind, reading ? UpdOutcomeKind::kIdentificationFailed : UpdOutcomeKind::kFailed);
    EXPECT_EQ(o.status, c.message);
    EXPECT_EQ(o.failed_in, c.state);
    EXPECT_FALSE(o.send_cut);
    EXPECT_EQ(o.erase_sent, erased_by(c.state));
    EXPECT_EQ(o.start_sent, started_by(c.state));
    // True only between the two commands: a time-out in WaitMenu2 leaves the clock in the loader,
    // one in Maf05 does not, since "S" went out before it.
    EXPECT_EQ(o.left_in_boot_loader(), erased_by(c.state) && !started_by(c.state));

    // What the clock says late changes nothing, and no prompt takes a line.
    line("Erased");
    line(kMenu);
    line("3A");
    prompt();
    tick(3);
    EXPECT_EQ(sent(), Wire{});
    EXPECT_EQ(status(), c.message);
    EXPECT_EQ(outcome().kind, o.kind);
    EXPECT_TRUE(engine.idle());
}

// The waits for one particular text: a line that is not it is no progress, and the limit still
// counts from the step before (the waits that take any line are left out).
class UpdateEngineNoiseTest : public UpdateEngineTest,
                              public ::testing::WithParamInterface<WaitCase> {};

TEST_P(UpdateEngineNoiseTest, ALineThatIsNotTheAwaitedOneDoesNotStartTheLimitAfresh) {
    const WaitCase& c = GetParam();
    c.drive(*this);
    tick(c.limit - 1);
    // The text suits none of these waits: it is no menu, not "Erased", neither empty nor two
    // characters long, and no prompt. If it restarted the limit, the single tick below would not
    // end the wait.
    line("noise from the line");
    EXPECT_EQ(state(), c.state);
    tick();
    EXPECT_EQ(status(), c.message);
    EXPECT_EQ(sent(), Wire{});
}

// A send that the port took only part of ends every wait at once, as a time-out would, with
// the counts in the status; the outcome keeps whether the boot loader was told to erase and
// whether a new image was started.
TEST_P(UpdateEngineWaitTest, ASendCutShortEndsTheWaitAtOnce) {
    const WaitCase& c = GetParam();
    c.drive(*this);
    // The counts only have to turn up in the status; the engine ends the wait whatever state it is
    // in.
    cut(37, 74);
    EXPECT_EQ(status(), "Send cut short: 37 of 74 bytes written");
    EXPECT_EQ(state(), update::UPD_IDLE);
    EXPECT_EQ(sent(), Wire{});
    EXPECT_EQ(prompt_switch, 0);
    EXPECT_FALSE(timer);
    EXPECT_TRUE(engine.operator_free());
    EXPECT_FALSE(engine.update_offered());
    const update::UpdOutcome& o = outcome();
    // This flag is what tells a cut send from a time-out, since the outcome kind is the same for
    // both.
    EXPECT_TRUE(o.send_cut);
    EXPECT_EQ(o.failed_in, c.state);
    EXPECT_EQ(o.kind, c.state == update::UPD_READ_ID ? UpdOutcomeKind::kIdentificationFailed
                                                     : UpdOutcomeKind::kFailed);
    EXPECT_EQ(o.erase_sent, erased_by(c.state));
    EXPECT_EQ(o.start_sent, started_by(c.state));

    // Once idle, a further cut changes nothing.
    cut(1, 2);
    EXPECT_EQ(status(), "Send cut short: 37 of 74 bytes written");
}

// The name of each row becomes part of the test name, so the names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryWait, UpdateEngineWaitTest, ::testing::ValuesIn(kWaits),
                         [](const auto& info) { return std::string(info.param.name); });

// Leaves out the three waits that take any line as their answer, since noise would end them. A new
// wait of that kind has to be excluded here by its name too.
std::vector<WaitCase> OneTextWaits() {
    std::vector<WaitCase> out;
    for (const WaitCase& c : kWaits) {
        // Made a std::string so that the comparisons look at the text and not at the pointers.
        const std::string name = c.name;
        if (name != "ReadId" && name != "WaitLoader" && name != "ReadNewId") out.push_back(c);
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryWaitForOneText, UpdateEngineNoiseTest,
                         ::testing::ValuesIn(OneTextWaits()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
