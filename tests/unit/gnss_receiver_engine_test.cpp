// The receiver engine fed its events directly, with no dialog and no link: a whole run of script
// 1 as the wire sees it, the ways a run ends and what its typed outcome then says, the switch
// back as far as the link took it and the clock answered it, and when a Return cuts nothing
// short. The steps the engine posts to itself are handed back in order after each event, as a
// window's queue would.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gnss/receiver_controls.h"
#include "gnss/receiver_engine.h"

namespace {

using gnss::RcvEnd;
using gnss::RcvSend;

std::string ZeroPadded(const std::string& text, std::size_t width) {
    std::string f = text;
    f.resize(width, '\0');
    return f;
}

// The record the LEA-M8T-0-10 reports, which script 1 expects.
std::string Lea010Record() {
    std::string r = ZeroPadded("EXT CORE 3.01 (111141)", 30) + ZeroPadded("00080000", 10);
    for (const char* e :
         {"ROM BASE 2.01 (75331)", "FWVER=TIM 1.10", "PROTVER=22.00", "MOD=LEA-M8T-0",
          "FIS=0xEF4015 (100111)", "GPS;GLO;GAL;BDS", "SBAS;IMES;QZSS"})
        r += ZeroPadded(e, 30);
    return r;
}

// Two checksum bytes follow every payload the link hands over; the run does not check them.
std::string WithChecksum(const std::string& payload) { return payload + "\x5A\xA5"; }

// The engine with the program's run and walk, the boxes as the operator left them, and what it
// put on the wire.
struct EngineDriver {
    gnss::ReceiverRun run;
    gnss::ScriptWalk walk;
    gnss::ReceiverEngine engine{run, walk};
    gnss::RcvBoxes boxes;
    bool link_takes_switch_back = true;
    bool closed = false;
    std::vector<std::string> wire_;  // commands with CR LF, frames as bytes, "@@@@" raw

    // The reaction to an event, then every step it posted, in order, as the window's queue
    // hands them back.
    void feed(gnss::RcvReaction r) {
        std::deque<int> posted;
        for (;;) {
            for (const RcvSend& s : r.sends) {
                switch (s.kind) {
                    case RcvSend::kCommand:
                        wire_.push_back(s.text + "\r\n");
                        break;
                    case RcvSend::kFrame: {
                        auto bytes = s.frame.wire();
                        wire_.emplace_back(bytes.begin(), bytes.end());
                        break;
                    }
                    case RcvSend::kSwitchBack:
                        if (link_takes_switch_back) wire_.push_back(s.text);
                        engine.switch_back_taken(link_takes_switch_back);
                        break;
                    case RcvSend::kRxMode:
                        break;
                }
            }
            closed = closed || r.close;
            posted.insert(posted.end(), r.posts.begin(), r.posts.end());
            if (posted.empty()) return;
            const int next = posted.front();
            posted.pop_front();
            r = engine.command(next, boxes);
        }
    }
    void open() { feed(engine.open()); }
    void press(int button) { feed(engine.command(button, boxes)); }
    void tick(int count = 1) {
        for (int i = 0; i < count; ++i) feed(engine.tick());
    }
    void frame(unsigned cls, unsigned id, const std::string& payload) {
        feed(engine.reply_frame(cls, id, WithChecksum(payload)));
    }
    void datum(unsigned number) {
        std::string p(52, '\0');
        p[0] = static_cast<char>(number);
        frame(0x06, 0x06, p);
    }
    // ACK-ACK (or ACK-NAK) naming the frame sent last.
    void ack(bool ok = true) {
        const std::string& f = last_frame();
        frame(0x05, ok ? 0x01 : 0x00, std::string{f[2], f[3]});
    }
    std::string last_frame() const {
        for (auto it = wire_.rbegin(); it != wire_.rend(); ++it)
            if (it->size() > 2 && (*it)[0] == '\xB5' && (*it)[1] == 'b') return *it;
        return {};
    }
    std::vector<std::string> wire() { return std::exchange(wire_, {}); }

