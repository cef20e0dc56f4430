// Following the receiver run's history as a job prints it: each line is given out once, with
// the verdicts appended to it, when a newer line moves it up or when the job flushes it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/jobs/receiver_history.h"

namespace {

using Lines = std::vector<std::string>;

// Drives the printer through the changes the run's history operations produce.
class History {
public:
    Lines new_line(const std::string& text) {
        return printer.change({gnss::kHistoryNewLine, text});
    }
    Lines append(const std::string& text) { return printer.change({gnss::kHistoryAppend, text}); }
    Lines clear() { return printer.change({gnss::kHistoryClear, ""}); }
    cli::jobs::ReceiverHistory printer;
};

TEST(ReceiverHistory, GivesOutALineWithItsVerdictsWhenTheNextOneComes) {
    History h;
    EXPECT_EQ(h.clear(), Lines{});
    EXPECT_EQ(h.new_line("CFG-NAV5"), Lines{});
    EXPECT_EQ(h.append(" R"), Lines{});
    EXPECT_EQ(h.append(" R"), Lines{});
    EXPECT_EQ(h.append(" TIMEOUT ERROR_C"), Lines{});
    EXPECT_EQ(h.new_line("CFG-NAVX5"), Lines{"CFG-NAV5 R R TIMEOUT ERROR_C"});
    EXPECT_EQ(h.printer.bottom(), "CFG-NAVX5");
}

TEST(ReceiverHistory, GivesOutEachOfManyEqualLinesOnce) {
    // 62 "CFG-MSG ACK" lines in a row: four alike fill the whole history.
    History h;
    Lines all;
    for (int i = 0; i < 62; ++i) {
        for (const std::string& l : h.new_line("CFG-MSG")) all.push_back(l);
        for (const std::string& l : h.append(" ACK")) all.push_back(l);
    }
    for (const std::string& l : h.new_line("CFG-NAV5")) all.push_back(l);
    EXPECT_EQ(all, Lines(62, "CFG-MSG ACK"));
}

TEST(ReceiverHistory, AFlushedLineIsNotGivenOutAgainUnlessItGrew) {
    History h;
    h.new_line("swVERSION ?");
    h.append(" PASS");
    h.new_line("Extension ?");
    h.append(" PASS");
    EXPECT_EQ(h.printer.flush(), Lines{"Extension ? PASS"});
    EXPECT_EQ(h.printer.flush(), Lines{});
    EXPECT_EQ(h.new_line("DATUM ?"), Lines{});

    h.append(" PASS WGS84");
    EXPECT_EQ(h.printer.flush(), Lines{"DATUM ? PASS WGS84"});
    h.append(" late");
    EXPECT_EQ(h.new_line("CFG-ANT"), Lines{"DATUM ? PASS WGS84 late"});
}

TEST(ReceiverHistory, LinesOfTheClockAndAClearedHistoryAreFollowed) {
    History h;
    h.new_line("@@@@");
    EXPECT_EQ(h.new_line("QENDYV-002/00/2.10 2017-06-19"), Lines{"@@@@"});
    EXPECT_EQ(h.clear(), Lines{"QENDYV-002/00/2.10 2017-06-19"});
    EXPECT_EQ(h.new_line("swVERSION ?"), Lines{});
    EXPECT_EQ(h.printer.flush(), Lines{"swVERSION ?"});
}

}  // namespace
