// The monitor conversation fed its events directly, with no dialog, link or file: which lines
// are answers, what the fields show of them, the record line of each sample and which samples
// are due for the record file with each interval, the lines the file could not take, the
// recording started, stopped and ended, a lost port, and the outcome of each recording.
#include "commands/monitor_engine.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using commands::MonField;
using commands::MonOutcomeKind;
using commands::MonReaction;
using commands::MonTimer;
using Texts = std::vector<std::string>;

// 24 characters: eight values and their separators, the last one a blank.
const std::string kAnswer = "1A 2B 3C 4D 5E 6F 70 81 ";
const std::string kRecordOfAnswer = "\t0.0\t0.0\t  26\t  43\t  60\t  77\t  94\t 111\t 112\t 129";

// The engine with a record file in memory that refuses the lines it is told to, and what its
// reactions asked for collected as the link, the fields and the timer would have it.
class MonitorEngineTest : public ::testing::Test {
protected:
    MonitorEngineTest()
        : engine([this](std::string_view line) {
              if (refusing) return false;
              file.emplace_back(line);
              return true;
          }) {}

    const MonReaction& take(MonReaction r) {
        for (const std::string& s : r.sends) sent.push_back(s);
        for (const commands::MonShow& s : r.shows) fields[{s.field, s.index}] = s.text;
        if (r.timer == MonTimer::kStart) timer_running = true;
        if (r.timer == MonTimer::kStop) timer_running = false;
        if (r.read_enabled) read_enabled = *r.read_enabled;
        last = std::move(r);
        return last;
    }
    std::string field(MonField f, std::size_t index = 0) {
        auto it = fields.find({f, index});
        return it == fields.end() ? std::string("<never shown>") : it->second;
    }
    std::string values() {
        std::string all;
        for (std::size_t i = 0; i < commands::kMonValueCount; ++i)
            all += field(MonField::kValue, i) + " ";
        return all;
    }
    // One timer period: the engine asks, the clock answers `answer`.
    const MonReaction& sample(const std::string& answer) {
        sent.clear();
        take(engine.tick());
        EXPECT_EQ(sent, Texts{"M"});
        return take(engine.line(answer));
    }
    void record(const std::string& interval) { take(engine.record(interval)); }

    Texts file;
    bool refusing = false;
    commands::MonitorEngine engine;
    Texts sent;
    std::map<std::pair<MonField, std::size_t>, std::string> fields;
    bool timer_running = false;
    bool read_enabled = true;
    MonReaction last;
};

TEST_F(MonitorEngineTest, OpensWithEveryValueAwaitedIntervalOneAndAsksOnce) {
    take(engine.open());
    EXPECT_EQ(sent, Texts{"M"});
    EXPECT_EQ(values(), "? ? ? ? ? ? ? ? ");
    EXPECT_EQ(field(MonField::kInterval), "1");
    EXPECT_FALSE(engine.recording());
    EXPECT_FALSE(engine.answered());
    EXPECT_EQ(engine.outcome().kind, MonOutcomeKind::kNone);
    EXPECT_EQ(last.timer, MonTimer::kKeep);  // idle: values only at opening and on Read
}

TEST_F(MonitorEngineTest, ShowsTheTwoCharactersOfEachValueAsReceived) {
    take(engine.open());
    take(engine.line(kAnswer));
    EXPECT_EQ(values(), "1A 2B 3C 4D 5E 6F 70 81 ");
    ASSERT_TRUE(last.answer);
    EXPECT_EQ(last.answer->values, (commands::MonValues{26, 43, 60, 77, 94, 111, 112, 129}));
    // Any separator will do, and characters that are not hexadecimal digits are shown as is.
    take(engine.line("1G/2B-3C:4D 5E 6F 70 81xtra"));
    EXPECT_EQ(values(), "1G 2B 3C 4D 5E 6F 70 81 ");
    ASSERT_TRUE(last.answer);
    EXPECT_EQ(last.answer->values[0], 16);  // "G" counts as 0
    // Nothing is recorded while idle: the answer is shown (and plotted), not counted.
    EXPECT_FALSE(last.answer->counted);
    EXPECT_TRUE(file.empty());
    EXPECT_EQ(field(MonField::kCount), "<never shown>");
    sent.clear();
    take(engine.read());
    EXPECT_EQ(values(), "? ? ? ? ? ? ? ? ");
    EXPECT_EQ(sent, Texts{"M"});
    EXPECT_TRUE(engine.answered());
}

