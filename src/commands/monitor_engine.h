// The monitor's conversation with the clock, with no window in it: "M" asked at opening, on
// Read and once a second while recording; each accepted answer shown as its eight values and,
// while recording, counted and every interval-th time appended to the record file. It takes
// the events (a line, a tick of the one-second timer, the link lost and back, the operator's
// Read, Record, Stop Record and Return) and gives back for each what to send, what the fields
// show, the timer, the answer taken (for the plot, and for a job's own records) and, over a
// recording, a typed outcome. It sends nothing itself and draws nothing: the monitor dialog
// and the monitor job both drive it, and the plot window is the dialog's.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace commands {

inline constexpr std::size_t kMonValueCount = 8;
// Eight values of two characters with a separator after each: the shortest answer taken.
inline constexpr std::size_t kMonAnswerLength = 24;
inline constexpr unsigned kMonSamplePeriodMs = 1000;
// The interval field holds this many characters.
inline constexpr std::size_t kMonIntervalDigits = 8;
inline constexpr char kMonRecordFile[] = "Mlog.txt";

using MonValues = std::array<int, kMonValueCount>;

// Value i of an answer: the two characters at 3i and 3i + 1 read as hexadecimal digits, a
// character that is none counting as 0. `line` holds at least kMonAnswerLength characters.
MonValues MonitorValues(std::string_view line);
// The record file's line of sample `sample`: eleven fields separated by tabs, the second and
// third always zero, the values right-aligned in four characters.
std::string MonRecordLine(std::uint32_t sample, const MonValues& values);
// The lost-lines field: "" for none.
std::string MonLostLinesText(std::uint32_t lost);

// Appends one record line to the record file, true when it was written whole.
using MonRecordAppend = std::function<bool(std::string_view line)>;
// The record file kMonRecordFile in the current working directory (commands/log_append.h).
MonRecordAppend AppendToMonRecordFile();

enum class MonField {
    kValue,          // value `index` (0 to 7): its two characters as received, or "?"
    kCount,          // the number of the last sample taken while recording
    kInterval,       // the recording interval as the operator typed it ("1" when it read as 0)
    kLostLines,      // the record lines of this recording that could not be written
    kRecordCaption,  // "Record", or "Stop Record" while recording
};
struct MonShow {
    MonField field;
    std::size_t index = 0;  // kValue only
    std::string text;
};

enum class MonTimer { kKeep, kStart, kStop };

// An accepted answer, as the fields show it and as its values read.
struct MonAnswer {
    std::array<std::string, kMonValueCount> shown;  // two characters each, as received
    MonValues values{};                             // 0 to 255
    // Taken while recording: its number and whether it was its turn for the record file
    // (the number divided by the interval leaves no remainder) and went in whole.
    bool counted = false;
    std::uint32_t sample = 0;
    bool recorded = false;
    bool written = false;
};

// What one event asks of the link, the fields and the timer.
struct MonReaction {
    std::vector<std::string> sends;  // commands, CR LF appended by the link
    std::vector<MonShow> shows;      // in the order they change
    MonTimer timer = MonTimer::kKeep;
    std::optional<bool> read_enabled;  // the Read button, taken away while recording
    std::optional<MonAnswer> answer;
    bool ended = false;  // Return: the conversation is over
};

enum class MonOutcomeKind {
    kNone,       // no recording yet
    kRecording,  // a recording is under way
    kStopped,    // Stop Record ended it
    kEnded,      // Return (or the close box) ended it
};

// The last recording (since Record was pressed).
struct MonOutcome {
    MonOutcomeKind kind = MonOutcomeKind::kNone;
    std::uint32_t interval = 1;
    std::uint32_t samples = 0;        // accepted answers counted, written or not
    std::uint32_t lines_written = 0;  // appended to the record file
    std::uint32_t lines_lost = 0;     // due, but the file could not take them
    // The link was lost under the recording this many times; samples go on being numbered
    // across a loss. `port_down`: lost and not back yet.
    unsigned ports_lost = 0;
    bool port_down = false;
};

class MonitorEngine {
public:
    // `append` takes each record line that is due (AppendToMonRecordFile() for Mlog.txt).
    explicit MonitorEngine(MonRecordAppend append);

    // The monitor opens: every value awaits its answer, the interval is 1, "M" once.
    MonReaction open();
    // Read: the values await their answer, "M".
    MonReaction read();
    // Record, with the interval field's text: counting starts at 0 with the interval read
    // as a decimal number of at most kMonIntervalDigits characters (0, or no digits, is 1; a
    // negative number wraps to a very large interval, so only sample 0 is written), and "M"
    // goes once a second. Ignored while recording.
    MonReaction record(std::string_view interval_text);
    // Stop Record. Ignored while not recording.
    MonReaction stop_record();
    // Return or the close box: the recording, if any, ends with the conversation.
    MonReaction end();
    // The one-second timer: "M".
    MonReaction tick();
    // A received line. Only a line of at least kMonAnswerLength characters that does not
    // begin with "?" is an answer; every other line is ignored.
    MonReaction line(std::string_view text);
    // The link was lost under the monitor, or is back (a job that reopens the port).
    void port_lost();
    void port_back();

    bool recording() const { return recording_; }
    std::uint32_t counter() const { return counter_; }
    std::uint32_t interval() const { return interval_; }
    // An answer has been taken since the monitor opened.
    bool answered() const { return answered_; }
    const MonOutcome& outcome() const { return outcome_; }

private:
    void fresh_outcome(MonOutcomeKind kind);
    void ask(MonReaction& r);
    void finish(MonReaction& r, MonOutcomeKind how);

    MonRecordAppend append_;
    bool recording_ = false;
    std::uint32_t counter_ = 0;   // accepted answers since recording started
    std::uint32_t interval_ = 1;  // every interval-th sample goes to the file
    bool answered_ = false;
    MonOutcome outcome_;
};

}  // namespace commands
