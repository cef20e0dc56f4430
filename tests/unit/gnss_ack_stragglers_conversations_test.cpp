// Late acknowledgements of repeated configuration messages: a receiver that answers every
// copy of a frame some time after it went out, longer than one wait limit, so that each
// message is repeated and its second answer comes after its verdict. Messages of one class
// and id follow each other (as the CFG-MSG entries do); every verdict must land on the
// message it belongs to, and one NAK on the message that was refused.
#include <map>

#include "unit/gnss_receiver_engine_fixture.h"

namespace testing_support {
namespace {

// Six messages of class 06 and id 01, each with its own name; the receiver refuses the third.
std::string SameClassAndIdScript() {
    std::string script = "MON-VER - 0A 04 00 00  ";
    for (int n = 1; n <= 6; ++n)
        script += "CFG-MSG" + std::to_string(n) + " - 06 01 08 00 01 0" + std::to_string(n) +
                  " 00 01 00 00 00 00  ";
    return script;
}
constexpr std::uint8_t kRefusedMessage = 0x03;

struct LateAnswers {
    unsigned delay_ms;
    bool repeated;  // the delay is past the wait limit: every message is sent again
};

class AckStragglers : public ReceiverEngineTest, public ::testing::WithParamInterface<LateAnswers> {
protected:
    struct Due {
        unsigned long long at;
        std::uint8_t cls, id;
        bool ok;
    };

    // Answers every frame sent, `delay_ms` after it went out; advances in 50 ms steps so that
    // answers fall between ticks as a real receiver's do. Records each history line by its
    // name as it was last shown.
    void run_for(unsigned long long ms) {
        for (unsigned long long t = 0; t < ms; t += kStep) {
            advance(kStep);
            schedule();
            while (!due.empty() && due.front().at <= now_ms()) {
                Due d = due.front();
                due.erase(due.begin());
                ack_for(d.cls, d.id, d.ok);
                schedule();
                note_history();
            }
            note_history();
        }
    }

    void schedule() {
        for (; scheduled < link.sent().size(); ++scheduled) {
            const Sent& s = link.sent()[scheduled];
            if (s.kind != Sent::kFrame || static_cast<std::uint8_t>(s.bytes[2]) != 0x06) continue;
            bool refused =
                s.bytes[3] == 0x01 && static_cast<std::uint8_t>(s.bytes[7]) == kRefusedMessage;
            due.push_back({now_ms() + GetParam().delay_ms, static_cast<std::uint8_t>(s.bytes[2]),
                           static_cast<std::uint8_t>(s.bytes[3]), !refused});
        }
    }

    void note_history() {
        if (errors_at_save.empty() && bottom() == "SAVE CFG ?")
            errors_at_save = text(gnss::kRcvErrors);
        for (const std::string& line : run().history)
            if (line.starts_with("CFG-MSG")) lines[line.substr(0, 8)] = line;
    }

    static constexpr unsigned long long kStep = 50;
    std::vector<Due> due;
    std::size_t scheduled = 0;
    std::map<std::string, std::string> lines;
    std::string errors_at_save;  // the save's answer comes late too, and so times out
};

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_P(AckStragglers, EveryVerdictLandsOnItsOwnMessage) {
    to_version_checked();
    click(gnss::kRcvStopOnError);  // the run goes on past the refusal
    click(gnss::kRcvContinue);
    datum(0);  // CFG-ANT of script 1 is out: its answer comes late too
    scheduled = link.sent().size();
    ack();
    ASSERT_TRUE(gnss::LoadScriptText(script_walk(), SameClassAndIdScript()));
    sent();
    // CFG-ANT was answered: the next step walks the loaded script.
    tick();
    run_for(60'000);

    ASSERT_EQ(lines.size(), 6u);
    for (const auto& [name, line] : lines) {
        SCOPED_TRACE(line);
        bool refused = name == "CFG-MSG3";
        EXPECT_EQ(Count(line, " ACK") + Count(line, " NAK ERROR"), 1u) << "one verdict";
        EXPECT_EQ(Count(line, " NAK ERROR"), refused ? 1u : 0u);
        EXPECT_EQ(Count(line, " R") > 0, GetParam().repeated);
        EXPECT_EQ(Count(line, "TIMEOUT"), 0u);
    }
    EXPECT_EQ(errors_at_save, "Errors: 1");
}

INSTANTIATE_TEST_SUITE_P(Delays, AckStragglers,
                         ::testing::Values(LateAnswers{500, false}, LateAnswers{1600, true},
                                           LateAnswers{1750, true}, LateAnswers{1900, true},
                                           LateAnswers{2400, true}),
                         [](const ::testing::TestParamInfo<LateAnswers>& info) {
                             return "AnswersAfter" + std::to_string(info.param.delay_ms) + "ms";
                         });

// A message held back for the stragglers is due only while the run waits for them.
TEST_F(ReceiverEngineTest, AMessageHeldForStragglersIsDroppedWhenTheRunIsStopped) {
    to_version_checked();
    click(gnss::kRcvStep);
    datum(0);
    ASSERT_TRUE(gnss::LoadScriptText(
        script_walk(),
        "MON-VER - 0A 04 00 00  CFG-MSGA - 06 01 08 00 01 02 00 01 00 00 00 00  "
        "CFG-MSGB - 06 01 08 00 01 03 00 01 00 00 00 00  "
        "CFG-MSGC - 06 01 08 00 01 04 00 01 00 00 00 00  "));
    click(gnss::kRcvStep);
    ASSERT_EQ(bottom(), "CFG-MSGA");
    tick(6);
    ASSERT_EQ(bottom(), "CFG-MSGA R");
    ack_for(0x06, 0x01);  // the first copy's answer; the second copy's is still out
    ASSERT_EQ(bottom(), "CFG-MSGA R ACK");
    sent();
    click(gnss::kRcvStep);
    EXPECT_EQ(bottom(), "CFG-MSGB");
    EXPECT_TRUE(run().taking_stragglers);
    EXPECT_TRUE(sent().empty()) << "held for the second answer of CFG-MSGA";

    post(gnss::kRcvOk);  // the run stops
    post(gnss::kRcvNextCfg);
    EXPECT_EQ(bottom(), "CFG-MSGC") << "the walk goes on; the stale message is not sent";
    EXPECT_TRUE(sent().empty()) << "CFG-MSGA's second answer is still due";
    ack_for(0x06, 0x01);
    std::vector<Sent> out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(static_cast<std::uint8_t>(out[0].bytes[7]), 0x04);
}

}  // namespace
}  // namespace testing_support
