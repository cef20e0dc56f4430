// The poll engine fed its events directly: one poll at a time with the filter of its class and
// id, repeats of an unanswered poll and its time-out after the third copy, answers that belong
// to another poll (another key, or late) never taken for the one out, a reply whose checksum
// does not hold, a poll the receiver refuses, the late refusals of earlier copies (the engine's
// own and the run's) counted off first, the acknowledgements still owed awaited at the end, and
// each reply's fate as a read and as a verification.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gnss/poll_engine.h"
#include "resources/tables.h"
#include "support/fake_link.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const gnss::PolledSetting kPort1{"CFG-PRT", 0x06, 0x00, {0x01}, {0x01, 0x00}};
const gnss::PolledSetting kPort2{"CFG-PRT", 0x06, 0x00, {0x02}, {0x02, 0x00}};
const gnss::PolledSetting kRate{"CFG-RATE", 0x06, 0x08, {}, {0xE8, 0x03}};

// A reply of class `cls` and id `id` as the link stores it: the payload and its true checksum.
std::string Reply(std::uint8_t cls, std::uint8_t id, const Bytes& payload) {
    std::string covered = {static_cast<char>(cls), static_cast<char>(id),
                           static_cast<char>(payload.size()), '\0'};
    covered.append(payload.begin(), payload.end());
    std::uint8_t a = 0, b = 0;
    for (char c : covered) {
        a = static_cast<std::uint8_t>(a + static_cast<std::uint8_t>(c));
        b = static_cast<std::uint8_t>(b + a);
    }
    return std::string(payload.begin(), payload.end()) + static_cast<char>(a) +
           static_cast<char>(b);
}

// ACK-ACK (ok) or ACK-NAK naming class `cls` and id `id`; the run does not check its checksum.
std::string AckPayload(std::uint8_t cls, std::uint8_t id) {
    return std::string{static_cast<char>(cls), static_cast<char>(id), '\x5A', '\xA5'};
}

Bytes Wire(const std::optional<gnss::PollSend>& send) {
    if (!send) return {};
    return Bytes(send->frame.wire().begin(), send->frame.wire().end());
}

// The id of the poll a send carries, or -1 for none.
int IdOf(const std::optional<gnss::PollSend>& send) { return send ? send->frame.msg_id() : -1; }

class PollEngineTest : public ::testing::Test {
protected:
    void make(std::vector<gnss::PolledSetting> settings,
              gnss::PollPurpose purpose = gnss::PollPurpose::kRead,
              gnss::OwedAcknowledgements owed = {}) {
        engine = std::make_unique<gnss::PollEngine>(std::move(settings), purpose, owed);
    }
    std::optional<gnss::PollSend> reply(std::uint8_t id, const Bytes& payload) {
        return engine->reply(0x06, id, Reply(0x06, id, payload));
    }
    std::optional<gnss::PollSend> ack(std::uint8_t cls, std::uint8_t id, bool ok) {
        return engine->reply(0x05, ok ? 0x01 : 0x00, AckPayload(cls, id));
    }
    // Ticks `count` times; the sends that came of them.
    std::vector<std::optional<gnss::PollSend>> tick(int count) {
        std::vector<std::optional<gnss::PollSend>> out;
        for (int i = 0; i < count; ++i)
            if (std::optional<gnss::PollSend> s = engine->tick()) out.push_back(s);
        return out;
    }
    const gnss::PollResult& result(std::size_t i) { return engine->results().at(i); }

    std::unique_ptr<gnss::PollEngine> engine;
};

