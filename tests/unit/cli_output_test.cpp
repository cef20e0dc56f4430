// What the command-line runs print: device texts made safe for a terminal, the update's
// progress line with its estimate, and the summary of a firmware image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <vector>

#include "cli/jobs/firmware_summary.h"
#include "cli/process/progress_bar.h"
#include "cli/process/reporter.h"
#include "update/firmware_image.h"

namespace {

// Checks the text that command-line runs show, from raw device bytes to finished lines.
// RecordProgress decides when a progress line is due: update returns one or nothing, and finish
// adds a last one if the final count has not been shown. A Reporter writes such a line differently
// to a terminal and to a pipe. Times are passed in as numbers, so no test has to wait. The
// firmware tests summarize the embedded image and small ones built with record and image_of.
TEST(Printable, EscapesControlCharactersAndReadsTheRestAsLatin1) {
    EXPECT_EQ(cli::printable("QENDYV-002/00/2.10"), "QENDYV-002/00/2.10");
    EXPECT_EQ(cli::printable("\x1b]0;owned\x07"), "\\x1B]0;owned\\x07");
    EXPECT_EQ(cli::printable(std::string("a\0b\r\n\x7f", 6)), "a\\x00b\\x0D\\x0A\\x7F");
    EXPECT_EQ(cli::printable("\x9b"
                             "2J"),
              "\\x9B2J");  // the 8-bit CSI
    EXPECT_EQ(cli::printable("25\xb0"
                             "C"),
              "25\xc2\xb0"
              "C");
    EXPECT_EQ(cli::quoted("x\ty"), "\"x\\x09y\"");
}

TEST(Reporter, EndsAProgressLineBeforeTheNextLineOnATerminal) {
    std::ostringstream out, err;
    cli::Reporter terminal(out, err, true);
    terminal.progress("[#] 1/2");
    terminal.progress("[##] 2/2");
    terminal.plain("done");
    // Each progress line starts with \r to overwrite the last one and ends with ESC [K, which
    // erases what a longer line would leave behind. plain first ends the open line with a newline.
    EXPECT_EQ(out.str(), "\r[#] 1/2\x1b[K\r[##] 2/2\x1b[K\ndone\n");

    std::ostringstream plain_out;
    cli::Reporter pipe(plain_out, err, false);
    pipe.progress("[#] 1/2");
    pipe.plain("done");
    EXPECT_EQ(plain_out.str(), "[#] 1/2\ndone\n");
}

// Cursor movement only on a terminal that can take it: never into a pipe or file, never for
// TERM=dumb.
TEST(Reporter, DrawsInPlaceOnlyOnATerminalThatCan) {
    struct Case {
        bool tty;
        const char* term;
        bool draws;
    };
    const Case cases[] = {
        {true, "xterm-256color", true}, {true, "linux", true},  {true, "dumb", false},
        {false, "xterm", false},        {false, "dumb", false}, {false, nullptr, false},
#ifdef _WIN32
        {true, nullptr, true},  // the Windows console sets no TERM
#else
        {true, nullptr, false},         {true, "", false},
#endif
    };
    for (const Case& c : cases)
        EXPECT_EQ(cli::draws_in_place(c.tty, c.term), c.draws)
            << c.tty << " " << (c.term ? c.term : "(unset)");
}

TEST(ProgressLine, ShowsTheBarTheCountAndTheTimeLeft) {
    EXPECT_EQ(cli::progress_line(0, 973, std::nullopt),
              "[------------------------------] 0/973 records   0%");
    // Both values round down: 486 of 973 is 49.9 %, shown as 49, and 30 * 486 / 973 = 14.98 fills
    // 14 of the 30 places.
    EXPECT_EQ(cli::progress_line(486, 973, 41.2),
              "[##############----------------] 486/973 records  49%  about 0:41 left");
    EXPECT_EQ(cli::progress_line(973, 973, 0.0),
              "[##############################] 973/973 records 100%  done");
    // A prompt after the end record counts past the total; the bar stays full.
    EXPECT_EQ(cli::progress_line(974, 973, std::nullopt),
              "[##############################] 973/973 records 100%  done");
    EXPECT_EQ(cli::clock_text(65), "1:05");
    EXPECT_EQ(cli::clock_text(3723), "1:02:03");
}

TEST(RecordProgress, EstimatesFromTheRateOnceASecondHasPassed) {
    cli::RecordProgress p(true);
    p.update(1, 973, 10.0);
    EXPECT_FALSE(p.seconds_left(50, 973, 10.5));  // half a second: no rate yet
    // 100 records in 2 s: 50 a second, 873 left.
    ASSERT_TRUE(p.seconds_left(101, 973, 12.0));
    // The first update, 1 record at 10.0 s, is the starting point. The 100 records since then took
    // 2 s, and 973 - 101 = 872 remain, which gives 17.44 s.
    EXPECT_DOUBLE_EQ(*p.seconds_left(101, 973, 12.0), 872.0 / 50.0);
}

TEST(RecordProgress, OffATerminalPrintsOneLinePerTenthAndTheEnd) {
    cli::RecordProgress p(false);
    int lines = 0;
    for (int sent = 1; sent <= 973; ++sent)
        if (p.update(sent, 973, sent * 0.08)) ++lines;
    EXPECT_EQ(lines, 11);                     // 0 %, 10 % ... 100 %
    EXPECT_FALSE(p.update(973, 973, 100.0));  // the same count again shows nothing
}

TEST(RecordProgress, OnATerminalRedrawsAtMostTenTimesASecond) {
    cli::RecordProgress p(true);
    EXPECT_TRUE(p.update(1, 973, 0.0));
    EXPECT_FALSE(p.update(2, 973, 0.05));
    // This is 0.11 s after the last line shown, the one at 0.0; the refused call at 0.05 does not
    // restart the interval.
    EXPECT_TRUE(p.update(3, 973, 0.11));
    EXPECT_TRUE(p.update(973, 973, 0.12));  // the end is always shown
}

// A run that stops between two tenths (off a terminal) or between two redraws: the last line
// shows the count it stopped at, the count the verdict gives; nothing more when it already does.
TEST(RecordProgress, TheFinalLineShowsTheCountTheRunStoppedAt) {
    for (bool terminal : {false, true}) {
        SCOPED_TRACE(terminal ? "terminal" : "not a terminal");
        cli::RecordProgress p(terminal);
        std::optional<std::string> last;
        // At 0.0001 s a record the whole loop lasts 0.0486 s, too short for a second redraw on a
        // terminal. Off a terminal the last line is the one for 40 %. Either way finish still has
        // 486 to show.
        for (int sent = 1; sent <= 486; ++sent)
            if (auto line = p.update(sent, 973, sent * 0.0001)) last = line;
        ASSERT_TRUE(last);
        std::optional<std::string> final_line = p.finish(486, 973);
        ASSERT_TRUE(final_line);
        EXPECT_NE(final_line->find(" 486/973 records  49%"), std::string::npos) << *final_line;
        EXPECT_FALSE(p.finish(486, 973));
    }
    cli::RecordProgress never_started(false);
    EXPECT_FALSE(never_started.finish(0, 973));
}

// A small image of binary records: header, data, end.
std::vector<std::uint8_t> record(std::uint8_t type, std::uint16_t address,
                                 std::vector<std::uint8_t> data, bool good_checksum = true) {
    // Sized first and filled: GCC 12 warns falsely (-Warray-bounds) on an insert at the end of
    // a four-byte vector when optimising.
    std::vector<std::uint8_t> r(4 + data.size());
    r[0] = type;
    // The count byte covers the two address bytes, the data and the checksum, hence + 3; it has
    // room for up to 252 bytes of data.
    r[1] = static_cast<std::uint8_t>(data.size() + 3);
    r[2] = static_cast<std::uint8_t>(address >> 8);
    r[3] = static_cast<std::uint8_t>(address & 0xFF);
    std::copy(data.begin(), data.end(), r.begin() + 4);
    // The sum starts at the count byte and leaves out the type. record(9, 0, {}) sums to 3, whose
    // complement is FC; good_checksum = false flips the lowest bit and gives FD.
    unsigned sum = 0;
    for (std::size_t i = 1; i < r.size(); ++i) sum += r[i];
    r.push_back(static_cast<std::uint8_t>(~sum ^ (good_checksum ? 0 : 1)));
    return r;
}

std::vector<std::uint8_t> image_of(std::vector<std::vector<std::uint8_t>> records) {
    std::vector<std::uint8_t> image;
    for (auto& r : records) image.insert(image.end(), r.begin(), r.end());
    return image;
}

TEST(FirmwareSummary, CountsRecordsRunsAndDataOfTheEmbeddedImage) {
    cli::FirmwareSummary s = cli::summarize_firmware(update::firmware_image());
    EXPECT_TRUE(s.fault.empty()) << s.fault;
    EXPECT_EQ(s.bad_checksums, 0u);
    EXPECT_EQ(s.records, 973u);
    EXPECT_EQ(s.header_records, 1u);
    EXPECT_EQ(s.data_records, 971u);
    EXPECT_EQ(s.end_records, 1u);
    // The three runs checked below add up to this: 30681 + 256 + 116 bytes, with both end
    // addresses counted in.
    EXPECT_EQ(s.data_bytes, 31053u);
    ASSERT_EQ(s.runs.size(), 3u);
    EXPECT_EQ(s.runs[0].first, 0x4000u);
    EXPECT_EQ(s.runs[0].last, 0xB7D8u);
    EXPECT_EQ(s.runs[1].first, 0xF600u);
    EXPECT_EQ(s.runs[1].last, 0xF6FFu);
    EXPECT_EQ(s.runs[2].first, 0xF78Cu);
    EXPECT_EQ(s.runs[2].last, 0xF7FFu);
}

TEST(FirmwareSummary, SplitsRunsWhereAddressesJumpAndCountsBadChecksums) {
    // 0x100 plus four bytes is 0x104, so the second data record continues the first run up to
    // 0x105, and its wrong checksum does not keep its bytes from being counted. 0x200 leaves a gap
    // and opens a new run.
    auto image =
        image_of({record(0, 0, {'H', 'i'}), record(1, 0x100, {1, 2, 3, 4}),
                  record(1, 0x104, {5, 6}, false), record(1, 0x200, {7}), record(9, 0x100, {})});
    cli::FirmwareSummary s = cli::summarize_firmware(image);
    EXPECT_TRUE(s.fault.empty()) << s.fault;
    EXPECT_EQ(s.header_text, "Hi");
    EXPECT_EQ(s.bad_checksums, 1u);
    EXPECT_EQ(s.data_bytes, 7u);
    ASSERT_EQ(s.runs.size(), 2u);
    EXPECT_EQ(s.runs[0].first, 0x100u);
    EXPECT_EQ(s.runs[0].last, 0x105u);
    EXPECT_EQ(s.runs[0].bytes, 6u);
    EXPECT_EQ(s.runs[1].first, 0x200u);
    EXPECT_EQ(s.start_address, 0x100u);
}

TEST(FirmwareSummary, NamesTheFirstStructuralFault) {
    struct Case {
        std::vector<std::uint8_t> image;
        const char* says;
    };
    auto whole = image_of({record(1, 0x100, {1, 2}), record(9, 0, {})});
    auto cut = whole;
    // The end record is 9, 3, 0, 0, FC; without its last two bytes its count of 3 reaches beyond
    // the image.
    cut.resize(cut.size() - 2);
    std::vector<Case> cases = {
        {cut, "runs past the end"},
        {image_of({record(4, 0, {1}), record(9, 0, {})}), "record type 4 at offset 0"},
        {{1, 2, 0, 0, 9, 3, 0, 0, 0xFC}, "count too small"},
        {image_of({record(1, 0x100, {1})}), "no end record"},
        {[&] {
             auto i = whole;
             i.push_back(1);
             return i;
         }(),
         "a lone byte"},
    };
    for (const Case& c : cases) {
        cli::FirmwareSummary s = cli::summarize_firmware(c.image);
        EXPECT_NE(s.fault.find(c.says), std::string::npos) << s.fault;
    }
}

}  // namespace
