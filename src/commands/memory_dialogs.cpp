// The two diagnostic dialogs that look inside the clock, as glue between their controls and
// their engines: the working memory read (memory_read_engine.h) and the monitor with its
// recording into "Mlog.txt" (monitor_engine.h). Each dialog makes its engine when it opens and
// drops it when it ends; the monitor hands each answer its engine takes to its plot window
// (monitor_plot.h).
#include <memory>
#include <string>

#include "commands/command_dialogs.h"
#include "commands/memory_read_engine.h"
#include "commands/monitor_engine.h"
#include "commands/monitor_plot.h"
#include "exchange/command_pattern.h"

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

constexpr EnterRoute kMemoryReadEnter[] = {
    {kPosition, kMemoryRead, kKeepFocus},
};

// The engine is null until kInitDialog makes it, and MemoryReadDialog leaves every other message
// unhandled while it is null.
struct MemoryReadDialogState {
    std::unique_ptr<MemoryReadEngine> engine;
};

int ControlOf(MrField field) {
    switch (field) {
        case MrField::kPosition:
            return kPosition;
        case MrField::kRam:
            return kRamValue;
        case MrField::kEeprom:
            return kEepromValue;
    }
    return 0;
}

// Fields change before commands go out. A Read of "05" first puts "?" in both value fields and
// then sends "R05"; the answer fills the RAM field and sends "L05", and the next answer fills the
// EEPROM field and sends nothing.
void Apply(ui::Dialog& d, const MrReaction& r) {
    for (const MrShow& s : r.shows) d.set_text(ControlOf(s.field), s.text);
    for (const std::string& command : r.sends) SendCommand(d, command);
}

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

struct MonitorDialogState {
    std::unique_ptr<MonitorEngine> engine;
    // A closed plot window's id stays here until kPlot is pressed again; OpenMonitorPlot checks
    // that the window still exists before it reuses the id.
    ui::WindowId plot = ui::kNoWindow;  // the plot window opened last
};

int ControlOf(const MonShow& s) {
    switch (s.field) {
        case MonField::kValue:
            // The eight value controls are numbered in a row, so index 0 gives 1001 and index 7
            // gives 1008. The other fields ignore the index.
            return kFirstValue + static_cast<int>(s.index);
        case MonField::kCount:
            return kSampleCount;
        case MonField::kInterval:
            return kInterval;
        case MonField::kLostLines:
            return kLostLines;
        case MonField::kRecordCaption:
            return kRecord;
    }
    return 0;
}

// Carries out one reaction in a fixed order: fields, plot, timer, Read button, commands. The end
// of the dialog comes last, since the steps before it still use the dialog and its state.
void Apply(ui::Dialog& d, const MonReaction& r) {
    MonitorDialogState& s = d.state<MonitorDialogState>();
    for (const MonShow& show : r.shows) d.set_text(ControlOf(show), show.text);
    // Set only by an accepted line, recorded or not, so the plot also follows answers taken
    // outside a recording.
    if (r.answer) PlotMonitorSample(d.host(), s.plot, r.answer->values);
    // kKeep matches neither test, so a Read, a tick or an answer leaves the timer as it is.
    if (r.timer == MonTimer::kStart) d.set_timer(kSampleTimer, kMonSamplePeriodMs);
    if (r.timer == MonTimer::kStop) d.kill_timer(kSampleTimer);
    // Tests whether the optional holds a value, not the value itself: empty leaves the button
    // alone, while a held false disables it.
    if (r.read_enabled) d.set_enabled(kMonitorRead, *r.read_enabled);
    for (const std::string& command : r.sends) SendCommand(d, command);
    if (r.ended) EndDialog(d);
}

}  // namespace

bool MemoryReadDialog(ui::Dialog& d, const ui::Message& m) {
    std::unique_ptr<MemoryReadEngine>& engine = d.state<MemoryReadDialogState>().engine;
    if (m.id == ui::kInitDialog) {
        engine = std::make_unique<MemoryReadEngine>();
        RegisterAsActive(d);
        Apply(d, engine->open());
        return true;
    }
    if (!engine) return false;
    switch (m.id) {
        case ui::kLineReceived:
            Apply(d, engine->line(m.text));
            return true;
        case ui::kCommand:
            switch (CommandOf(m)) {
                case kMemoryRead:
                    Apply(d, engine->read(ReadField(d, kPosition, kMrPositionLength)));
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
    MonitorDialogState& s = d.state<MonitorDialogState>();
    if (m.id == ui::kInitDialog) {
        s.engine = std::make_unique<MonitorEngine>(AppendToMonRecordFile());
        // The dialog is registered by the time the opening reaction sends its "M".
        RegisterAsActive(d);
        Apply(d, s.engine->open());
        return true;
    }
    if (!s.engine) return false;
    MonitorEngine& e = *s.engine;
    switch (m.id) {
        case ui::kLineReceived:
            Apply(d, e.line(m.text));
            return true;
        case ui::kTimer:
            if (static_cast<int>(m.wparam) != kSampleTimer) return false;
            Apply(d, e.tick());
            return true;
        case ui::kCommand:
            switch (CommandOf(m)) {
                case kMonitorRead:
                    Apply(d, e.read());
                    return true;
                case kPlot:
                    // The id is stored so that Apply hands later answers to this window; its
                    // samples begin here, not at the monitor's opening.
                    s.plot = OpenMonitorPlot(d, s.plot);
                    return true;
                case kRecord:
                    // One button serves both ways. The interval field is read only when a
                    // recording starts, so editing it during a recording changes nothing until the
                    // next one.
                    Apply(d, e.recording() ? e.stop_record()
                                           : e.record(ReadField(d, kInterval, kMonIntervalDigits)));
                    return true;
                case ui::kIdCancel:
                    // The close box arrives here as well; the recording ends with the dialog.
                    Apply(d, e.end());
                    return true;
                default:
                    return false;
            }
        default:
            return false;
    }
}

}  // namespace commands