TEST_F(PollEngineTest, EachPollGoesOutWithItsFilterAndOnlyItsOwnAnswerEndsIt) {
    make({kPort1, kRate});
    EXPECT_EQ(engine->stage(), gnss::PollStage::kReady);
    std::optional<gnss::PollSend> first = engine->start();
    ASSERT_TRUE(engine->under_way());
    EXPECT_EQ(Wire(first), (Bytes{0xB5, 0x62, 0x06, 0x00, 0x01, 0x00, 0x01, 0x08, 0x22}));
    EXPECT_EQ(first->filter.cls, 0x06);
    EXPECT_EQ(first->filter.id_a, 0x00);
    EXPECT_EQ(first->filter.id_b, 0x00);
    EXPECT_TRUE(first->filter.acknowledgements) << "a refusal ends the poll as its reply does";

    EXPECT_FALSE(reply(0x00, {0x00, 0x00})) << "port 0: not this poll's answer";
    EXPECT_FALSE(reply(0x08, {0xE8, 0x03})) << "another message: not this poll's answer";
    EXPECT_EQ(engine->next(), 0u);
    std::optional<gnss::PollSend> second = reply(0x00, {0x01, 0x00});
    EXPECT_EQ(engine->next(), 1u);
    EXPECT_EQ(Wire(second), (Bytes{0xB5, 0x62, 0x06, 0x08, 0x00, 0x00, 0x0E, 0x30}));
    EXPECT_FALSE(reply(0x00, {0x01, 0x00})) << "a late second answer to port 1";
    EXPECT_FALSE(result(1).reply);
    EXPECT_FALSE(reply(0x08, {0xE8, 0x03}));
    EXPECT_EQ(engine->stage(), gnss::PollStage::kTakingStragglers) << "both are still owed ACKs";
    EXPECT_FALSE(ack(0x06, 0x00, true));
    EXPECT_FALSE(ack(0x06, 0x08, true));
    EXPECT_EQ(engine->stage(), gnss::PollStage::kOver);

    EXPECT_EQ(result(0).fate, gnss::PollFate::kAnswered);
    EXPECT_EQ(*result(0).reply, (Bytes{0x01, 0x00}));
    EXPECT_EQ(result(1).fate, gnss::PollFate::kAnswered);
    EXPECT_EQ(*result(1).reply, (Bytes{0xE8, 0x03}));
    EXPECT_FALSE(engine->tick()) << "nothing goes out once the polls are over";
    EXPECT_FALSE(reply(0x08, {0xE8, 0x03}));
}

TEST_F(PollEngineTest, AnUnansweredPollIsSentThreeTimesThenGivenUpAndTheLastTimesOut) {
    make({kPort1, kRate});
    engine->start();
    EXPECT_TRUE(tick(5).empty());
    std::vector<std::optional<gnss::PollSend>> repeat = tick(1);
    ASSERT_EQ(repeat.size(), 1u) << "the first repeat after one wait limit";
    EXPECT_EQ(IdOf(repeat[0]), 0x00);
    EXPECT_EQ(engine->copies(), 2);
    ASSERT_EQ(tick(6).size(), 1u) << "the second repeat";
    EXPECT_EQ(engine->copies(), 3);
    std::vector<std::optional<gnss::PollSend>> next = tick(6);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(IdOf(next[0]), 0x08) << "given up: the next poll";
    EXPECT_EQ(result(0).fate, gnss::PollFate::kNoAnswer);
    EXPECT_FALSE(result(0).reply);

    EXPECT_EQ(tick(17).size(), 2u) << "the last poll's two repeats";
    EXPECT_EQ(engine->stage(), gnss::PollStage::kPolling) << "its third copy still waits";
    EXPECT_TRUE(tick(1).empty());
    EXPECT_EQ(result(1).fate, gnss::PollFate::kNoAnswer);
    // The acknowledgements of the six copies never came: they are awaited one more wait limit
    // and a tick, and nothing goes out meanwhile.
    EXPECT_EQ(engine->stage(), gnss::PollStage::kTakingStragglers);
    EXPECT_TRUE(tick(gnss::POLL_STRAGGLER_TICKS - 1).empty());
    EXPECT_TRUE(engine->under_way());
    EXPECT_TRUE(tick(1).empty());
    EXPECT_EQ(engine->stage(), gnss::PollStage::kOver);
}

// A reply whose checksum does not hold ends its poll as corrupted, with no setting kept, also
// when it would have matched.
TEST_F(PollEngineTest, AReplyWithABadChecksumIsCorruptedAndKeepsNothing) {
    for (gnss::PollPurpose purpose : {gnss::PollPurpose::kRead, gnss::PollPurpose::kCompare}) {
        make({kPort1, kRate}, purpose);
        engine->start();
        std::string bad = Reply(0x06, 0x00, {0x01, 0x00});
        bad.back() = static_cast<char>(bad.back() ^ 0x01);
        EXPECT_EQ(IdOf(engine->reply(0x06, 0x00, bad)), 0x08) << "the next poll, at once";
        EXPECT_EQ(result(0).fate, gnss::PollFate::kCorrupted);
        EXPECT_FALSE(result(0).reply);
        EXPECT_TRUE(result(0).differences.empty());
        reply(0x08, {0xE8, 0x03});
        EXPECT_NE(result(1).fate, gnss::PollFate::kCorrupted);
    }
}

