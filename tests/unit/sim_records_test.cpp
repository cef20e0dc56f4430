// The simulator's own readers: S-records as the boot loader takes them, calendar times as
// the clock speaks them, and the receiver's CFG length rules.
#include <gtest/gtest.h>

#include <string>

#include "sim/clock_time.h"
#include "sim/receiver_records.h"
#include "sim/srecord_reader.h"

namespace {

using Result = sim::SRecordReader::Result;

// Stops at the first result other than kPending and drops the rest of the text, so a kPending
// return means the text ran out in the middle of a record. The reader keeps its state between
// calls, which lets a test feed several records through one reader.
Result feed_all(sim::SRecordReader& reader, const std::string& text) {
    Result last = Result::kPending;
    for (char c : text) {
        last = reader.feed(c);
        if (last != Result::kPending) break;
    }
    return last;
}

TEST(SimSRecordReader, RecordsEndByTheirCountWithOrWithoutALineEnd) {
    sim::SRecordReader reader;
    // Count 06 covers two address bytes, three data bytes and the checksum. 06+00+00+48+44+52
    // gives E4, whose ones' complement is 1B. The result comes with the last checksum digit,
    // without a line end.
    EXPECT_EQ(feed_all(reader, "S00600004844521B"), Result::kRecord);
    EXPECT_EQ(reader.record().type, 0);
    // The CR LF left over from the line before must give kPending, because feed_all would stop at
    // any other result and never reach the record. 05+00+40+AA+BB is 1AA, its low byte AA, the
    // complement 55.
    EXPECT_EQ(feed_all(reader, "\r\nS1050040AABB55"), Result::kRecord);
    EXPECT_EQ(reader.record().address, 0x0040);
    EXPECT_EQ(reader.record().data, (std::vector<std::uint8_t>{0xAA, 0xBB}));
    // Lower-case digits are still hexadecimal.
    EXPECT_EQ(feed_all(reader, "S9030000fc"), Result::kRecord);
    EXPECT_EQ(reader.record().type, 9);
}

TEST(SimSRecordReader, EachFaultOfARecordIsReported) {
    struct Case {
        const char* text;
        Result result;
    };
    // Each text breaks one rule where it can: the S2 row has a correct checksum (08 gives F7), so
    // its type alone makes it fail. The first row should end in FC, because its sum is 03. The
    // last row lacks one checksum digit.
    const Case cases[] = {
        {"S9030000FD", Result::kChecksumError},  // checksum off by one
        {"S1050040AABB56", Result::kChecksumError},
        {"S2080000000000F7", Result::kSyntaxError},  // 24-bit addresses are not this loader's
        {"S102000000", Result::kSyntaxError},        // a count too small for address and checksum
        {"S1G3", Result::kSyntaxError},
        {"X9030000FC", Result::kSyntaxError},
        {"S9030000F", Result::kPending},  // not complete yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh reader for each case keeps an unfinished record, such as that of the last row,
        // out of the next one.
        sim::SRecordReader reader;
        EXPECT_EQ(feed_all(reader, c.text), c.result);
    }
}

TEST(SimSRecordReader, AfterAnErrorTheNextRecordIsReadAfresh) {
    sim::SRecordReader reader;
    // The error comes at the G, so no tail of the bad record is left to be fed and the next
    // character the reader sees is an S.
    EXPECT_EQ(feed_all(reader, "S1G"), Result::kSyntaxError);
    EXPECT_EQ(feed_all(reader, "S9030000FC"), Result::kRecord);
}

TEST(SimClockTime, CivilDatesRoundTripAcrossLeapDaysAndCenturies) {
    // 2000 is a leap year because 400 divides it, while in 2100 March 1 follows February 28.
    // 1969-12-31 is day -1, so its seconds are negative (-86400 + 3723 = -82677) and the split
    // into day and time must round down, not toward zero. 3723 seconds are 01:02:03.
    for (auto [y, m, d] :
         {std::tuple{1970, 1, 1}, {2000, 2, 29}, {2017, 6, 19}, {2100, 3, 1}, {1969, 12, 31}}) {
        const sim::CivilTime t =
            sim::civil_from_seconds(sim::days_from_civil(y, m, d) * 86400 + 3723);
        EXPECT_EQ(t.year, y);
        EXPECT_EQ(t.month, m);
        EXPECT_EQ(t.day, d);
        EXPECT_EQ(t.hour, 1);
        EXPECT_EQ(t.minute, 2);
        EXPECT_EQ(t.second, 3);
    }
}

TEST(SimClockTime, OnlyRealTimesAndDatesAreTaken) {
    int a = 0, b = 0, c = 0;
    EXPECT_TRUE(sim::parse_time_of_day("23:59:59", a, b, c));
    EXPECT_FALSE(sim::parse_time_of_day("24:00:00", a, b, c));
    EXPECT_FALSE(sim::parse_time_of_day("12:00", a, b, c));
    EXPECT_TRUE(sim::parse_date("2024-02-29", a, b, c));
    // The day is checked against its own month and year: February 29 passes for 2024 and fails for
    // 2023.
    EXPECT_FALSE(sim::parse_date("2023-02-29", a, b, c));
    EXPECT_FALSE(sim::parse_date("19.06.2017", a, b, c));
}

TEST(SimClockTime, SettingTheTimeKeepsTheDateAndTheClockRunsOn) {
    const sim::TimePoint t0{};
    // The clock is given a start in seconds and the time point at which that start holds. Later
    // time points are passed in as well, so the test needs no waiting.
    sim::ClockTime clock(sim::days_from_civil(2017, 6, 19) * 86400, t0);
    clock.set_time_of_day(23, 59, 58, t0);
    // Three seconds after 23:59:58 is 00:00:01 of the next day, so the date must move on with the
    // time.
    const sim::CivilTime later = clock.now(t0 + std::chrono::seconds(3));
    EXPECT_EQ(sim::format_date(later), "2017-06-20");
    EXPECT_EQ(sim::format_time_of_day(later), "00:00:01");
    // The date is set and read back at the same time point, so the time of day must still be
    // 00:00:01.
    clock.set_date(2018, 3, 16, t0 + std::chrono::seconds(3));
    EXPECT_EQ(sim::format_date(clock.now(t0 + std::chrono::seconds(3))), "2018-03-16");
    EXPECT_EQ(sim::format_time_of_day(clock.now(t0 + std::chrono::seconds(3))), "00:00:01");
}

TEST(SimReceiverRecords, EveryMessageOfTheBuiltInConfigurationIsTaken) {
    // Class 0x06 ids with the payload lengths the configuration run sends.
    const std::pair<std::uint8_t, std::size_t> messages[] = {
        {0x13, 4},  {0x3E, 60}, {0x3E, 52},  {0x02, 10}, {0x39, 8},  {0x47, 12},
        {0x01, 8},  {0x24, 36}, {0x23, 40},  {0x17, 20}, {0x1E, 20}, {0x3B, 48},
        {0x3B, 44}, {0x00, 20}, {0x08, 6},   {0x34, 24}, {0x11, 2},  {0x16, 8},
        {0x3D, 28}, {0x31, 32}, {0x1B, 108}, {0x06, 2},  {0x09, 13}, {0x06, 0},
    };
    for (auto [id, length] : messages) {
        SCOPED_TRACE(testing::Message() << std::hex << int{id} << " " << std::dec << length);
        EXPECT_NE(sim::classify_cfg(id, length), sim::CfgLength::kRefused);
        EXPECT_NE(sim::classify_cfg(id, length), sim::CfgLength::kUnknownMessage);
    }
    // A known id with a wrong length is refused, while an id without any rule is reported as
    // unknown, so callers can tell the two apart.
    EXPECT_EQ(sim::classify_cfg(0x13, 3), sim::CfgLength::kRefused);
    EXPECT_EQ(sim::classify_cfg(0x3E, 61), sim::CfgLength::kRefused);
    EXPECT_EQ(sim::classify_cfg(0x7F, 4), sim::CfgLength::kUnknownMessage);
}

TEST(SimReceiverRecords, VersionRecordsHaveTheLengthsOfTheirVariants) {
    EXPECT_EQ(sim::version_record(sim::ReceiverVariant::kLeaM8T_0_10).size(), 250u);
    EXPECT_EQ(sim::version_record(sim::ReceiverVariant::kLeaM8T_0_01).size(), 220u);
    const std::string r = sim::version_record(sim::ReceiverVariant::kLeaM8T_0_10);
    // The pointer comparison reads up to the first zero byte, so each text must be ended by a zero
    // inside the record. Offset 220 lies in the 30 bytes by which this record is longer than the
    // 220-byte one.
    EXPECT_STREQ(r.c_str() + 40, "ROM BASE 2.01 (75331)");
    EXPECT_STREQ(r.c_str() + 220, "SBAS;IMES;QZSS");
}

}  // namespace
