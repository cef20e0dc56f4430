// Reading Mlog.txt and the CSV line by line, and the CSV's time stamps both ways.
#include "plot/record_files.h"

#include <charconv>
#include <cstdio>
#include <ctime>

#include "numbers/exact_rounding.h"

namespace plot {

namespace {

constexpr std::string_view kCsvStart = "time,sample,";
// The sample number, two decimal fields that are only checked, and the eight values from index 3
// on. The message in mlog spells the 11 out as text.
constexpr std::size_t kMlogFields = 11;
constexpr std::size_t kCsvFields = 2 + kLaneCount;

// Days from 1970-01-01 to the given civil date (proleptic Gregorian calendar).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // January and February count as the end of the year before, so a leap day is the last day of
    // its counted year.
    y -= m <= 2;
    // Integer division cuts towards zero; taking 399 off first makes negative years round down, so
    // year -1 falls in era -1 with yoe 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Months count from March as 0, so March 1 gives day 0 and April 1 gives (153 + 2) / 5 = 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The constant moves day 0 to 1970-01-01: that date has era 4, yoe 369 and doy 306, thus doe
    // 135080, and 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The fields are views into `line` and hold only as long as its text does. Empty fields are kept:
// "a,,b" gives three and an empty line gives one, so a blank line fails the callers' field count.
std::vector<std::string_view> Split(std::string_view line, char separator) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = line.find(separator, start);
        fields.push_back(line.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos) return fields;
        start = at + 1;
    }
}

// Digits only (after the leading blanks that "%4d" puts in front), within `max`.
std::optional<unsigned long long> Unsigned(std::string_view text, unsigned long long max) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    unsigned long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes no sign for an unsigned type and stops at the first other character, so the
    // end test refuses "12x". A number beyond 64 bits comes back as an error, not wrapped.
    if (error != std::errc() || end != text.data() + text.size() || value > max)
        return std::nullopt;
    return value;
}

// Checks the form only, without converting: "-5.", ".5" and "7" pass, while "1e3", "." and an
// empty text fail.
bool DecimalNumber(std::string_view text) {
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    bool digit = false, dot = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !dot) {
            dot = true;
        } else {
            return false;
        }
    }
    return digit;
}

// Returns the fault, or nothing when all eight were read. The caller must have checked the field
// count first, since the index is not tested here; on a fault `values` may be partly filled.
std::optional<std::string> Values(const std::vector<std::string_view>& fields, std::size_t first,
                                  std::array<int, kLaneCount>& values) {
    for (std::size_t i = 0; i < kLaneCount; ++i) {
        std::optional<unsigned long long> v = Unsigned(fields[first + i], kValueMax);
        if (!v) return "value " + std::to_string(i + 1) + " is not a number from 0 to 255";
        values[i] = static_cast<int>(*v);
    }
    return std::nullopt;
}