// ACK-NAK naming the poll ends it at once as refused: no repeats, the next poll goes out.
// ACK-ACK of it, an ACK-NAK of another message, or one too short to name a message ends
// nothing.
TEST_F(PollEngineTest, AnAckNakOfThePollRefusesItAtOnce) {
    make({kPort1, kRate});
    engine->start();
    EXPECT_FALSE(ack(0x06, 0x08, false)) << "another message's refusal";
    EXPECT_FALSE(ack(0x06, 0x00, true)) << "the reply itself is the answer";
    EXPECT_FALSE(engine->reply(0x05, 0x00, std::string("\x06\x5A\xA5", 3))) << "too short";
    EXPECT_EQ(engine->next(), 0u);
    EXPECT_EQ(IdOf(ack(0x06, 0x00, false)), 0x08);
    EXPECT_EQ(result(0).fate, gnss::PollFate::kRefused);
    EXPECT_FALSE(result(0).reply);
    EXPECT_FALSE(ack(0x06, 0x08, false));
    EXPECT_EQ(engine->stage(), gnss::PollStage::kOver);
    EXPECT_EQ(result(1).fate, gnss::PollFate::kRefused);
}

// A poll sent three times owes three acknowledgements: a late refusal of one of its copies is
// counted off and never taken for the next poll of the same class and id.
TEST_F(PollEngineTest, ALateRefusalOfAnEarlierCopyIsNotTheNextPollsRefusal) {
    make({kPort1, kPort2});
    engine->start();
    tick(12);  // two repeats of port 1
    reply(0x00, {0x01, 0x00});
    EXPECT_EQ(engine->next(), 1u);
    ack(0x06, 0x00, true);   // port 1's first copy
    ack(0x06, 0x00, false);  // its second copy, late
    ack(0x06, 0x00, false);  // its third
    EXPECT_EQ(engine->next(), 1u) << "port 2 is still out";
    ack(0x06, 0x00, false);
    EXPECT_EQ(result(1).fate, gnss::PollFate::kRefused);
    EXPECT_EQ(result(0).fate, gnss::PollFate::kAnswered);
}