    // Opened, switched into pass-through, and the version record of script 1's receiver
    // checked: the run waits for the operator.
    void to_version_checked() {
        open();
        tick(4);
        frame(0x0A, 0x04, Lea010Record());
    }
    // From the version check on: CONTINUE, the datum WGS84, and each message acknowledged as
    // `answer` says until the run ends or pauses.
    void continue_through(const std::function<bool(int message)>& answer) {
        press(gnss::kRcvContinue);
        datum(0);
        for (int message = 1; !engine.outcome().ended() && message < 200; ++message) {
            if (engine.run().rcv_state == gnss::RCV_SUCCESS_DUE) {
                tick(2);
                continue;
            }
            const bool ok = answer(message);
            ack(ok);
            if (!ok && engine.outcome().continue_offered) return;
        }
    }
};

class ReceiverEngineOutcomeTest : public ::testing::Test, public EngineDriver {};

TEST_F(ReceiverEngineOutcomeTest, AWholeRunOfScriptOneGoesOutAsOnTheWireAndCompletesClean) {
    to_version_checked();
    std::vector<std::string> start = wire();
    ASSERT_EQ(start.size(), 3u);
    EXPECT_EQ(start[0], "@@@@\r\n");
    EXPECT_EQ(start[1], "@@@@GPS\r\n");
    EXPECT_EQ(start[2].substr(0, 4), "\xB5\x62\x0A\x04") << "the MON-VER poll";
    gnss::RcvOutcome checked = engine.outcome();
    EXPECT_TRUE(checked.version_checked);
    EXPECT_TRUE(checked.continue_offered) << "the run waits for the operator";
    EXPECT_FALSE(checked.ended());
    EXPECT_EQ(run.history[1], "swVERSION ? PASS");
    EXPECT_EQ(run.history[3], "Extension ? PASS");

    continue_through([](int) { return true; });
    const gnss::RcvOutcome done = engine.outcome();
    EXPECT_EQ(done.end, RcvEnd::kCompleted);
    EXPECT_TRUE(done.completed_clean());
    EXPECT_EQ(done.end_line, "SUCCESS 0 Errors");
    EXPECT_EQ(done.steps, 89) << "version, datum, 85 messages, the end, the save";
    std::vector<std::string> sent = wire();
    ASSERT_EQ(sent.size(), 87u) << "the datum poll, 85 messages and the save";
    EXPECT_EQ(sent.front().substr(0, 4), "\xB5\x62\x06\x06");
    EXPECT_EQ(sent.back().substr(0, 4), "\xB5\x62\x06\x09") << "CFG-CFG";
    EXPECT_TRUE(engine.settled());
}

// How a run ends short of its success line, or pauses, and what the outcome then names.
struct EndingCase {
    const char* name;
    std::function<void(EngineDriver&)> drive;
    RcvEnd end;
    bool continue_offered;
    int errors;
    const char* end_line;  // the bottom history line
};

TEST(ReceiverEngineEndings, EachEndsWithItsOutcomeAndItsLine) {
    const EndingCase cases[] = {
        {"VersionTimeout",
         [](EngineDriver& t) {
             t.open();
             t.tick(4 + 5);  // the time-out, and the script choice offered again
         },
         RcvEnd::kVersionTimeout, false, 0, "swVERSION ? TIMEOUT ERROR_I"},
        {"DatumTimeout",
         [](EngineDriver& t) {
             t.to_version_checked();
             t.press(gnss::kRcvContinue);
             t.tick(4);
         },
         RcvEnd::kDatumTimeout, false, 0, "DATUM ? TIMEOUT ERROR_D"},
        {"RefusedMessagePausesWithStopOnError",
         [](EngineDriver& t) {
             t.to_version_checked();
             t.continue_through([](int m) { return m != 1; });
         },
         RcvEnd::kNone, true, 1, "CFG-ANT NAK ERROR"},
        {"RefusedMessageIsCountedWithoutStopOnError",
         [](EngineDriver& t) {
             t.boxes.stop_on_error = false;
             t.to_version_checked();
             t.continue_through([](int m) { return m != 1; });
         },
         RcvEnd::kCompleted, false, 1, "SUCCESS 1 Errors"},
        {"RefusedSave",
         [](EngineDriver& t) {
             t.to_version_checked();
             t.continue_through([](int m) { return m != 86; });
         },
         RcvEnd::kSaveRefused, true, 1, "SAVE CFG ? NAK ERROR_S"},
        {"QuietEndOfAWalkByHand",
         [](EngineDriver& t) {
             t.to_version_checked();
             ASSERT_TRUE(gnss::LoadScriptText(t.walk, "MON-VER - 0A 04 00 00  "));
             t.press(gnss::kRcvStep);  // the datum
             t.datum(0);
             t.press(gnss::kRcvStep);  // the end, after three steps
         },
         RcvEnd::kQuietEnd, true, 0, "END"},
        {"UnansweredSave",
         [](EngineDriver& t) {
             t.to_version_checked();
             t.continue_through([&t](int m) {
                 if (m == 86) t.tick(6);
                 return true;
             });
         },
         RcvEnd::kSaveTimeout, false, 1, "SAVE CFG ? TIMEOUT ERROR_S"},
    };
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.name);
        EngineDriver t;
        c.drive(t);
        const gnss::RcvOutcome o = t.engine.outcome();
        EXPECT_EQ(o.end, c.end);
        EXPECT_EQ(o.continue_offered, c.continue_offered);
        EXPECT_EQ(o.errors, c.errors);
        EXPECT_EQ(t.run.history.back(), c.end_line);
        if (o.ended()) {
            EXPECT_EQ(o.end_line, c.end_line);
        }
    }
}