TEST_F(MonitorEngineTest, IgnoresShortAnswersAndAnswersBeginningWithAQuestionMark) {
    take(engine.open());
    take(engine.line(kAnswer));
    record("1");
    // Appended rather than `"?" + ...`: GCC 12 warns falsely (-Wstringop-overflow) on that
    // shape when optimising.
    for (const std::string& ignored :
         {kAnswer.substr(0, 23), std::string("?").append(kAnswer, 1), std::string()}) {
        const MonReaction& r = sample(ignored);
        EXPECT_FALSE(r.answer);
        EXPECT_TRUE(r.shows.empty());
        EXPECT_EQ(values(), "1A 2B 3C 4D 5E 6F 70 81 ");
    }
    EXPECT_EQ(field(MonField::kCount), "<never shown>");
    sample(kAnswer);
    EXPECT_EQ(field(MonField::kCount), "0");  // the ignored answers were not counted
    EXPECT_EQ(file, Texts{"0" + kRecordOfAnswer});
}

TEST_F(MonitorEngineTest, RecordingAsksOnEveryTickAndWritesEachSamplesRecordLine) {
    take(engine.open());
    record("1");
    EXPECT_EQ(field(MonField::kRecordCaption), "Stop Record");
    EXPECT_TRUE(timer_running);
    EXPECT_FALSE(read_enabled);
    struct Case {
        const char* answer;
        const char* line;
    } const cases[] = {
        {"1A 2B 3C 4D 5E 6F 70 81 ", "0\t0.0\t0.0\t  26\t  43\t  60\t  77\t  94\t 111\t 112\t 129"},
        {"00 FF ff 0a 10 G0 0G 7F ", "1\t0.0\t0.0\t   0\t 255\t 255\t  10\t  16\t   0\t   0\t 127"},
        {"9999999999999999999999999",
         "2\t0.0\t0.0\t 153\t 153\t 153\t 153\t 153\t 153\t 153\t 153"},
    };
    Texts expected;
    for (const Case& c : cases) {
        const MonReaction& r = sample(c.answer);
        expected.push_back(c.line);
        EXPECT_EQ(file, expected) << c.answer;
        ASSERT_TRUE(r.answer);
        EXPECT_TRUE(r.answer->counted && r.answer->recorded && r.answer->written);
    }
    EXPECT_EQ(field(MonField::kCount), "2");
    EXPECT_EQ(engine.outcome().samples, 3u);
    EXPECT_EQ(engine.outcome().lines_written, 3u);
}

TEST_F(MonitorEngineTest, WithIntervalThreeWritesSamplesZeroThreeAndSixButCountsEach) {
    take(engine.open());
    record("3");
    for (std::uint32_t i = 0; i < 7; ++i) {
        const MonReaction& r = sample(kAnswer);
        EXPECT_EQ(field(MonField::kCount), std::to_string(i));
        ASSERT_TRUE(r.answer);
        EXPECT_EQ(r.answer->sample, i);
        EXPECT_EQ(r.answer->recorded, i % 3 == 0) << i;
        EXPECT_EQ(r.answer->written, i % 3 == 0) << i;
    }
    EXPECT_EQ(file, (Texts{"0" + kRecordOfAnswer, "3" + kRecordOfAnswer, "6" + kRecordOfAnswer}));
    EXPECT_EQ(engine.outcome().interval, 3u);
    EXPECT_EQ(engine.outcome().samples, 7u);
    EXPECT_EQ(engine.outcome().lines_written, 3u);
}

// The interval field read as a decimal number of at most eight characters; 0 or no digits
// record every sample and set the field to "1"; a negative number wraps to a very large one.
TEST_F(MonitorEngineTest, TheIntervalAsTyped) {
    struct Case {
        const char* typed;
        std::uint32_t interval;
        bool field_set_to_one;
    } const cases[] = {
        {"0", 1, true},
        {"", 1, true},
        {"abc", 1, true},
        {" 0x5", 1, true},
        {"2", 2, false},
        {" 7", 7, false},
        {"+4", 4, false},
        {"123456789", 12345678, false},
        {"-1", 4294967295u, false},
        {"99999999", 99999999, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.typed + "'");
        fields.clear();
        record(c.typed);
        EXPECT_EQ(engine.interval(), c.interval);
        EXPECT_EQ(engine.outcome().interval, c.interval);
        EXPECT_EQ(field(MonField::kInterval), c.field_set_to_one ? "1" : "<never shown>");
        take(engine.stop_record());
    }
}

TEST_F(MonitorEngineTest, AnIntervalOfZeroOrWithoutDigitsRecordsEverySample) {
    take(engine.open());
    for (const char* typed : {"0", "", "abc", " 0x5"}) {
        record(typed);
        sample(kAnswer);
        sample(kAnswer);
        take(engine.stop_record());
    }
    Texts run = {"0" + kRecordOfAnswer, "1" + kRecordOfAnswer};
    Texts all;
    for (int i = 0; i < 4; ++i) all.insert(all.end(), run.begin(), run.end());
    EXPECT_EQ(file, all);
}

