// The plot's reading of the record files and its lane layout: Mlog.txt lines and the CSV's,
// each malformed kind skipped with its line number and reason, recordings that start their
// numbers again laid end to end, ISO 8601 time stamps with their UTC offset both ways in
// several time zones, and a long recording thinned to the lanes' width without losing its
// peaks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <sstream>
#include <string>

#include "plot/lanes.h"
#include "plot/record_files.h"
#include "support/in_time_zone.h"

namespace {

// Feeds the text through a string stream, so no test here needs a file on disk. ReadRecord tells
// the two formats apart by the content: a CSV header gives kLocalTime, Mlog lines
// kSecondsFromStart.
plot::RecordRead Read(const std::string& text) {
    std::istringstream in(text);
    return plot::ReadRecord(in);
}

// A well-formed line of eleven fields: sample number 7, two decimal fields, then eight values
// padded with spaces. It has no line end, so the tests add the one they need.
const char* const kMlogLine = "7\t0.0\t0.0\t  26\t  43\t  60\t  77\t  94\t 111\t 112\t 129";

// The sample number becomes the time as it stands: the first sample keeps t = 7 and isn't moved to
// 0. The padding before the values is accepted, and both ends of the range, 0 and 255, are valid.
TEST(PlotRecords, MlogLinesGiveTheSampleNumberAsSecondsAndTheEightValues) {
    plot::RecordRead r =
        Read(std::string(kMlogLine) + "\r\n" +
             "9\t0.0\t0.0\t   0\t 255\t   1\t   2\t   3\t   4\t   5\t   6\n");  // LF alone too
    EXPECT_EQ(r.axis, plot::TimeAxis::kSecondsFromStart);
    EXPECT_TRUE(r.skipped.empty());
    ASSERT_EQ(r.samples.size(), 2u);
    EXPECT_EQ(r.samples[0].t, 7);
    EXPECT_EQ(r.samples[0].values, (std::array<int, 8>{26, 43, 60, 77, 94, 111, 112, 129}));
    EXPECT_EQ(r.samples[1].t, 9);
    EXPECT_EQ(r.samples[1].values, (std::array<int, 8>{0, 255, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(r.runs, 1u);
}

TEST(PlotRecords, MalformedMlogLinesAreSkippedWithTheirNumberAndReason) {
    // Never held whole: a file of one endless line takes no more memory than a short one.
    const std::string endless(100000, '7');
    // All eleven fields are present, but 4096 spaces follow them, so the length limit counts the
    // whole line and not just its content.
    std::string padded = kMlogLine;
    padded.append(4096, ' ');
    // The reason expected is that of the first check to fail, going from left to right: the number
    // of fields, the sample number, fields 2 and 3, then the values. An empty line counts as one
    // field. 4294967296 is 2^32, one more than 32 unsigned bits hold, and 0x8 fails because values
    // are decimal.
    struct Case {
        std::string line;
        const char* reason;
    } const cases[] = {
        {"", "expected 11 tab-separated fields, found 1"},
        {endless, "the line is longer than 4096 characters"},
        {padded, "the line is longer than 4096 characters"},
        {"garbage", "expected 11 tab-separated fields, found 1"},
        {"1\t0.0\t0.0\t 1\t 2\t 3\t 4\t 5\t 6\t 7", "expected 11 tab-separated fields, found 10"},
        {"1 0.0 0.0 1 2 3 4 5 6 7 8", "expected 11 tab-separated fields, found 1"},
        {"x\t0.0\t0.0\t1\t2\t3\t4\t5\t6\t7\t8", "the sample number is not a whole number"},
        {"-1\t0.0\t0.0\t1\t2\t3\t4\t5\t6\t7\t8", "the sample number is not a whole number"},
        {"4294967296\t0.0\t0.0\t1\t2\t3\t4\t5\t6\t7\t8", "the sample number is not a whole number"},
        {"1\tzero\t0.0\t1\t2\t3\t4\t5\t6\t7\t8", "fields 2 and 3 are not numbers"},
        {"1\t0.0\t0.0\t256\t2\t3\t4\t5\t6\t7\t8", "value 1 is not a number from 0 to 255"},
        {"1\t0.0\t0.0\t1\t2\t3\t4\t5\t6\t7\t-8", "value 8 is not a number from 0 to 255"},
        {"1\t0.0\t0.0\t1\t2\t3\t4\t5\t6\t7\t0x8", "value 8 is not a number from 0 to 255"},
        {"1\t0.0\t0.0\t1\t2\t\t4\t5\t6\t7\t8", "value 3 is not a number from 0 to 255"},
    };
    for (const Case& c : cases) {
        // The trace is cut to 60 characters because one of the lines has 100000.
        SCOPED_TRACE(c.line.substr(0, 60));
        // The bad line stands between two good ones, which shows that reading goes on after it.
        // Both good lines carry sample 7, so a repeated number is no reason to skip.
        plot::RecordRead r =
            Read(std::string(kMlogLine) + "\r\n" + c.line + "\r\n" + kMlogLine + "\r\n");
        ASSERT_EQ(r.skipped.size(), 1u);
        EXPECT_EQ(r.skipped[0].line, 2u);
        EXPECT_EQ(r.skipped[0].reason, c.reason);
        EXPECT_EQ(r.samples.size(), 2u);
    }
}

// A run starts one interval of the run before it after that run's last sample. The second starts
// at 4 + 2 = 6 and ends at 8; the third starts at 8 + 2 = 10, although its own interval is 1, and
// so ends at 11.
TEST(PlotRecords, ARecordingThatStartsItsNumbersAgainFollowsTheOneBefore) {
    // Two runs with interval 2 (samples 0, 2, 4), then a run with interval 1.
    std::string text;
    for (int n : {0, 2, 4, 0, 2, 0, 1})
        text += std::to_string(n) + "\t0.0\t0.0\t1\t2\t3\t4\t5\t6\t7\t8\r\n";
    plot::RecordRead r = Read(text);
    EXPECT_EQ(r.runs, 3u);
    std::vector<double> times;
    std::vector<bool> starts;
    for (const plot::Sample& s : r.samples) {
        times.push_back(s.t);
        starts.push_back(s.new_run);
    }
    EXPECT_EQ(times, (std::vector<double>{0, 2, 4, 6, 8, 10, 11}));
    // The very first sample isn't marked as a new run, so runs is one more than the number of
    // marks: two marks here, three runs.
    EXPECT_EQ(starts, (std::vector<bool>{false, false, false, true, false, true, false}));
}

#ifndef _WIN32
TEST(PlotRecords, TimeStampsCarryTheLocalTimeWithItsOffsetAndReadBackToTheSameInstant) {
    // 2026-01-15T12:00:00.250Z, and the same in July for summer time.
    const double january = 1768478400.25;
    const double july = january + 181 * 86400.0;
    // POSIX zone strings count hours west of Greenwich, so their sign is the reverse of the one in
    // the time stamp: CET-1 gives +01:00 and NST3:30 gives -03:30. In the last row 12:00 plus
    // 13:45 passes midnight, so the date must move on to the 16th.
    struct Case {
        const char* zone;
        double t;
        const char* text;
    } const cases[] = {
        {"UTC0", january, "2026-01-15T12:00:00.250+00:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", january, "2026-01-15T13:00:00.250+01:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", july, "2026-07-15T14:00:00.250+02:00"},
        {"NST3:30NDT,M3.2.0,M11.1.0", january, "2026-01-15T08:30:00.250-03:30"},
        {"<+1345>-13:45", january, "2026-01-16T01:45:00.250+13:45"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        // Must come before IsoTimestamp and live until the end of the pass, as the text depends on
        // the local zone.
        InTimeZone zone(c.zone);
        EXPECT_EQ(plot::IsoTimestamp(c.t), c.text);
        std::optional<double> back = plot::ParseIsoTimestamp(c.text);
        ASSERT_TRUE(back.has_value());
        EXPECT_NEAR(*back, c.t, 1e-6);
    }
}
#endif

// The offset may be Z in either case or hours and minutes with or without a colon, and it is
// subtracted: 07:00 at -05:00 is 12:00 UTC. The whole text must match, so a trailing space, a
// point without digits or an offset of hours alone gives nullopt.
TEST(PlotRecords, TimeStampsReadInEveryOffsetFormAndNothingElse) {
    const double t = 1768478400;  // 2026-01-15T12:00:00Z
    struct Case {
        const char* text;
        std::optional<double> t;
    } const cases[] = {
        {"2026-01-15T12:00:00Z", t},
        {"2026-01-15T12:00:00.5z", t + 0.5},
        {"2026-01-15T13:00:00+0100", t},
        {"2026-01-15T07:00:00-05:00", t},
        {"2026-01-15T12:00:00", std::nullopt},  // no offset: not one instant
        {"2026-01-15 12:00:00Z", std::nullopt},
        {"2026-13-15T12:00:00Z", std::nullopt},
        {"2026-01-15T12:00:00.Z", std::nullopt},
        {"2026-01-15T12:00:00+01", std::nullopt},
        {"2026-01-15T12:00:00Z ", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<double> got = plot::ParseIsoTimestamp(c.text);
        // Has to be an ASSERT: with one side empty, the comparison below would read an optional
        // that holds nothing.
        ASSERT_EQ(got.has_value(), c.t.has_value());
        if (got) {
            EXPECT_NEAR(*got, *c.t, 1e-6);
        }
    }
}

TEST(PlotRecords, TheCsvIsReadByItsHeaderAndItsMalformedLinesAreSkipped) {
    std::string text = plot::CsvHeader() + "\r\n";
    text += "2026-01-15T12:00:00.000+00:00,0,1,2,3,4,5,6,7,8\r\n";
    text += "2026-01-15T12:00:01.000+00:00,1,1,2,3,4,5,6,7\r\n";      // 9 fields
    text += "2026-01-15T12:00:02,2,1,2,3,4,5,6,7,8\r\n";              // no offset
    text += "2026-01-15T12:00:03.000+00:00,x,1,2,3,4,5,6,7,8\r\n";    // sample number
    text += "2026-01-15T12:00:04.000+00:00,4,1,2,3,4,5,6,7,300\r\n";  // value
    text += "2026-01-15T11:00:00.000+00:00,5,1,2,3,4,5,6,7,8\r\n";    // earlier
    text += plot::CsvHeader() + "\r\n";                               // a second header
    // After a lost port the time stamps jump: the gap stays a gap.
    text += "2026-01-15T14:01:00.000+01:00,7,8,7,6,5,4,3,2,1\n";
    // The sample number falls from 7 to 0, which starts a second run although the time stamps go
    // on rising.
    text += "2026-01-15T13:02:00.000+00:00,0,8,7,6,5,4,3,2,1\n";  // a new recording
    plot::RecordRead r = Read(text);
    EXPECT_EQ(r.axis, plot::TimeAxis::kLocalTime);
    std::vector<std::size_t> lines;
    for (const plot::SkippedLine& s : r.skipped) lines.push_back(s.line);
    EXPECT_EQ(lines, (std::vector<std::size_t>{3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(r.skipped[0].reason, "expected 10 comma-separated fields, found 9");
    EXPECT_EQ(r.skipped[1].reason, "the time stamp is not an ISO 8601 time with its UTC offset");
    EXPECT_EQ(r.skipped[4].reason, "the time stamp is earlier than the line before");
    ASSERT_EQ(r.samples.size(), 3u);
    EXPECT_NEAR(r.samples[0].t, 1768478400, 1e-6);
    // 14:01 at +01:00 is 13:01 UTC, an hour and a minute after the first sample. Unlike Mlog runs,
    // CSV samples keep the time they carry and aren't laid end to end.
    EXPECT_NEAR(r.samples[1].t, 1768478400 + 3600 + 60, 1e-6);
    EXPECT_EQ(r.skipped.size(), 6u);
    EXPECT_EQ(r.runs, 2u);
    EXPECT_TRUE(r.samples[2].new_run);
}

#ifndef _WIN32
TEST(PlotRecords, ACsvLineIsTheTimeStampTheSampleNumberAndTheValuesInDecimal) {
    // Fixes the zone, as the expected text contains the local time and its offset.
    InTimeZone zone("UTC0");
    EXPECT_EQ(plot::CsvLine(1768478400.0, 42, {0, 9, 10, 99, 100, 128, 254, 255}),
              "2026-01-15T12:00:00.000+00:00,42,0,9,10,99,100,128,254,255");
}

#endif

// The header names its columns without spaces, with the values' unit; a file written with
// the former header (the dialog's labels) still reads as a CSV and still takes new lines.
TEST(PlotRecords, TheCsvHeaderNamesItsColumnsWithoutSpacesAndTheFormerHeaderStillReads) {
    std::string header = plot::CsvHeader();
    EXPECT_EQ(header,
              "time,sample,freq_adj_voltage_pin6_counts,pcb_temperature_counts,"
              "rb_signal_peak_voltage_counts,photocell_dc_voltage_counts,varactor_voltage_counts,"
              "rb_lamp_heating_current_counts,rb_cell_heating_current_counts,reserved_counts");
    EXPECT_EQ(header.find(' '), std::string::npos);

    const std::string line = "2026-01-15T12:00:00.000+00:00,0,1,2,3,4,5,6,7,8\r\n";
    for (const std::string& first : {plot::CsvHeader(), plot::FormerCsvHeader()}) {
        EXPECT_TRUE(plot::IsCsvHeader(first)) << first;
        plot::RecordRead r = Read(first + "\r\n" + line);
        EXPECT_EQ(r.axis, plot::TimeAxis::kLocalTime) << first;
        ASSERT_EQ(r.samples.size(), 1u) << first;
        EXPECT_EQ(r.samples[0].values[7], 8);
        EXPECT_TRUE(r.skipped.empty()) << first;
    }
    // Starting with time,sample isn't enough; the other columns must match as well.
    EXPECT_FALSE(plot::IsCsvHeader("time,sample,a,b"));
    EXPECT_FALSE(plot::IsCsvHeader(""));
}

TEST(PlotLanes, ALongRecordingIsThinnedToTheLaneWidthAndKeepsItsPeaks) {
    std::vector<plot::Sample> samples;
    for (int n = 0; n < 100000; ++n) {
        plot::Sample s;
        s.t = n;
        s.values.fill(100);
        if (n == 54321) s.values[3] = 250;  // one second's spike
        if (n == 77777) s.values[3] = 3;
        samples.push_back(s);
    }
    plot::View view;
    view.axis = plot::TimeAxis::kSecondsFromStart;
    plot::Picture p = plot::LayOut(samples, view);
    const plot::Lane& lane = p.lanes[3];
    ASSERT_EQ(lane.runs.size(), 1u);
    const std::vector<ui::Point>& run = lane.runs[0];
    // The bound grows with the lane's width and not with the number of samples: a lane 600 wide
    // may hold 2402 points, however long the recording.
    EXPECT_LE(run.size(), static_cast<std::size_t>(4 * (lane.right - lane.left)) + 2);
    // Turns a point back into the value it was drawn from. y grows downwards, so lane.bottom
    // stands for lane.low and lane.top for lane.high; a point halfway up gives the middle of the
    // two.
    auto value = [&](const ui::Point& pt) {
        return static_cast<float>(lane.low) + static_cast<float>(lane.high - lane.low) *
                                                  (lane.bottom - pt.y) / (lane.bottom - lane.top);
    };
    // Each starts at the far end of the value range, so that the points themselves set both.
    float highest = 0, lowest = 255;
    for (const ui::Point& pt : run) {
        highest = std::max(highest, value(pt));
        lowest = std::min(lowest, value(pt));
    }
    EXPECT_NEAR(highest, 250, 0.01);
    EXPECT_NEAR(lowest, 3, 0.01);
    EXPECT_NEAR(run.front().x, lane.left, 1e-3);
    EXPECT_NEAR(run.back().x, lane.right, 1e-3);
    // The axis counts seconds from the first sample.
    ASSERT_FALSE(p.ticks.empty());
    EXPECT_EQ(p.ticks.front().text, "0");
    EXPECT_EQ(p.axis_title, "Seconds from the first sample");
}

}  // namespace
