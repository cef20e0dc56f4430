// The two diagnostic dialogs that look inside the clock: the working memory read (one position
// from RAM with "R", then from EEPROM with "L") and the monitor of the eight internal
// quantities of "M", with its once-a-second recording into "Mlog.txt". This file builds the
// record lines; writing them to the file is log_append's, drawing the samples the plot
// window's (monitor_plot.h).
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "commands/command_dialogs.h"
#include "commands/log_append.h"
#include "commands/monitor_plot.h"
#include "exchange/command_pattern.h"
#include "numbers/number_rules.h"

namespace commands {

using namespace exchange;  // the command-and-answer pattern

namespace {

// ---- Memory read (105) ----------------------------------------------------------------------

enum MemoryReadControl {
    kPosition = 1001,
    kRamValue = 1002,
    kEepromValue = 1003,
    kMemoryRead = 1,
    kMemoryBid = 202,
};

// One read at a time: the RAM answer, then the EEPROM answer. The position of the last "Read"
// is kept because the EEPROM command is built from it when the RAM answer arrives.
struct MemoryReadState {
    enum Code {
        MR_IDLE = 0,
        MR_EEPROM = 1,  // the answer to "L" is awaited
        MR_RAM = 2,     // the answer to "R" is awaited
    };
    Code code = MR_IDLE;
    std::string position;
};

constexpr EnterRoute kMemoryReadEnter[] = {
    {kPosition, kMemoryRead, kKeepFocus},
};

// ---- Monitor (107) --------------------------------------------------------------------------

enum MonitorControl {
    kFirstValue = 1001,  // 1001 to 1008, in the order of the answer
    kSampleCount = 1150,
    kInterval = 1151,
    kLostLines = 1152,
    kPlot = 1160,
    kMonitorRead = 1,
    kRecord = 3,
};

constexpr int kSampleTimer = 1;
constexpr unsigned kSamplePeriodMs = 1000;
constexpr std::size_t kValueCount = 8;
constexpr std::size_t kMonitorAnswerLength = 24;  // eight values of two characters, separated
constexpr const char* kRecordFile = "Mlog.txt";

struct MonitorState {
    bool recording = false;
    std::uint32_t counter = 0;   // accepted answers since recording started
    std::uint32_t interval = 1;  // every interval-th sample goes to the file
    // Record lines that could not be written during this recording run. The recording goes
    // on without them, but the operator is shown how many are missing from the file.
    std::uint32_t lost_lines = 0;
    ui::WindowId plot = ui::kNoWindow;  // the plot window opened last
};

// Value i of the answer: the two characters at 3i and 3i + 1, read as hexadecimal digits.
std::array<int, kValueCount> MonitorValues(const std::string& line) {
    std::array<int, kValueCount> values{};
    for (std::size_t i = 0; i < kValueCount; ++i)
        values[i] =
            16 * numbers::HexDigitValue(line[3 * i]) + numbers::HexDigitValue(line[3 * i + 1]);
    return values;
}

std::string RecordLine(std::uint32_t sample, const std::array<int, kValueCount>& v) {
    // The second and third fields hold zero in every line; the record format keeps their place.
    char line[128];
    std::snprintf(line, sizeof line, "%u\t%.1f\t%s\t%4d\t%4d\t%4d\t%4d\t%4d\t%4d\t%4d\t%4d",
                  static_cast<unsigned>(sample), 0.0, "0.0", v[0], v[1], v[2], v[3], v[4], v[5],
                  v[6], v[7]);
    return line;
}

void ShowLostLines(ui::Dialog& d, std::uint32_t lost) {
    d.set_text(kLostLines, lost == 0 ? std::string()
                                     : "Lines not written to Mlog.txt: " + std::to_string(lost));
}

void AskMonitor(ui::Dialog& d) {
    for (std::size_t i = 0; i < kValueCount; ++i)
        d.set_text(kFirstValue + static_cast<int>(i), kAwaiting);
    SendCommand(d, "M");
}

void TakeMonitorAnswer(ui::Dialog& d, const std::string& line) {
    MonitorState& s = d.state<MonitorState>();
    for (std::size_t i = 0; i < kValueCount; ++i)
        d.set_text(kFirstValue + static_cast<int>(i), line.substr(3 * i, 2));
    PlotMonitorSample(d.host(), s.plot, MonitorValues(line));
    if (!s.recording) return;
    if (s.counter % s.interval == 0) {
        if (!AppendLogLine(RecordLine(s.counter, MonitorValues(line)), kRecordFile))
            ShowLostLines(d, ++s.lost_lines);
    }
    d.set_text(kSampleCount, std::to_string(s.counter));
    ++s.counter;
}

void StartRecording(ui::Dialog& d) {
    MonitorState& s = d.state<MonitorState>();
    d.set_text(kRecord, "Stop Record");
    s.recording = true;
    s.counter = 0;
    s.lost_lines = 0;
    ShowLostLines(d, 0);
    // A negative entry wraps to a very large interval, so that only sample 0 is written.
    s.interval = static_cast<std::uint32_t>(numbers::ReadDecimal(ReadField(d, kInterval, 8)));
    if (s.interval == 0) {
        s.interval = 1;
        d.set_text(kInterval, "1");
    }
    d.set_timer(kSampleTimer, kSamplePeriodMs);
    d.set_enabled(kMonitorRead, false);
}

void StopRecording(ui::Dialog& d) {
    d.set_text(kRecord, "Record");
    d.state<MonitorState>().recording = false;
    d.kill_timer(kSampleTimer);
    d.set_enabled(kMonitorRead, true);
}

}  // namespace

bool MemoryReadDialog(ui::Dialog& d, const ui::Message& m) {
    MemoryReadState& s = d.state<MemoryReadState>();
    switch (m.id) {
        case ui::kInitDialog:
            d.set_text(kPosition, "00");
            ShowMarker(d, {kRamValue, kEepromValue}, kAwaiting);
            RegisterAsActive(d);
            s = MemoryReadState{};
            return true;
        case ui::kLineReceived:
            if (BeginsWithQuestionMark(m.text)) return true;
            switch (s.code) {
                case MemoryReadState::MR_RAM:
                    d.set_text(kRamValue, m.text);
                    SendCommand(d, "L" + s.position);
                    s.code = MemoryReadState::MR_EEPROM;
                    break;
                case MemoryReadState::MR_EEPROM:
                    d.set_text(kEepromValue, m.text);
                    s.code = MemoryReadState::MR_IDLE;
                    break;
                case MemoryReadState::MR_IDLE:
                    break;
            }
            return true;
        case ui::kCommand:
            switch (CommandOf(m)) {
                case kMemoryRead:
                    // The position goes to the clock as typed; the clock judges it.
                    s.position = ReadField(d, kPosition, 2);
                    SendCommand(d, "R" + s.position);
                    s.code = MemoryReadState::MR_RAM;
                    ShowMarker(d, {kRamValue, kEepromValue}, kAwaiting);
                    return true;
                case kMemoryBid:
                    return RouteEnter(d, kMemoryReadEnter);
                case ui::kIdCancel:
                    EndDialog(d);
                    return true;
                default:
                    return false;
            }
        default:
            return false;
    }
}

bool MonitorDialog(ui::Dialog& d, const ui::Message& m) {
    MonitorState& s = d.state<MonitorState>();
    switch (m.id) {
        case ui::kInitDialog:
            s = MonitorState{};
            d.set_text(kInterval, "1");
            RegisterAsActive(d);
            AskMonitor(d);
            return true;
        case ui::kLineReceived:
            if (m.text.size() < kMonitorAnswerLength || BeginsWithQuestionMark(m.text)) return true;
            TakeMonitorAnswer(d, m.text);
            return true;
        case ui::kTimer:
            if (static_cast<int>(m.wparam) != kSampleTimer) return false;
            SendCommand(d, "M");
            return true;
        case ui::kCommand:
            switch (CommandOf(m)) {
                case kMonitorRead:
                    AskMonitor(d);
                    return true;
                case kPlot:
                    s.plot = OpenMonitorPlot(d, s.plot);
                    return true;
                case kRecord:
                    if (s.recording)
                        StopRecording(d);
                    else
                        StartRecording(d);
                    return true;
                case ui::kIdCancel:
                    // The close box arrives here as well; the recording ends with the dialog.
                    d.kill_timer(kSampleTimer);
                    s.recording = false;
                    EndDialog(d);
                    return true;
                default:
                    return false;
            }
        default:
            return false;
    }
}

}  // namespace commands
