// The main panel's identification fed its events directly, with no panel and no link: "ID",
// "SN" and "ST" asked in turn, each line taken as the awaited answer, the model table's title,
// and the typed result the jobs read (each answer, the model known or not, the question still
// unanswered).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/identification.h"
#include "app/model_table.h"

namespace {

using app::ClockIdentity;
using app::IdentField;
using app::IdentQuestion;
using app::IdentReaction;

constexpr const char* kHalvornId = "QENDYV-002/00/2.10 2017-06-19";

class IdentificationTest : public ::testing::Test {
protected:
    // Takes a reaction as the panel does: the send, the three fields and the title.
    void take(const IdentReaction& r) {
        if (r.send) sent.push_back(*r.send);
        for (const app::IdentShow& s : r.shows) fields[static_cast<int>(s.field)] = s.text;
        if (r.title) title = *r.title;
    }
    void start() { take(engine.start()); }
    void forget() { take(engine.forget()); }
    void line(const std::string& text) { take(engine.line(text)); }
    std::string field(IdentField f) const { return fields[static_cast<int>(f)]; }
    const ClockIdentity& identity() const { return engine.identity(); }

    app::IdentificationState state;
    app::IdentificationEngine engine{state};
    std::vector<std::string> sent;
    std::string fields[3];
    std::string title = "(none set)";
};

TEST_F(IdentificationTest, EachLineAnswersTheQuestionAskedAndTheResultHoldsTheThreeAnswers) {
    start();
    EXPECT_EQ(sent, std::vector<std::string>{"ID"});
    for (IdentField f :
         {IdentField::kIdentification, IdentField::kSerialNumber, IdentField::kStatus})
        EXPECT_EQ(field(f), "?");
    EXPECT_EQ(title, app::kUnknownDeviceTitle);
    EXPECT_EQ(engine.ident_step(), app::IDENT_AWAIT_ID);
    EXPECT_EQ(identity().unanswered(), IdentQuestion::kId);
    EXPECT_EQ(identity().answers(), 0u);

    line(kHalvornId);
    EXPECT_EQ(sent.back(), "SN");
    EXPECT_EQ(field(IdentField::kIdentification), kHalvornId);
    EXPECT_EQ(title, app::kHalvornTitle);
    EXPECT_EQ(identity().identification, kHalvornId);
    EXPECT_TRUE(identity().known_model());
    EXPECT_EQ(identity().unanswered(), IdentQuestion::kSerialNumber);
    EXPECT_EQ(identity().answers(), 1u);

    line("SN 1234");
    EXPECT_EQ(sent.back(), "ST");
    EXPECT_EQ(identity().unanswered(), IdentQuestion::kStatus);
    EXPECT_EQ(identity().answers(), 2u);
    line("0");
    EXPECT_EQ(identity().answers(), 3u);
    EXPECT_EQ(sent, (std::vector<std::string>{"ID", "SN", "ST"}));
    EXPECT_EQ(engine.ident_step(), app::IDENT_IDLE);
    EXPECT_TRUE(identity().answered());
    EXPECT_EQ(identity().serial_number, "SN 1234");
    EXPECT_EQ(identity().status, "0");
    EXPECT_EQ(identity().title(), app::kHalvornTitle);
    EXPECT_EQ(field(IdentField::kStatus), "0");

    // The questions are over: later lines change nothing and ask nothing.
    line("late");
    EXPECT_EQ(sent.size(), 3u);
    EXPECT_EQ(identity().status, "0");
    EXPECT_EQ(identity().answers(), 3u);
    EXPECT_EQ(field(IdentField::kStatus), "0");
}

TEST_F(IdentificationTest, ALineBeforeAnyQuestionIsNoAnswer) {
    line(kHalvornId);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(identity().unanswered(), IdentQuestion::kId);
    EXPECT_FALSE(identity().known_model());
    EXPECT_EQ(title, "(none set)");
}

// The clock's "?" (it has no answer to give) is its answer all the same: the panel's "?"
// marker is not what says whether a question was answered.
TEST_F(IdentificationTest, AQuestionMarkForAnswerIsAnAnswer) {
    start();
    line("?");
    line("?");
    line("?");
    EXPECT_TRUE(identity().answered());
    EXPECT_EQ(identity().identification, "?");
    EXPECT_FALSE(identity().known_model());
}

// The first ten characters of an answer longer than 17 name the model, compared exactly and
// in table order; any other answer names none and leaves the title as it was.
TEST_F(IdentificationTest, TheModelTableComparesTheFirstTenCharactersOfLongAnswersOnly) {
    struct Case {
        const char* answer;
        const char* title;  // nullptr: the title stays as it was
    };
    const Case cases[] = {
        {"JORZEL-100 something long", "PeltaMgr. Device: JORZEL-100 Error"},
        {"QENZEL-101/00/1.00 2010", "PeltaMgr. Device: QENZEL-101 Error"},
        {"QENZEL-102/00/1.00 2010", "PeltaMgr. Device: QENZEL-102 Error"},
        {"QENMOX-001/00/1.00 2010", "PeltaMgr. Device: QENMOX-001 Error"},
        {"JORDYV-075/00/1.00 2010", "PeltaMgr. Device: JORDYV-075 Error"},
        {"QENDYV-076/00/1.00 2010", "PeltaMgr. Device: QENDYV-076 Error"},
        {"QENDYV-002/00/2.10 2017-06-19", app::kHalvornTitle},
        {"QENDYV-002", nullptr},                     // 10 characters: too short
        {"QENDYV-002/00/2.1", nullptr},              // 17 characters: still too short
        {"QENDYV-002/00/2.10", app::kHalvornTitle},  // 18 characters
        {"qendyv-002/00/2.10 2017-06-19", nullptr},  // case matters
        {"XQENDYV-002/00/2.10 2017", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const char* t = app::title_for_identification(c.answer);
        if (c.title)
            EXPECT_STREQ(t, c.title);
        else
            EXPECT_EQ(t, nullptr);

        start();
        const IdentReaction r = engine.line(c.answer);
        EXPECT_EQ(r.send, "SN") << "whatever the answer, the next question follows";
        EXPECT_EQ(identity().identification, c.answer);
        EXPECT_EQ(identity().known_model(), c.title != nullptr);
        if (c.title) {
            EXPECT_EQ(r.title, c.title);
            EXPECT_EQ(identity().title(), c.title);
        } else {
            EXPECT_FALSE(r.title.has_value());
            EXPECT_EQ(identity().title(), app::kUnknownDeviceTitle);
        }
    }
}

TEST_F(IdentificationTest, AskingAgainForgetsTheClockAndStartsWithId) {
    start();
    line(kHalvornId);
    line("SN 1234");
    sent.clear();
    start();
    EXPECT_EQ(sent, std::vector<std::string>{"ID"});
    EXPECT_EQ(identity().unanswered(), IdentQuestion::kId);
    EXPECT_EQ(identity().answers(), 0u);
    EXPECT_FALSE(identity().known_model());
    EXPECT_FALSE(identity().serial_number.has_value());
    EXPECT_EQ(title, app::kUnknownDeviceTitle);
    EXPECT_EQ(field(IdentField::kIdentification), "?");
    line("JORZEL-100/99/1.00 2001-01-01");
    EXPECT_EQ(title, "PeltaMgr. Device: JORZEL-100 Error");
}

// Refresh with the port closed and a lost port: nothing of the clock stays known or shown, and
// nothing is asked.
TEST_F(IdentificationTest, ForgettingDropsEveryAnswerAndTheTitleAndAsksNothing) {
    start();
    line(kHalvornId);
    line("SN 1234");
    line("0");
    sent.clear();
    forget();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(identity().unanswered(), IdentQuestion::kId);
    EXPECT_FALSE(identity().known_model());
    EXPECT_EQ(title, app::kUnknownDeviceTitle);
    for (IdentField f :
         {IdentField::kIdentification, IdentField::kSerialNumber, IdentField::kStatus})
        EXPECT_EQ(field(f), "?");
}

}  // namespace