// The run's last configuration message, sent more than once, may still be owed answers when
// the polls begin: those naming its class and id are counted off before a refusal counts.
TEST_F(PollEngineTest, TheRunsOwedAcknowledgementsAreCountedOffFirst) {
    struct Case {
        const char* name;
        gnss::OwedAcknowledgements owed;
        int naks_before_refused;
        gnss::PollStage then;  // the other message's are awaited still
    } cases[] = {
        {"nothing owed", {}, 1, gnss::PollStage::kOver},
        {"two owed by a CFG-PRT", {0x06, 0x00, 2}, 3, gnss::PollStage::kOver},
        {"two owed by another message", {0x06, 0x01, 2}, 1, gnss::PollStage::kTakingStragglers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make({kPort1}, gnss::PollPurpose::kCompare, c.owed);
        engine->start();
        for (int i = 1; i < c.naks_before_refused; ++i) ack(0x06, 0x00, false);
        EXPECT_EQ(engine->stage(), gnss::PollStage::kPolling);
        ack(0x06, 0x00, false);
        EXPECT_EQ(engine->stage(), c.then);
        EXPECT_EQ(result(0).fate, gnss::PollFate::kRefused);
    }
}

// A verification compares each reply with what the script sent, leaving out what the
// receiver reports of its own; a read keeps the reply as it came.
TEST_F(PollEngineTest, AVerificationComparesEachReplyAndAReadKeepsIt) {
    struct Case {
        const char* name;
        Bytes reply;
        gnss::PollFate compared;
        const char* differences;
    } cases[] = {
        {"as sent", {0xE8, 0x03}, gnss::PollFate::kMatches, ""},
        {"a byte differs", {0xE8, 0x05}, gnss::PollFate::kDiffers, "byte 1 sent 03 reported 05"},
        {"longer", {0xE8, 0x03, 0x07}, gnss::PollFate::kDiffers, "2 bytes sent, 3 reported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make({kRate}, gnss::PollPurpose::kCompare);
        engine->start();
        reply(0x08, c.reply);
        EXPECT_EQ(result(0).fate, c.compared);
        EXPECT_EQ(result(0).differences, c.differences);
        EXPECT_EQ(*result(0).reply, c.reply);

        make({kRate}, gnss::PollPurpose::kRead);
        engine->start();
        reply(0x08, c.reply);
        EXPECT_EQ(result(0).fate, gnss::PollFate::kAnswered);
        EXPECT_TRUE(result(0).differences.empty());
        EXPECT_EQ(*result(0).reply, c.reply);
    }
}

// The receiver acknowledges a CFG poll after its reply: the polls are over only once the
// acknowledgements of every copy sent are in (or one wait limit and a tick has passed), so that
// none is still on its way when the clock is switched back. A reply that comes meanwhile, or
// an acknowledgement nothing owes, changes nothing.
TEST_F(PollEngineTest, TheAcknowledgementsStillOwedAreAwaitedBeforeThePollsAreOver) {
    make({kPort1}, gnss::PollPurpose::kCompare);
    engine->start();
    tick(6);  // a second copy: two acknowledgements owed
    EXPECT_FALSE(reply(0x00, {0x01, 0x00}));
    EXPECT_EQ(result(0).fate, gnss::PollFate::kMatches) << "the fate is known at once";
    EXPECT_EQ(engine->stage(), gnss::PollStage::kTakingStragglers);
    EXPECT_EQ(engine->owed(), 2);
    EXPECT_FALSE(reply(0x00, {0x01, 0x00}));
    EXPECT_FALSE(ack(0x06, 0x08, true)) << "owed by nothing";
    EXPECT_FALSE(ack(0x06, 0x00, true));
    EXPECT_TRUE(tick(gnss::POLL_STRAGGLER_TICKS - 1).empty());
    EXPECT_TRUE(engine->under_way());
    EXPECT_FALSE(ack(0x06, 0x00, false)) << "a late refusal of the second copy";
    EXPECT_EQ(engine->stage(), gnss::PollStage::kOver);
    EXPECT_EQ(result(0).fate, gnss::PollFate::kMatches);
}

// The version record's poll is answered by MON-VER and never acknowledged.
TEST_F(PollEngineTest, TheVersionRecordIsPolledAndReadLikeASetting) {
    make({gnss::VersionPoll(), kPort1});
    std::optional<gnss::PollSend> first = engine->start();
    EXPECT_EQ(Wire(first), (Bytes{0xB5, 0x62, 0x0A, 0x04, 0x00, 0x00, 0x0E, 0x34}));
    EXPECT_EQ(first->filter.cls, 0x0A);
    EXPECT_EQ(first->filter.id_a, 0x04);
    const Bytes record(250, 0x41);
    EXPECT_EQ(IdOf(engine->reply(0x0A, 0x04, Reply(0x0A, 0x04, record))), 0x00);
    EXPECT_EQ(result(0).fate, gnss::PollFate::kAnswered);
    EXPECT_EQ(*result(0).reply, record);
    ack(0x06, 0x00, false);
    EXPECT_EQ(result(1).fate, gnss::PollFate::kRefused) << "nothing was owed by the MON-VER poll";
}

TEST_F(PollEngineTest, NothingHappensBeforeTheStartAndNothingToPollIsOverAtOnce) {
    make({kPort1});
    EXPECT_FALSE(engine->tick());
    EXPECT_FALSE(reply(0x00, {0x01, 0x00}));
    EXPECT_EQ(result(0).fate, gnss::PollFate::kNoAnswer);
    EXPECT_TRUE(engine->start());
    EXPECT_FALSE(engine->start()) << "a second start sends nothing";

    make({});
    EXPECT_FALSE(engine->start());
    EXPECT_EQ(engine->stage(), gnss::PollStage::kOver);
}

// A poll goes to the link as every request of the run: receive mode 3, then the frame with its
// filter.
TEST(PollOnTheLink, GoesOutInReceiveModeThreeWithItsFilter) {
    ui::headless::HeadlessHost host{resources::tables()};
    testing_support::FakeLink link(host);
    link.set_rx_mode(comm::kRxText);
    gnss::SendPollOnLink({kPort1.poll(), kPort1.filter()}, link);
    EXPECT_EQ(link.rx_mode(), comm::kRxUbx);
    ASSERT_EQ(link.sent().size(), 1u);
    EXPECT_EQ(link.sent()[0].kind, testing_support::Sent::kFrame);
    EXPECT_EQ(link.sent()[0].bytes, std::string("\xB5\x62\x06\x00\x01\x00\x01\x08\x22", 9));
    EXPECT_TRUE(link.sent()[0].filter.acknowledgements);
}

}  // namespace