// Fixed-width decimal digits of `text` at [at, at + n).
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t n) {
    if (at + n > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Lines longer than this are no record's: they are skipped without being held whole.
constexpr std::size_t kLongestLine = 4096;

class Reader {
public:
    Reader(const SampleSink& on_sample, const SkippedSink& on_skipped)
        : on_sample_(on_sample), on_skipped_(on_skipped) {}

    RecordSummary read(std::istream& in) {
        std::string line;
        std::size_t number = 0;
        bool too_long = false;
        while (next_line(in, line, too_long)) {
            // Counted before any test, so that the numbers given to skip match the file, overlong
            // and blank lines included.
            ++number;
            if (too_long) {
                skip(number,
                     "the line is longer than " + std::to_string(kLongestLine) + " characters");
                continue;
            }
            // next_line stops at LF, so the CR of a CR LF ending is still there and would spoil
            // the last value.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (number == 1 && line.compare(0, kCsvStart.size(), kCsvStart) == 0) {
                out_.axis = TimeAxis::kLocalTime;
                continue;
            }
            std::optional<std::string> fault =
                out_.axis == TimeAxis::kLocalTime ? csv(line) : mlog(line);
            if (fault) skip(number, *fault);
        }
        return out_;
    }

private:
    // The next line into `line`, at most kLongestLine characters of it: a longer one is read
    // to its end and dropped (`too_long`).
    static bool next_line(std::istream& in, std::string& line, bool& too_long) {
        line.clear();
        too_long = false;
        // The `true` keeps the sentry from skipping white space, which would swallow empty lines
        // and upset the line numbers. Once the end of file has been set, the sentry fails and ends
        // the loop in read.
        std::istream::sentry ok(in, true);
        if (!ok) return false;
        std::streambuf* buffer = in.rdbuf();
        for (;;) {
            int c = buffer->sbumpc();
            if (c == std::char_traits<char>::eof()) {
                in.setstate(std::ios::eofbit);
                // A last line without its line end still counts, while a file ending in LF yields
                // no extra empty line.
                return !line.empty() || too_long;
            }
            if (c == '\n') return true;
            if (line.size() < kLongestLine) {
                line.push_back(static_cast<char>(c));
            } else {
                too_long = true;
            }
        }
    }

    void skip(std::size_t number, const std::string& reason) {
        ++out_.skipped;
        // The sink may be an empty function; the line is counted all the same.
        if (on_skipped_) on_skipped_(SkippedLine{number, reason});
    }

    void take(const Sample& s) {
        have_sample_ = true;
        last_t_ = s.t;
        ++out_.samples;
        if (on_sample_) on_sample_(s);
    }

    std::optional<std::string> mlog(std::string_view line) {
        std::vector<std::string_view> fields = Split(line, '\t');
        if (fields.size() != kMlogFields)
            return "expected 11 tab-separated fields, found " + std::to_string(fields.size());
        std::optional<unsigned long long> n = Unsigned(fields[0], 0xFFFFFFFFull);
        // Unsigned passes over leading blanks, which suit the values but not the sample number.
        // With `n` set the field is not empty, so front() is valid.
        if (!n || fields[0].front() == ' ') return "the sample number is not a whole number";
        if (!DecimalNumber(fields[1]) || !DecimalNumber(fields[2]))
            return "fields 2 and 3 are not numbers";
        Sample s;
        if (std::optional<std::string> fault = Values(fields, 3, s.values)) return fault;
        // A new recording numbers its samples from 0 again: it is laid after the one before,
        // one usual step later, and its curve starts afresh.
        double n_seconds = static_cast<double>(*n);
        if (have_sample_ && n_seconds <= last_number_) {
            // After samples 0, 1, 2 a new 0 gives offset 2 + 1 - 0 = 3, so it lies at 3 s and the
            // next sample, 1, at 4 s. A repeated number counts as a restart too.
            offset_ = last_t_ + step_ - n_seconds;
            s.new_run = true;
            ++out_.runs;
        } else if (have_sample_) {
            // The latest distance within a run stands for the usual step at the next restart;
            // until two samples of one run are known it is 1.
            step_ = n_seconds - last_number_;
        } else {
            out_.runs = 1;
        }
        last_number_ = n_seconds;
        s.t = n_seconds + offset_;
        take(s);
        return std::nullopt;
    }

    std::optional<std::string> csv(std::string_view line) {
        std::vector<std::string_view> fields = Split(line, ',');
        if (fields.size() != kCsvFields)
            return "expected 10 comma-separated fields, found " + std::to_string(fields.size());
        std::optional<double> t = ParseIsoTimestamp(fields[0]);
        if (!t) return "the time stamp is not an ISO 8601 time with its UTC offset";
        std::optional<unsigned long long> n = Unsigned(fields[1], 0xFFFFFFFFull);
        if (!n || fields[1].front() == ' ') return "the sample number is not a whole number";
        Sample s;
        s.t = *t;
        if (std::optional<std::string> fault = Values(fields, 2, s.values)) return fault;
        // Samples have to stay in time order for the layout. Equal times pass; after a step back,
        // lines are skipped until the stamps reach the last accepted time again.
        if (have_sample_ && s.t < last_t_) return "the time stamp is earlier than the line before";
        if (!have_sample_) {
            out_.runs = 1;
        } else if (static_cast<double>(*n) <= last_number_) {
            // Unlike in mlog, no offset is needed: the stamps already place the sample, and the
            // number only shows that a new recording began.
            s.new_run = true;
            ++out_.runs;
        }
        last_number_ = static_cast<double>(*n);
        take(s);
        return std::nullopt;
    }

    // Held by reference, so the sinks must outlive the Reader.
    const SampleSink& on_sample_;
    const SkippedSink& on_skipped_;
    RecordSummary out_;
    bool have_sample_ = false;
    double last_t_ = 0;
    double last_number_ = 0;
    double offset_ = 0;
    double step_ = 1;
};

}  // namespace

RecordSummary ReadRecord(std::istream& in, const SampleSink& on_sample,
                         const SkippedSink& on_skipped) {
    return Reader(on_sample, on_skipped).read(in);
}

RecordRead ReadRecord(std::istream& in) {
    RecordRead out;
    // The function objects made from the lambdas live until this whole statement ends, which
    // covers the read that refers to them.
    RecordSummary summary = ReadRecord(
        in, [&](const Sample& s) { out.samples.push_back(s); },
        [&](const SkippedLine& skipped) { out.skipped.push_back(skipped); });
    out.axis = summary.axis;
    out.runs = summary.runs;
    return out;
}

namespace {

// The columns after "time,sample": the eight monitor values as the clock reports them, raw
// readings from 0 to 255 (their unit: counts of the clock's converter), in lane order.
constexpr const char* kCsvValueColumns[kLaneCount] = {
    "freq_adj_voltage_pin6_counts",   "pcb_temperature_counts",  "rb_signal_peak_voltage_counts",
    "photocell_dc_voltage_counts",    "varactor_voltage_counts", "rb_lamp_heating_current_counts",
    "rb_cell_heating_current_counts", "reserved_counts",
};

}  // namespace

std::string CsvHeader() {
    std::string header = "time,sample";
    for (const char* column : kCsvValueColumns) {
        header += ',';
        header += column;
    }
    return header;
}