TEST_F(MonitorEngineTest, ANegativeIntervalWritesOnlySampleZero) {
    take(engine.open());
    record("-1");
    for (int i = 0; i < 4; ++i) sample(kAnswer);
    EXPECT_EQ(file, Texts{"0" + kRecordOfAnswer});
    EXPECT_EQ(field(MonField::kCount), "3");
    EXPECT_EQ(field(MonField::kInterval), "1");  // as opened: not set by Record
    EXPECT_EQ(engine.outcome().lines_written, 1u);
}

TEST_F(MonitorEngineTest, LinesTheFileRefusesAreCountedShownAndTheRecordingGoesOn) {
    take(engine.open());
    record("1");
    EXPECT_EQ(field(MonField::kLostLines), "");
    refusing = true;
    sample(kAnswer);
    const MonReaction& r = sample(kAnswer);
    ASSERT_TRUE(r.answer);
    EXPECT_TRUE(r.answer->recorded);
    EXPECT_FALSE(r.answer->written);
    EXPECT_EQ(field(MonField::kCount), "1");
    EXPECT_EQ(field(MonField::kLostLines), "Lines not written to Mlog.txt: 2");
    refusing = false;
    sample(kAnswer);
    EXPECT_EQ(file, Texts{"2" + kRecordOfAnswer});
    EXPECT_EQ(field(MonField::kLostLines), "Lines not written to Mlog.txt: 2");
    EXPECT_EQ(engine.outcome().lines_lost, 2u);
    EXPECT_EQ(engine.outcome().lines_written, 1u);
    EXPECT_EQ(engine.outcome().samples, 3u);
    // A new recording starts with a clean count.
    take(engine.stop_record());
    record("1");
    EXPECT_EQ(field(MonField::kLostLines), "");
    EXPECT_EQ(engine.outcome().lines_lost, 0u);
}

TEST_F(MonitorEngineTest, StopAndRecordAgainRestartTheCountAndEachRecordingHasItsOutcome) {
    take(engine.open());
    record("1");
    EXPECT_EQ(engine.outcome().kind, MonOutcomeKind::kRecording);
    sample(kAnswer);
    // Record again while recording changes nothing: the count goes on.
    EXPECT_TRUE(engine.record("1").shows.empty());
    sample(kAnswer);
    EXPECT_EQ(field(MonField::kCount), "1");
    take(engine.stop_record());
    EXPECT_EQ(field(MonField::kRecordCaption), "Record");
    EXPECT_TRUE(read_enabled);
    EXPECT_FALSE(timer_running);
    EXPECT_EQ(engine.outcome().kind, MonOutcomeKind::kStopped);
    EXPECT_EQ(engine.outcome().samples, 2u);
    // Stopped, answers are shown and not counted, and Stop Record again does nothing.
    take(engine.line(kAnswer));
    ASSERT_TRUE(last.answer);
    EXPECT_FALSE(last.answer->counted);
    EXPECT_TRUE(engine.stop_record().shows.empty());
    EXPECT_EQ(engine.outcome().samples, 2u);
    record("1");
    sample(kAnswer);
    EXPECT_EQ(field(MonField::kCount), "0");
    EXPECT_EQ(engine.outcome().samples, 1u);
    EXPECT_EQ(file, (Texts{"0" + kRecordOfAnswer, "1" + kRecordOfAnswer, "0" + kRecordOfAnswer}));
}

TEST_F(MonitorEngineTest, ReturnEndsTheRecordingWithTheConversation) {
    struct Case {
        bool recording;
        MonOutcomeKind kind;
    } const cases[] = {{true, MonOutcomeKind::kEnded}, {false, MonOutcomeKind::kNone}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recording);
        take(engine.open());
        if (c.recording) record("1");
        take(engine.end());
        EXPECT_TRUE(last.ended);
        EXPECT_EQ(last.timer, MonTimer::kStop);
        EXPECT_FALSE(engine.recording());
        EXPECT_EQ(engine.outcome().kind, c.kind);
    }
}

TEST_F(MonitorEngineTest, APortLostUnderTheRecordingIsCountedAndTheSamplesAreNumberedOn) {
    // Lost before the monitor opened (while the clock was identified), it stays lost.
    engine.port_lost();
    take(engine.open());
    EXPECT_TRUE(engine.outcome().port_down);
    engine.port_back();
    record("1");
    sample(kAnswer);
    engine.port_lost();
    engine.port_lost();  // one loss, however often it is said
    EXPECT_TRUE(engine.outcome().port_down);
    EXPECT_EQ(engine.outcome().ports_lost, 1u);
    // The timer goes on asking; the link has no port to send it on.
    sent.clear();
    take(engine.tick());
    EXPECT_EQ(sent, Texts{"M"});
    engine.port_back();
    EXPECT_FALSE(engine.outcome().port_down);
    sample(kAnswer);
    EXPECT_EQ(field(MonField::kCount), "1");
    EXPECT_EQ(file, (Texts{"0" + kRecordOfAnswer, "1" + kRecordOfAnswer}));
    EXPECT_EQ(engine.outcome().ports_lost, 1u);
}

}  // namespace
