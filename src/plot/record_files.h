// The record files the plot reads: Mlog.txt as the monitor dialog writes it (eleven
// tab-separated fields, the sample number first) and the monitor job's CSV (a header, then an
// ISO 8601 local time stamp with its UTC offset, the sample number and the eight values in
// decimal). Also the building of the CSV's lines, so that writer and reader share one format.
// Reading files from disk and appending to them are the callers'.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plot/lanes.h"

namespace plot {

struct SkippedLine {
    std::size_t line = 0;  // from 1
    std::string reason;
};

struct RecordRead {
    TimeAxis axis = TimeAxis::kSecondsFromStart;  // Mlog.txt; the CSV is in local time
    std::vector<Sample> samples;
    std::vector<SkippedLine> skipped;
    std::size_t runs = 0;  // recordings in the file: the sample number starts again at each
};

struct RecordSummary {
    TimeAxis axis = TimeAxis::kSecondsFromStart;
    std::size_t samples = 0;
    std::size_t skipped = 0;
    std::size_t runs = 0;
};
using SampleSink = std::function<void(const Sample&)>;
using SkippedSink = std::function<void(const SkippedLine&)>;

// Reads Mlog.txt or the CSV (told apart by the CSV's header on the first line), handing each
// sample and each malformed line on as it is read; nothing is kept. Lines may end in CR LF or
// LF; a line longer than 4096 characters is malformed (and never held whole). In Mlog.txt the
// sample number is the time in seconds; a later recording, whose numbers start again, is laid
// after the one before.
RecordSummary ReadRecord(std::istream& in, const SampleSink& on_sample,
                         const SkippedSink& on_skipped);
// The same, every sample and malformed line collected.
RecordRead ReadRecord(std::istream& in);

// The CSV header line and one sample's line (without the line end). The header names each
// column without spaces, the values with their unit: "time,sample,freq_adj_voltage_pin6_counts,
// ...". Files written before it carry the former header, the monitor dialog's labels ("time,
// sample,Frequency adj. voltage on Pin 6,..."): they read the same, and new lines are
// appended to them as to any monitor CSV (IsCsvHeader).
std::string CsvHeader();
std::string FormerCsvHeader();
bool IsCsvHeader(std::string_view line);
std::string CsvLine(double epoch_seconds, std::uint32_t sample,
                    const std::array<int, kLaneCount>& values);

// "2026-12-24T21:03:05.120+01:00": local time to the millisecond with its offset from UTC.
std::string IsoTimestamp(double epoch_seconds);
// Reads such a time stamp ("Z" for UTC, the offset with or without its colon, the fraction
// optional) back into seconds since the epoch; nothing for any other text.
std::optional<double> ParseIsoTimestamp(std::string_view text);

}  // namespace plot
