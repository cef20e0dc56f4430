// Following the receiver dialog's four history lines: each line is given out once, with the
// verdicts appended to it, when a newer line moves it up or when the job flushes it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/jobs/history_follower.h"

namespace {

using Lines = std::vector<std::string>;

// The field's text for four lines, as the dialog shows them.
std::string shown(const Lines& four) {
    std::string text;
    for (std::size_t i = 0; i < four.size(); ++i) text += (i ? "\r\n" : "") + four[i];
    return text;
}

// Drives a follower through the texts the dialog's history operations produce.
class History {
public:
    Lines new_line(const std::string& text) {
        lines_.erase(lines_.begin());
        lines_.push_back(text);
        return follower.follow(shown(lines_));
    }
    Lines append(const std::string& text) {
        lines_.back() += text;
        return follower.follow(shown(lines_));
    }
    Lines clear() {
        lines_ = Lines(4);
        return follower.follow(shown(lines_));
    }
    cli::HistoryFollower follower;

private:
    Lines lines_ = Lines(4);
};

TEST(HistoryFollower, GivesOutALineWithItsVerdictsWhenTheNextOneComes) {
    History h;
    EXPECT_EQ(h.clear(), Lines{});
    EXPECT_EQ(h.new_line("CFG-NAV5"), Lines{});
    EXPECT_EQ(h.append(" R"), Lines{});
    EXPECT_EQ(h.append(" R"), Lines{});
    EXPECT_EQ(h.append(" TIMEOUT ERROR_C"), Lines{});
    EXPECT_EQ(h.new_line("CFG-NAVX5"), Lines{"CFG-NAV5 R R TIMEOUT ERROR_C"});
    EXPECT_EQ(h.follower.bottom(), "CFG-NAVX5");
}

TEST(HistoryFollower, GivesOutEachOfManyEqualLinesOnce) {
    // 62 "CFG-MSG ACK" lines in a row: the field's text stops changing once all four are
    // alike, except for the bottom line's name before its verdict.
    History h;
    Lines all;
    for (int i = 0; i < 62; ++i) {
        for (const std::string& l : h.new_line("CFG-MSG")) all.push_back(l);
        for (const std::string& l : h.append(" ACK")) all.push_back(l);
    }
    for (const std::string& l : h.new_line("CFG-NAV5")) all.push_back(l);
    EXPECT_EQ(all, Lines(62, "CFG-MSG ACK"));
}

TEST(HistoryFollower, AFlushedLineIsNotGivenOutAgainUnlessItGrew) {
    History h;
    h.new_line("swVERSION ?");
    h.append(" PASS");
    h.new_line("Extension ?");
    h.append(" PASS");
    EXPECT_EQ(h.follower.flush(), Lines{"Extension ? PASS"});
    EXPECT_EQ(h.follower.flush(), Lines{});
    EXPECT_EQ(h.new_line("DATUM ?"), Lines{});

    h.append(" PASS WGS84");
    EXPECT_EQ(h.follower.flush(), Lines{"DATUM ? PASS WGS84"});
    h.append(" late");
    EXPECT_EQ(h.new_line("CFG-ANT"), Lines{"DATUM ? PASS WGS84 late"});
}

TEST(HistoryFollower, LinesOfTheClockAndAClearedHistoryAreFollowed) {
    History h;
    h.new_line("@@@@");
    EXPECT_EQ(h.new_line("QENDYV-002/00/2.10 2017-06-19"), Lines{"@@@@"});
    EXPECT_EQ(h.clear(), Lines{"QENDYV-002/00/2.10 2017-06-19"});
    EXPECT_EQ(h.new_line("swVERSION ?"), Lines{});
    EXPECT_EQ(h.follower.flush(), Lines{"swVERSION ?"});
}

TEST(HistoryFollower, SeveralLinesAtOnceAreAllGivenOut) {
    cli::HistoryFollower f;
    f.follow(shown({"", "", "", "a ACK"}));
    EXPECT_EQ(f.follow(shown({"", "a ACK", "b ACK", "c"})), (Lines{"a ACK", "b ACK"}));
    EXPECT_EQ(f.follow(shown({"d", "e", "f", "g"})), (Lines{"c", "d", "e", "f"}));
}

TEST(SplitHistory, ReadsFourLinesFromTheFieldsText) {
    EXPECT_EQ(cli::split_history(""), (std::array<std::string, 4>{}));
    EXPECT_EQ(cli::split_history("\r\n\r\n\r\n"), (std::array<std::string, 4>{}));
    EXPECT_EQ(cli::split_history("a\r\nb"), (std::array<std::string, 4>{"", "", "a", "b"}));
    EXPECT_EQ(cli::split_history("a\r\nb\r\nc\r\nd"),
              (std::array<std::string, 4>{"a", "b", "c", "d"}));
}

}  // namespace
