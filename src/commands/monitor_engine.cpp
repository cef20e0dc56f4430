// The monitor engine: its events, the reading of an answer and the record line.
#include "commands/monitor_engine.h"

#include <cstdio>

#include "commands/log_append.h"
#include "exchange/command_engine.h"
#include "numbers/number_rules.h"

namespace commands {

namespace {

using exchange::kAwaiting;

// At least eight values with their separators, and not the clock's "?".
constexpr exchange::Acceptance kMonitorAnswer{exchange::Acceptance::kLengthAtLeast,
                                              kMonAnswerLength};

}  // namespace

// Steps three characters per value and leaves the separator at 3i + 2 unread. A line starting "1A
// FF" gives 16 * 1 + 10 = 26 and 16 * 15 + 15 = 255. The length is not checked here; line() does
// that through kMonitorAnswer before it calls.
MonValues MonitorValues(std::string_view line) {
    MonValues values{};
    for (std::size_t i = 0; i < kMonValueCount; ++i)
        values[i] =
            16 * numbers::HexDigitValue(line[3 * i]) + numbers::HexDigitValue(line[3 * i + 1]);
    return values;
}

std::string MonRecordLine(std::uint32_t sample, const MonValues& v) {
    // The second and third fields hold zero in every line; the record format keeps their place.
    char line[128];
    // Sample 12 with a first value of 26 begins with the fields "12", "0.0", "0.0" and "  26". No
    // line end is added here. With values up to 255 the text takes at most 58 characters.
    std::snprintf(line, sizeof line, "%u\t%.1f\t%s\t%4d\t%4d\t%4d\t%4d\t%4d\t%4d\t%4d\t%4d",
                  static_cast<unsigned>(sample), 0.0, "0.0", v[0], v[1], v[2], v[3], v[4], v[5],
                  v[6], v[7]);
    return line;
}

std::string MonLostLinesText(std::uint32_t lost) {
    if (lost == 0) return {};
    return "Lines not written to " + std::string(kMonRecordFile) + ": " + std::to_string(lost);
}

MonRecordAppend AppendToMonRecordFile() {
    return [](std::string_view line) { return AppendLogLine(line, kMonRecordFile); };
}

MonitorEngine::MonitorEngine(MonRecordAppend append) : append_(std::move(append)) {}

// Copies interval_, so a caller must settle that field first, as open() and record() do.
void MonitorEngine::fresh_outcome(MonOutcomeKind kind) {
    // Every count starts afresh; a port that is down stays down.
    const bool port_down = outcome_.port_down;
    outcome_ = MonOutcome{};
    outcome_.kind = kind;
    outcome_.interval = interval_;
    outcome_.port_down = port_down;
}

// tick() does not come through here, so during a recording the last values stay on show until the
// next answer replaces them.
void MonitorEngine::ask(MonReaction& r) {
    for (std::size_t i = 0; i < kMonValueCount; ++i)
        r.shows.push_back({MonField::kValue, i, std::string(kAwaiting)});
    r.sends.emplace_back("M");
}

MonReaction MonitorEngine::open() {
    MonReaction r;
    recording_ = false;
    counter_ = 0;
    interval_ = 1;
    answered_ = false;
    fresh_outcome(MonOutcomeKind::kNone);
    r.shows.push_back({MonField::kInterval, 0, "1"});
    ask(r);
    return r;
}

MonReaction MonitorEngine::read() {
    MonReaction r;
    ask(r);
    return r;
}

// Sends nothing itself: the first "M" goes with the first tick. An answer to an earlier "M" that
// arrives after this call still counts as sample 0.
MonReaction MonitorEngine::record(std::string_view interval_text) {
    MonReaction r;
    if (recording_) return r;
    r.shows.push_back({MonField::kRecordCaption, 0, "Stop Record"});
    recording_ = true;
    counter_ = 0;
    r.shows.push_back({MonField::kLostLines, 0, MonLostLinesText(0)});
    // A negative entry wraps to a very large interval, so that only sample 0 is written.
    interval_ = static_cast<std::uint32_t>(
        numbers::ReadDecimal(interval_text.substr(0, kMonIntervalDigits)));
    // line() takes the remainder by interval_, so it must not be zero while recording.
    if (interval_ == 0) {
        interval_ = 1;
        r.shows.push_back({MonField::kInterval, 0, "1"});
    }
    fresh_outcome(MonOutcomeKind::kRecording);
    r.timer = MonTimer::kStart;
    r.read_enabled = false;
    return r;
}

// The kind changes only from kRecording, so closing the dialog after Stop Record keeps kStopped,
// and with no recording made it stays kNone.
void MonitorEngine::finish(MonReaction& r, MonOutcomeKind how) {
    recording_ = false;
    r.timer = MonTimer::kStop;
    if (outcome_.kind == MonOutcomeKind::kRecording) outcome_.kind = how;
}

MonReaction MonitorEngine::stop_record() {
    MonReaction r;
    if (!recording_) return r;
    r.shows.push_back({MonField::kRecordCaption, 0, "Record"});
    finish(r, MonOutcomeKind::kStopped);
    r.read_enabled = true;
    return r;
}

MonReaction MonitorEngine::end() {
    MonReaction r;
    finish(r, MonOutcomeKind::kEnded);
    r.ended = true;
    return r;
}

MonReaction MonitorEngine::tick() {
    MonReaction r;
    r.sends.emplace_back("M");
    return r;
}

// Answers are not matched to the "M" that asked for them; whichever accepted line comes while
// recording takes the next number.
MonReaction MonitorEngine::line(std::string_view text) {
    MonReaction r;
    if (!kMonitorAnswer.accepts(text)) return r;
    answered_ = true;
    MonAnswer a;
    a.values = MonitorValues(text);
    for (std::size_t i = 0; i < kMonValueCount; ++i) {
        a.shown[i] = std::string(text.substr(3 * i, 2));
        r.shows.push_back({MonField::kValue, i, a.shown[i]});
    }
    if (recording_) {
        a.counted = true;
        a.sample = counter_;
        // With an interval of 10, samples 0, 10 and 20 are due; sample 0 is due at any interval.
        a.recorded = counter_ % interval_ == 0;
        if (a.recorded) {
            // An empty append_ is not called and counts as a failed write, so the line goes to
            // lines_lost.
            a.written = append_ && append_(MonRecordLine(counter_, a.values));
            if (a.written) {
                ++outcome_.lines_written;
            } else {
                ++outcome_.lines_lost;
                r.shows.push_back({MonField::kLostLines, 0, MonLostLinesText(outcome_.lines_lost)});
            }
        }
        // Shown before the increment: the first answer shows 0 while outcome_.samples becomes 1.
        r.shows.push_back({MonField::kCount, 0, std::to_string(counter_)});
        ++counter_;
        outcome_.samples = counter_;
    }
    r.answer = std::move(a);
    return r;
}

// Repeated reports of one loss count once, until port_back(). A loss before Record is not counted
// in ports_lost, though port_down carries over into the new outcome.
void MonitorEngine::port_lost() {
    if (outcome_.port_down) return;
    outcome_.port_down = true;
    if (recording_) ++outcome_.ports_lost;
}

void MonitorEngine::port_back() { outcome_.port_down = false; }

}  // namespace commands