std::string FormerCsvHeader() {
    std::string header = "time,sample";
    for (const char* label : kLaneLabels) {
        header += ',';
        header += label;
    }
    return header;
}

// An exact match with either header, stricter than the reader's look at the start: a line that
// still carries its CR is no header here.
bool IsCsvHeader(std::string_view line) { return line == CsvHeader() || line == FormerCsvHeader(); }

// The values must lie within 0 to 255: they are not checked here, and csv skips a line holding any
// other.
std::string CsvLine(double epoch_seconds, std::uint32_t sample,
                    const std::array<int, kLaneCount>& values) {
    std::string line = IsoTimestamp(epoch_seconds) + "," + std::to_string(sample);
    for (int v : values) line += "," + std::to_string(v);
    return line;
}

std::string IsoTimestamp(double epoch_seconds) {
    double whole_seconds = numbers::Floor(epoch_seconds);
    int millis = static_cast<int>(numbers::Lround((epoch_seconds - whole_seconds) * 1000));
    // Rounding can reach a full second: 5.9996 gives 1000 ms, which becomes 6.000. Without the
    // carry the text would show four digits after the point.
    if (millis == 1000) {
        whole_seconds += 1;
        millis = 0;
    }
    std::time_t whole = static_cast<std::time_t>(whole_seconds);
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &whole);
#else
    localtime_r(&whole, &tm);
#endif
    // The offset is what the local fields, read as UTC, are ahead of the time itself.
    long long as_utc = DaysFromCivil(tm.tm_year + 1900LL, static_cast<unsigned>(tm.tm_mon + 1),
                                     static_cast<unsigned>(tm.tm_mday)) *
                           86400 +
                       tm.tm_hour * 3600LL + tm.tm_min * 60LL + tm.tm_sec;
    // 3600 s ahead of UTC gives 60 and is written +01:00; the sign is taken off first so that -90
    // gives -01:30.
    long long offset_minutes = (as_utc - static_cast<long long>(whole)) / 60;
    char sign = offset_minutes < 0 ? '-' : '+';
    // Offsets lie within a day, so these are two digits each.
    int off = static_cast<int>((offset_minutes < 0 ? -offset_minutes : offset_minutes) % 1440);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02d:%02d",
                  tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  millis, sign, off / 60, off % 60);
    return text;
}

std::optional<double> ParseIsoTimestamp(std::string_view text) {
    // YYYY-MM-DDTHH:MM:SS[.fff...](Z|+HH:MM|+HHMM|-...)
    std::optional<int> y = Digits(text, 0, 4), mo = Digits(text, 5, 2), d = Digits(text, 8, 2),
                       h = Digits(text, 11, 2), mi = Digits(text, 14, 2), s = Digits(text, 17, 2);
    // The six fields are tested first: with the seconds present the text has at least 19
    // characters, so the separators can be indexed.
    if (!y || !mo || !d || !h || !mi || !s || text[4] != '-' || text[7] != '-' ||
        (text[10] != 'T' && text[10] != 't') || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    // Second 60 is let in for leap seconds; the sum below carries it over, so 23:59:60 equals
    // 00:00:00 of the next day.
    if (*mo < 1 || *mo > 12 || *d < 1 || *d > 31 || *h > 23 || *mi > 59 || *s > 60)
        return std::nullopt;
    std::size_t at = 19;
    double fraction = 0;
    if (at < text.size() && text[at] == '.') {
        double scale = 0.1;
        std::size_t digits = 0;
        for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) {
            fraction += (text[at] - '0') * scale;
            scale /= 10;
        }
        if (digits == 0) return std::nullopt;
    }
    if (at >= text.size()) return std::nullopt;  // the offset is required
    long long offset_seconds = 0;
    if (text[at] == 'Z' || text[at] == 'z') {
        ++at;
    } else if (text[at] == '+' || text[at] == '-') {
        int sign = text[at] == '-' ? -1 : 1;
        std::optional<int> oh = Digits(text, at + 1, 2);
        // The minutes start one place later when a colon follows the hours, as in "+01:00" against
        // "+0100".
        std::size_t minutes_at = at + 3 < text.size() && text[at + 3] == ':' ? at + 4 : at + 3;
        std::optional<int> om = Digits(text, minutes_at, 2);
        if (!oh || !om || *oh > 23 || *om > 59) return std::nullopt;
        // The sign covers hours and minutes alike: "-03:30" is -12600 s.
        offset_seconds = sign * (*oh * 3600LL + *om * 60LL);
        at = minutes_at + 2;
    } else {
        return std::nullopt;
    }
    if (at != text.size()) return std::nullopt;
    long long local =
        DaysFromCivil(*y, static_cast<unsigned>(*mo), static_cast<unsigned>(*d)) * 86400 +
        *h * 3600LL + *mi * 60LL + *s;
    // Local time is ahead of UTC by the offset, so it is taken off: 21:03:05+01:00 is 20:03:05
    // UTC.
    return static_cast<double>(local - offset_seconds) + fraction;
}

}  // namespace plot