TEST_F(ReceiverEngineOutcomeTest, TheSwitchBackCountsOnlyWhenTheLinkTookItAndTheClockAnswered) {
    to_version_checked();
    wire();
    press(gnss::kRcvReturn);
    EXPECT_EQ(wire(), std::vector<std::string>{"@@@@"});
    EXPECT_EQ(engine.outcome().switch_back, gnss::SwitchBack::kUnanswered);
    EXPECT_FALSE(engine.settled()) << "closing";
    feed(engine.line("$GPGSV,1,1,00*79"));  // the receiver's NMEA is no answer of the clock's
    EXPECT_EQ(engine.outcome().switch_back, gnss::SwitchBack::kUnanswered);
    feed(engine.line("Pelta"));
    tick(1);
    EXPECT_FALSE(closed);
    tick(1);
    EXPECT_TRUE(closed) << "2 ticks after the switch back";
    const gnss::RcvOutcome o = engine.outcome();
    EXPECT_EQ(o.switch_back, gnss::SwitchBack::kAnswered);
    EXPECT_EQ(o.switch_back_answer, "Pelta");

    // A link that does not take it (the port closed): not sent, whatever comes after.
    link_takes_switch_back = false;
    to_version_checked();
    press(gnss::kRcvReturn);
    feed(engine.line("Pelta"));
    EXPECT_EQ(engine.outcome().switch_back, gnss::SwitchBack::kNotSent);
}

TEST_F(ReceiverEngineOutcomeTest, ReturnUntickedClosesAtOnceAndSendsNothing) {
    to_version_checked();
    wire();
    boxes.back_to_clock = false;
    press(gnss::kRcvReturn);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(wire().empty());
    EXPECT_EQ(engine.outcome().switch_back, gnss::SwitchBack::kNotSent);
}

TEST_F(ReceiverEngineOutcomeTest, AReturnCutsNothingShortOnlyWhileTheRunWaitsForNothing) {
    open();
    EXPECT_FALSE(engine.settled()) << "switching the clock";
    tick(4);
    EXPECT_FALSE(engine.settled()) << "the version poll is out";
    frame(0x0A, 0x04, Lea010Record());
    EXPECT_TRUE(engine.settled()) << "waiting for the operator";
    press(gnss::kRcvContinue);
    EXPECT_FALSE(engine.settled()) << "an automatic run";
}

}  // namespace
