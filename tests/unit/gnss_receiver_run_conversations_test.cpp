// The configuration run after the version check: the datum check, one configuration message
// at a time with its acknowledgement, repeats and time-outs on their ticks, the save, the
// success report, and the way an automatic run pauses or goes on after each verdict.
#include <algorithm>

#include "gnss/ubx_frame.h"
#include "unit/gnss_receiver_engine_fixture.h"

namespace testing_support {
namespace {

using Wire = std::vector<std::string>;
// The two bytes after the class and id are the payload length, low byte first: 0D 00 is 13, so the
// whole frame has 6 + 13 + 2 = 21 bytes. ack_every_message() compares sent frames with this one to
// know where the messages end, so a byte wrong here would have it acknowledge the save as well.
const std::string kSaveFrame =
    Frame({0xB5, 0x62, 0x06, 0x09, 0x0D, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF,
           0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x1D, 0xAB});
const std::string kAntFrame =
    Frame({0xB5, 0x62, 0x06, 0x13, 0x04, 0x00, 0x1B, 0x00, 0xF0, 0xB9, 0xE1, 0xD2});

// The reply filter for a configuration message has to let both ids of class 05 through, 01 for an
// ACK and 00 for a NAK, or a refusal would look like silence.
bool IsAckFilter(const comm::ReplyFilter& f) {
    return f.cls == 0x05 && f.id_a == 0x01 && f.id_b == 0x00;
}

class ReceiverRunTest : public ReceiverEngineTest {
protected:
    // Acknowledges every configuration message from the one out now until the script ends;
    // returns the frames acknowledged. Leaves everything sent marked as seen.
    std::vector<std::string> ack_every_message() {
        std::vector<std::string> frames;
        // The bound of 200 keeps a script that never ends from hanging the test. The empty check
        // protects the back() below.
        for (int i = 0; i < 200 && !link.sent().empty(); ++i) {
            const Sent s = link.sent().back();
            if (s.kind != Sent::kFrame || s.bytes == kSaveFrame) break;
            frames.push_back(s.bytes);
            EXPECT_TRUE(IsAckFilter(s.filter));
            // Read before the ack, because the ack adds its verdict to this line and can push new
            // lines in below it.
            std::string name = bottom();
            std::size_t count = link.sent().size();
            ack();
            // The whole history is searched, since the line's place varies: one up when another
            // message follows, two up after the last one, when "END" and "SAVE CFG ?" come in
            // below it.
            EXPECT_NE(std::find(run().history.begin(), run().history.end(), name + " ACK"),
                      run().history.end());
            // An ack that does not bring exactly one new send means the run has paused or reached
            // its end without a save. Going on would acknowledge the same frame twice.
            if (link.sent().size() != count + 1) break;
        }
        sent();
        return frames;
    }
    void stop_on_error_off() {
        // A click toggles the box, so this works only while it is still ticked; the assertion
        // catches a second call. Call it before Continue, which takes the boxes over for the run.
        click(gnss::kRcvStopOnError);
        ASSERT_FALSE(dlg().checked(gnss::kRcvStopOnError));
    }
};

TEST_F(ReceiverRunTest, AWholeRunOfScriptOneSendsEveryMessageSavesAndReportsSuccess) {
    to_version_checked();
    click(gnss::kRcvContinue);
    EXPECT_EQ(bottom(), "DATUM ?");
    datum(0);
    // Index 3 is the bottom of the four lines. The datum reply both completes its own line and
    // sends the first message, so the verdict is already one line up.
    EXPECT_EQ(history()[2], "DATUM ? PASS WGS84");
    EXPECT_EQ(bottom(), "CFG-ANT");
    // No text command has followed the switch to the receiver; the polls and messages go out as
    // frames.
    EXPECT_EQ(link.last_text(), "@@@@GPS");

    std::vector<std::string> frames = ack_every_message();
    ASSERT_EQ(frames.size(), 85u);
    EXPECT_EQ(frames.front(), kAntFrame);
    // 116 bytes are 108 of payload and 8 of framing: two sync bytes, class, id, two length bytes
    // and two checksum bytes.
    EXPECT_EQ(frames.back().size(), 116u);
    for (const std::string& f : frames) {
        EXPECT_TRUE(gnss::UbxFrameIsValid(
            std::span(reinterpret_cast<const std::uint8_t*>(f.data()), f.size())));
    }

    // The end of the script, then the save.
    EXPECT_EQ(history()[2], "END");
    EXPECT_EQ(bottom(), "SAVE CFG ?");
    EXPECT_EQ(last_frame(), kSaveFrame);
    EXPECT_EQ(state(), gnss::RCV_AWAIT_SAVE);
    ack();
    EXPECT_EQ(bottom(), "SAVE CFG ? ACK");
    tick();
    EXPECT_EQ(bottom(), "SAVE CFG ? ACK");
    tick();
    EXPECT_EQ(bottom(), "SUCCESS 0 Errors");
    EXPECT_EQ(text(gnss::kRcvSteps), "Steps: 89");
    EXPECT_EQ(state(), gnss::RCV_IDLE);
    EXPECT_TRUE(run_buttons_disabled());
    // The run is idle by now, so further ticks must neither repeat the report nor send anything.
    // Reading sent_wire() here also leaves only Return's own output for the check that follows.
    tick(10);
    EXPECT_EQ(sent_wire(), none());
    EXPECT_EQ(bottom(), "SUCCESS 0 Errors") << "reported once";

    // Return switches the clock back and closes two ticks later.
    click(gnss::kRcvReturn);
    std::vector<Sent> out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, Sent::kRaw);
    EXPECT_EQ(out[0].bytes, "@@@@") << "without line end";
    EXPECT_EQ(link.rx_mode(), comm::kRxText);
    EXPECT_TRUE(dlg().checked(gnss::kRcvAscii));
    tick();
    EXPECT_TRUE(is_open());
    tick();
    EXPECT_FALSE(is_open());
}

// With the box unticked, the ack of the last message leads straight to RCV_SUCCESS_DUE. The same
// two ticks pass before the report, and the count is one below the 89 of a run that saves.
TEST_F(ReceiverRunTest, WithoutSaveInFlashTheSuccessLineFollowsTheEndAndCounts88Steps) {
    open_with_ctrl();
    click(gnss::kRcvSaveInFlash);
    tick(4);
    version_reply(Lea010Record());
    click(gnss::kRcvContinue);
    datum(0);
    EXPECT_EQ(ack_every_message().size(), 85u);
    EXPECT_EQ(bottom(), "END");
    EXPECT_EQ(state(), gnss::RCV_SUCCESS_DUE);
    tick();
    EXPECT_EQ(bottom(), "END");
    tick();
    EXPECT_EQ(bottom(), "SUCCESS 0 Errors");
    EXPECT_EQ(text(gnss::kRcvSteps), "Steps: 88");
    EXPECT_EQ(sent_wire(), none()) << "no save frame";
}

// ---- Datum -----------------------------------------------------------------------------------

TEST_F(ReceiverRunTest, TheDatumPollTimesOutOnItsFourthTickAndEndsTheRun) {
    to_version_checked();
    click(gnss::kRcvContinue);
    sent();
    tick(3);
    EXPECT_EQ(bottom(), "DATUM ?");
    tick();
    EXPECT_EQ(bottom(), "DATUM ? TIMEOUT ERROR_D");
    // This time-out ends the run without being counted, although its verdict says ERROR_D. The
    // time-outs of a message and of the save each add one to the errors.
    EXPECT_EQ(text(gnss::kRcvErrors), "Errors: 0");
    EXPECT_EQ(state(), gnss::RCV_IDLE);
    // A datum reply that comes after the time-out must not revive the run: no message goes out and
    // the verdict stays as it is.
    datum(0);
    tick(10);
    EXPECT_EQ(sent_wire(), none());
    EXPECT_EQ(bottom(), "DATUM ? TIMEOUT ERROR_D");
}

struct DatumCase {
    const char* name;
    std::string payload;
};

// GoogleTest finds this overload by argument type and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const DatumCase& c, std::ostream* os) { *os << c.name; }

class ReceiverDatumWarning : public ReceiverRunTest,
                             public ::testing::WithParamInterface<DatumCase> {};

TEST_P(ReceiverDatumWarning, IsNotWgs84AndGoesOnUnlessStopOnWarning) {
    to_version_checked();
    click(gnss::kRcvContinue);
    sent();
    datum_reply(GetParam().payload);
    EXPECT_EQ(history()[2], "DATUM ? WARNING NOT WGS84");
    EXPECT_EQ(text(gnss::kRcvWarnings), "Warnings: 1");
    EXPECT_EQ(bottom(), "CFG-ANT") << "stop-on-warning is off as the run opens";
}

// The pause comes after the datum step is finished, so the second Continue does not poll the datum
// again but sends the first message.
TEST_P(ReceiverDatumWarning, PausesTheAutomaticRunWithStopOnWarning) {
    to_version_checked();
    click(gnss::kRcvStopOnWarning);
    click(gnss::kRcvContinue);  // takes the boxes
    sent();
    datum_reply(GetParam().payload);
    EXPECT_EQ(bottom(), "DATUM ? WARNING NOT WGS84");
    EXPECT_EQ(sent_wire(), none());
    EXPECT_TRUE(run_buttons_enabled());
    click(gnss::kRcvContinue);
    EXPECT_EQ(bottom(), "CFG-ANT");
    EXPECT_EQ(last_frame(), kAntFrame);
}

// A datum payload of 52 bytes with the number in the first two, low byte first: Datum(0, 1)
// carries 256.
std::string Datum(int low, int high) {
    std::string p(52, '\0');
    p[0] = static_cast<char>(low);
    p[1] = static_cast<char>(high);
    return p;
}

// Two of these begin with a zero byte, as WGS84 does: HighByteSet and OneByte. A check that read
// only the first byte would pass them, so they prove that both bytes are needed. The names must be
// unique and made of letters and digits, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Replies, ReceiverDatumWarning,
                         ::testing::Values(DatumCase{"DatumOne", Datum(1, 0)},
                                           DatumCase{"HighByteSet", Datum(0, 1)},
                                           // Too short to carry a datum number.
                                           DatumCase{"OneByte", std::string(1, '\0')},
                                           DatumCase{"Empty", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Acknowledgements -----------------------------------------------------------------------

TEST_F(ReceiverRunTest, ANakWithStopOnErrorPausesThenContinueSendsTheNextAndRepeatTheSame) {
    to_first_message();
    nak();
    EXPECT_EQ(bottom(), "CFG-ANT NAK ERROR");
    EXPECT_EQ(text(gnss::kRcvErrors), "Errors: 1");
    EXPECT_TRUE(run_buttons_enabled());
    EXPECT_EQ(sent_wire(), none());

    // Repeat leaves the walk where it is, so the new verdict is added to the line that already
    // holds the NAK. The Continue further down then moves on to CFG-GNSS.
    click(gnss::kRcvRepeat);
    EXPECT_EQ(sent_wire(), (Wire{kAntFrame})) << "Repeat sends the same message again";
    ack();
    EXPECT_EQ(bottom(), "CFG-ANT NAK ERROR ACK");
    EXPECT_EQ(sent_wire(), none()) << "Repeat ends the automatic run";

    click(gnss::kRcvContinue);
    EXPECT_EQ(bottom(), "CFG-GNSS");
    EXPECT_EQ(sent().size(), 1u);
    EXPECT_TRUE(run_buttons_disabled());
}

TEST_F(ReceiverRunTest, ANakWithStopOnErrorOffGoesStraightOn) {
    to_version_checked();
    stop_on_error_off();
    click(gnss::kRcvContinue);
    datum(0);
    sent();
    nak();
    EXPECT_EQ(history()[2], "CFG-ANT NAK ERROR");
    EXPECT_EQ(bottom(), "CFG-GNSS");
    EXPECT_EQ(sent().size(), 1u);
    EXPECT_EQ(text(gnss::kRcvErrors), "Errors: 1");
}

TEST_F(ReceiverRunTest, AnAckForAnotherMessageIsIgnoredAndTheMessageGoesAgainAfterSixTicks) {
    to_first_message();
    // An ack names the class and id of the message it answers. The first one here has the right
    // class but another id, the second the right id but another class, so both bytes have to be
    // compared.
    ack_for(0x06, 0x3E);  // CFG-GNSS, not the CFG-ANT just sent
    ack_for(0x0A, 0x13);
    EXPECT_EQ(bottom(), "CFG-ANT");
    // The display shows the last reply even when the run ignores it.
    EXPECT_EQ(text(gnss::kRcvReplyFrame), "05 01");
    tick(5);
    EXPECT_EQ(sent_wire(), none());
    tick();
    EXPECT_EQ(bottom(), "CFG-ANT R");
    EXPECT_EQ(sent_wire(), (Wire{kAntFrame}));
    ack();
    EXPECT_EQ(history()[2], "CFG-ANT R ACK");
}

// Each sending gets six ticks: the message goes again on ticks 6 and 12, marked by an "R" each
// time, and the time-out falls on tick 18. The error is counted only then, not for each repeat.
TEST_F(ReceiverRunTest, AnUnansweredMessageGoesThreeTimesThenTimesOutAndPauses) {
    to_first_message();
    tick(5);
    EXPECT_EQ(sent_wire(), none());
    tick();
    EXPECT_EQ(sent_wire(), (Wire{kAntFrame}));
    tick(5);
    EXPECT_EQ(sent_wire(), none());
    tick();
    EXPECT_EQ(sent_wire(), (Wire{kAntFrame}));
    EXPECT_EQ(bottom(), "CFG-ANT R R");
    tick(5);
    EXPECT_EQ(text(gnss::kRcvErrors), "Errors: 0");
    tick();
    EXPECT_EQ(bottom(), "CFG-ANT R R TIMEOUT ERROR_C");
    EXPECT_EQ(text(gnss::kRcvErrors), "Errors: 1");
    EXPECT_EQ(sent_wire(), none());
    EXPECT_TRUE(run_buttons_enabled()) << "stop-on-error pauses the run";
    tick(30);
    EXPECT_EQ(sent_wire(), none());
    EXPECT_EQ(bottom(), "CFG-ANT R R TIMEOUT ERROR_C");
}

TEST_F(ReceiverRunTest, AnUnansweredMessageWithStopOnErrorOffIsCountedAndTheRunGoesOn) {
    to_version_checked();
    stop_on_error_off();
    click(gnss::kRcvContinue);
    datum(0);
    sent();
    // The tick that brings the time-out, the eighteenth, also sends the next message.
    tick(18);
    EXPECT_EQ(history()[2], "CFG-ANT R R TIMEOUT ERROR_C");
    EXPECT_EQ(bottom(), "CFG-GNSS");
    EXPECT_EQ(sent().size(), 3u) << "the two repeats and the next message";
}

TEST_F(ReceiverRunTest, AnAckAfterTheTimeOutGivesNoSecondVerdict) {
    to_first_message();
    tick(18);
    ASSERT_EQ(bottom(), "CFG-ANT R R TIMEOUT ERROR_C");
    // Clears the two repeats, so that the last check sees only what the late replies cause.
    sent();
    ack();
    nak();
    EXPECT_EQ(bottom(), "CFG-ANT R R TIMEOUT ERROR_C");
    EXPECT_EQ(text(gnss::kRcvErrors), "Errors: 1");
    EXPECT_EQ(sent_wire(), none()) << "the paused run does not resume by itself";
}

TEST_F(ReceiverRunTest, StepSendsOneMessageAtATimeAndADuplicateAckCountsOnce) {
    to_version_checked();
    click(gnss::kRcvStep);  // version wait: to the datum step
    datum(0);
    EXPECT_EQ(bottom(), "DATUM ? PASS WGS84");
    // The state stays at the datum wait after the reply has been judged; outside an automatic run
    // only the next Step moves it on.
    EXPECT_EQ(state(), gnss::RCV_AWAIT_DATUM);
    sent();
    click(gnss::kRcvStep);
    EXPECT_EQ(sent_wire(), (Wire{kAntFrame}));
    ack();
    // If the second ack counted, the line would read "CFG-ANT ACK ACK".
    ack();
    EXPECT_EQ(bottom(), "CFG-ANT ACK");
    // Twenty ticks outlast the eighteen that two repeats and a time-out would take, so the ack has
    // really ended the wait.
    tick(20);
    EXPECT_EQ(sent_wire(), none());
    EXPECT_EQ(bottom(), "CFG-ANT ACK");
    click(gnss::kRcvStep);
    EXPECT_EQ(bottom(), "CFG-GNSS");
}

TEST_F(ReceiverRunTest, AFailedRunWithStopOnErrorOffReportsItsErrorCount) {
    to_version_checked();
    stop_on_error_off();
    click(gnss::kRcvContinue);
    datum(0);
    sent();
    nak();
    ack_every_message();
    // This one answers the save, at which ack_every_message() stopped. The report still begins
    // with SUCCESS after a refused message; only its number shows the error.
    ack();
    tick(2);
    EXPECT_EQ(bottom(), "SUCCESS 1 Errors");
}

// ---- Save ------------------------------------------------------------------------------------

class ReceiverSaveTest : public ReceiverRunTest {
protected:
    // The first ack answers CFG-ANT, so the helper starts from CFG-GNSS. A failed assertion in
    // here leaves only this function, not the test that called it.
    void to_save() {
        to_first_message();
        ack();
        ack_every_message();
        ASSERT_EQ(bottom(), "SAVE CFG ?");
    }
};

TEST_F(ReceiverSaveTest, ARejectedSaveEndsTheRunWithoutSuccess) {
    to_save();
    nak();
    EXPECT_EQ(bottom(), "SAVE CFG ? NAK ERROR_S");
    EXPECT_EQ(text(gnss::kRcvErrors), "Errors: 1");
    EXPECT_EQ(state(), gnss::RCV_IDLE);
    EXPECT_TRUE(run_buttons_enabled()) << "stop-on-error and auto-run: paused";
    tick(10);
    EXPECT_EQ(bottom(), "SAVE CFG ? NAK ERROR_S");
}

// The save gets a single wait of six ticks, where a configuration message gets three. An ack that
// arrives afterwards brings no success report.
TEST_F(ReceiverSaveTest, AnUnansweredSaveTimesOutOnTheSixthTickAsAnError) {
    to_save();
    tick(5);
    EXPECT_EQ(bottom(), "SAVE CFG ?");
    tick();
    EXPECT_EQ(bottom(), "SAVE CFG ? TIMEOUT ERROR_S");
    EXPECT_EQ(text(gnss::kRcvErrors), "Errors: 1");
    EXPECT_EQ(state(), gnss::RCV_IDLE);
    EXPECT_EQ(sent_wire(), none()) << "the save is not repeated";
    ack();
    tick(5);
    EXPECT_EQ(bottom(), "SAVE CFG ? TIMEOUT ERROR_S");
}

TEST_F(ReceiverSaveTest, AnAckForAnotherMessageDoesNotCountAsTheSave) {
    to_save();
    ack_for(0x06, 0x1B);  // the CFG-USB before it
    EXPECT_EQ(bottom(), "SAVE CFG ?");
    tick(6);
    EXPECT_EQ(bottom(), "SAVE CFG ? TIMEOUT ERROR_S");
}

TEST_F(ReceiverSaveTest, StepDuringTheSaveWaitGoesToTheSuccessReport) {
    // A run made of STEPs: the run buttons stay enabled throughout.
    to_version_checked();
    click(gnss::kRcvStep);
    datum(0);
    // 86 Steps are enough: 85 send a message each and the last reaches the end and sends the save.
    // Only a message is acknowledged in the loop, so the save is still unanswered when it stops.
    for (int i = 0; i < 86 && state() != gnss::RCV_AWAIT_SAVE; ++i) {
        ASSERT_TRUE(dlg().enabled(gnss::kRcvStep));
        click(gnss::kRcvStep);
        if (state() == gnss::RCV_AWAIT_ACK) ack();
    }
    ASSERT_EQ(bottom(), "SAVE CFG ?");
    click(gnss::kRcvStep);
    EXPECT_EQ(state(), gnss::RCV_SUCCESS_DUE);
    tick();
    EXPECT_EQ(bottom(), "SAVE CFG ?");
    tick();
    // The Step passed over the missing answer, so the save counts neither as refused nor as timed
    // out, and its line keeps no verdict.
    EXPECT_EQ(bottom(), "SUCCESS 0 Errors");
}

// ---- Walks by hand and entries that cannot be sent ------------------------------------------

TEST_F(ReceiverRunTest, AnEndReachedWithFiveStepsOrFewerEndsQuietly) {
    to_version_checked();
    post(gnss::kRcvResetCfg);
    EXPECT_EQ(text(gnss::kRcvOtherFrame), "00");
    EXPECT_EQ(text(gnss::kRcvSteps), "Steps: 0");
    // An entry is a name, a dash, then class, id, length with the low byte first, and payload,
    // without a checksum. The walk starts on the first entry, so the first move to the next one
    // lands on CFG-RXM and MON-VER is never sent.
    ASSERT_TRUE(gnss::LoadScriptText(script_walk(),
                                     "MON-VER - 0A 04 00 00  CFG-RXM - 06 11 02 00 48 00  "));
    post(gnss::kRcvNextCfg);
    EXPECT_EQ(bottom(), "CFG-RXM");
    ack();
    post(gnss::kRcvNextCfg);
    EXPECT_EQ(bottom(), "END");
    EXPECT_EQ(state(), gnss::RCV_IDLE);
    tick(10);
    EXPECT_EQ(bottom(), "END");
    EXPECT_EQ(sent().size(), 1u) << "only the message; no save";
}

TEST_F(ReceiverRunTest, AnEntryTooLongForTheTransmitBufferIsNotSentAndCountsAsAnError) {
    to_version_checked();
    click(gnss::kRcvStep);
    datum(0);
    click(gnss::kRcvStep);
    ASSERT_EQ(bottom(), "CFG-ANT");
    ack();
    // 0x79 is 121, the number of bytes the loop adds, so the entry's length agrees with its
    // payload and only its size is at fault: framed, it would take 129 bytes.
    std::string huge = "CFG-HUGE - 06 30 79 00 ";
    for (int i = 0; i < 121; ++i) huge += "11 ";
    ASSERT_TRUE(gnss::LoadScriptText(
        script_walk(), "MON-VER - 0A 04 00 00  " + huge + " CFG-RXM - 06 11 02 00 48 00  "));
    sent();
    click(gnss::kRcvStep);
    EXPECT_EQ(bottom(), "CFG-HUGE LENGTH ERROR");
    EXPECT_EQ(text(gnss::kRcvErrors), "Errors: 1");
    EXPECT_EQ(sent_wire(), none());

    ack_for(0x06, 0x13);  // the frame sent before is no longer in the transmit buffer
    EXPECT_EQ(bottom(), "CFG-HUGE LENGTH ERROR");
    click(gnss::kRcvRepeat);
    EXPECT_EQ(sent_wire(), none()) << "nothing stale is sent again";
    tick(20);
    EXPECT_EQ(sent_wire(), none());

    // The refused entry does not block the walk: Continue goes past it to the next one.
    click(gnss::kRcvContinue);
    EXPECT_EQ(bottom(), "CFG-RXM");
    EXPECT_EQ(sent().size(), 1u);
}

TEST_F(ReceiverRunTest, ARefusedEntryInAnAutomaticRunPausesWithStopOnErrorAndGoesOnWithout) {
    std::string huge = "CFG-HUGE - 06 30 79 00 ";
    for (int i = 0; i < 121; ++i) huge += "11 ";
    const std::string script = "MON-VER - 0A 04 00 00  " + huge + " CFG-RXM - 06 11 02 00 48 00  ";
    for (bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stop on error" : "go on");
        to_version_checked();
        if (!stop) stop_on_error_off();
        click(gnss::kRcvContinue);
        datum(0);
        // Script 1's CFG-ANT is already out here, so the ack below still matches it, and only the
        // step after that reads the new text.
        ASSERT_TRUE(gnss::LoadScriptText(script_walk(), script));
        ack();  // CFG-ANT: the run goes on with the loaded text
        // When the run pauses, the refused entry is the bottom line. When it goes on, CFG-RXM has
        // followed within the same ack and moved it one up.
        EXPECT_EQ(history()[stop ? 3 : 2], "CFG-HUGE LENGTH ERROR");
        EXPECT_EQ(run_buttons_enabled(), stop);
        EXPECT_EQ(bottom(), stop ? "CFG-HUGE LENGTH ERROR" : "CFG-RXM");
        // Return closes the run after two ticks, so the next round opens a new one.
        click(gnss::kRcvReturn);
        tick(2);
        reset();
    }
}

}  // namespace
}  // namespace testing_support
