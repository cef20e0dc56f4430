// The dialogs that show or switch the clock's operating state: status (ST, decoded from the
// general status beat), tracking and synchronisation (TR, SY), frequency save mode (FS),
// frequency freeze (FREEZE) and the two views (VS, VT). What the states mean is the clock's;
// these dialogs only ask, switch and show.
#include <array>
#include <string>

#include "commands/command_dialogs.h"
#include "exchange/command_pattern.h"

namespace commands {

using namespace exchange;  // the command-and-answer pattern

namespace {

// ---- Status (109) ---------------------------------------------------------------------------

enum StatusControl { kStatusLine = 1001, kStatusText = 1002 };

// The status texts, by the clock's status digit (the first character of its status line).
constexpr std::array<const char*, 10> kStatusTexts = {
    "warming up or no light",
    "tracking set-up",
    "track to PPSREF",
    "sync to PPSREF",
    "Free Run",
    "PPSREF unstable",
    "No PPSREF",
    "Frequency frozen",
    "Factory used",
    "Searching Rb line",
};

// ---- Track and sync (111) -------------------------------------------------------------------

enum TrackSyncControl {
    kTrackIndicator = 1008,
    kSyncIndicator = 1009,
    kTrackNow = 202,
    kTrackRefresh = 203,
    kDontTrack = 204,
    kSyncNow = 205,
    kSyncRefresh = 206,
    kDontSync = 207,
};

// Which indicator the next accepted answer belongs to.
struct TrackSyncState {
    enum Code {
        TRSY_TRACK = 0,    // the answer is the tracking state
        TRSY_SYNC = 1,     // the answer is the sync state
        TRSY_OPENING = 5,  // opening: the tracking state, then the sync state is asked
    };
    Code code = TRSY_OPENING;
};

// Each button sends its command and aims the answer at the indicator of its group.
struct TrackSyncButton {
    int button;
    const char* sends;
    int indicator;
    TrackSyncState::Code answer_to;
};

constexpr TrackSyncButton kTrackSyncButtons[] = {
    {kTrackNow, "TR1", kTrackIndicator, TrackSyncState::TRSY_TRACK},
    {kTrackRefresh, "TR?", kTrackIndicator, TrackSyncState::TRSY_TRACK},
    {kDontTrack, "TR0", kTrackIndicator, TrackSyncState::TRSY_TRACK},
    {kSyncNow, "SY1", kSyncIndicator, TrackSyncState::TRSY_SYNC},
    {kSyncRefresh, "SY?", kSyncIndicator, TrackSyncState::TRSY_SYNC},
    {kDontSync, "SY0", kSyncIndicator, TrackSyncState::TRSY_SYNC},
};

// ---- Frequency save mode (122) --------------------------------------------------------------

enum FreqSaveControl {
    kSaveModeIndicator = 1011,
    kSaveEvery24Hours = 1,
    kDontSave = 202,
    kSaveAverageNow = 203,
    kSaveActualNow = 205,
};

struct SaveModeButton {
    int button;
    const char* sends;
};

constexpr SaveModeButton kSaveModeButtons[] = {
    {kSaveEvery24Hours, "FS1"},
    {kDontSave, "FS0"},
    {kSaveAverageNow, "FS2"},
    {kSaveActualNow, "FS3"},
};

// ---- Freeze (145) ---------------------------------------------------------------------------

enum FreezeControl { kFreezeValue = 1001, kFreezeRead = 1, kFreezeWrite = 202, kFreezeBid = 203 };

constexpr EnterRoute kFreezeEnter[] = {
    {kFreezeValue, kFreezeWrite, kFreezeRead},
    {kAnyFocus, kPostNothing, kFreezeRead},
};

void AskFreeze(ui::Dialog& d) {
    ShowMarker(d, {kFreezeValue}, kAwaiting);
    SendCommand(d, "FREEZE?");
}

// ---- View sigma and tau (134, 135) ----------------------------------------------------------

constexpr int kViewLine = 1001;

// Both views ask once and then show every line that arrives, whatever it holds.
bool ViewDialog(ui::Dialog& d, const ui::Message& m, const char* query) {
    switch (m.id) {
        case ui::kInitDialog:
            ShowMarker(d, {kViewLine}, kAwaiting);
            RegisterAsActive(d);
            SendCommand(d, query);
            return true;
        case ui::kLineReceived:
            d.set_text(kViewLine, m.text);
            return true;
        case ui::kCommand:
            if (CommandOf(m) != ui::kIdCancel) return false;
            EndDialog(d);
            return true;
        default:
            return false;
    }
}

}  // namespace

bool StatusDialog(ui::Dialog& d, const ui::Message& m) {
    switch (m.id) {
        case ui::kInitDialog:
            // The clock is not asked: its general status beat carries the status digit.
            ShowMarker(d, {kStatusLine}, kAwaiting);
            ShowMarker(d, {kStatusText}, "");
            RegisterAsActive(d);
            SendCommand(d, "BT5");
            return true;
        case ui::kLineReceived:
            d.set_text(kStatusLine, m.text);
            if (!m.text.empty() && m.text[0] >= '0' && m.text[0] <= '9')
                d.set_text(kStatusText, kStatusTexts[static_cast<std::size_t>(m.text[0] - '0')]);
            return true;
        case ui::kCommand:
            if (CommandOf(m) != ui::kIdCancel) return false;
            StopBeatingAndEnd(d);
            return true;
        default:
            return false;
    }
}

bool TrackSyncDialog(ui::Dialog& d, const ui::Message& m) {
    TrackSyncState& s = d.state<TrackSyncState>();
    switch (m.id) {
        case ui::kInitDialog:
            ShowMarker(d, {kTrackIndicator, kSyncIndicator}, kAwaiting);
            RegisterAsActive(d);
            s.code = TrackSyncState::TRSY_OPENING;
            SendCommand(d, "TR?");
            return true;
        case ui::kLineReceived: {
            if (!BeginsWithHexDigit(m.text)) return true;
            const char* shown = m.text[0] == '0' ? "0" : "1";
            switch (s.code) {
                case TrackSyncState::TRSY_TRACK:
                    d.set_text(kTrackIndicator, shown);
                    break;
                case TrackSyncState::TRSY_SYNC:
                    d.set_text(kSyncIndicator, shown);
                    break;
                case TrackSyncState::TRSY_OPENING:
                    d.set_text(kTrackIndicator, shown);
                    s.code = TrackSyncState::TRSY_SYNC;
                    SendCommand(d, "SY?");
                    break;
            }
            return true;
        }
        case ui::kCommand: {
            int command = CommandOf(m);
            if (command == ui::kIdCancel) {
                EndDialog(d);
                return true;
            }
            for (const TrackSyncButton& b : kTrackSyncButtons) {
                if (b.button != command) continue;
                ShowMarker(d, {b.indicator}, kAwaiting);
                s.code = b.answer_to;
                SendCommand(d, b.sends);
                return true;
            }
            return false;
        }
        default:
            return false;
    }
}

bool FreqSaveDialog(ui::Dialog& d, const ui::Message& m) {
    switch (m.id) {
        case ui::kInitDialog:
            ShowMarker(d, {kSaveModeIndicator}, kAwaiting);
            RegisterAsActive(d);
            SendCommand(d, "FS9");  // the query of the save mode
            return true;
        case ui::kLineReceived:
            // The clock answers with its save mode; only mode 1 (every 24 hours) is marked.
            if (BeginsWithHexDigit(m.text))
                d.set_text(kSaveModeIndicator, m.text[0] == '1' ? kSelected : "");
            return true;
        case ui::kCommand: {
            int command = CommandOf(m);
            if (command == ui::kIdCancel) {
                EndDialog(d);
                return true;
            }
            for (const SaveModeButton& b : kSaveModeButtons) {
                if (b.button != command) continue;
                ShowMarker(d, {kSaveModeIndicator}, kAwaiting);
                SendCommand(d, b.sends);
                return true;
            }
            return false;
        }
        default:
            return false;
    }
}

bool FreezeDialog(ui::Dialog& d, const ui::Message& m) {
    switch (m.id) {
        case ui::kInitDialog:
            RegisterAsActive(d);
            AskFreeze(d);
            return true;
        case ui::kLineReceived:
            if (m.text.size() == 1) d.set_text(kFreezeValue, m.text);
            return true;
        case ui::kCommand:
            switch (CommandOf(m)) {
                case kFreezeRead:
                    AskFreeze(d);
                    return true;
                case kFreezeWrite: {
                    // Any single character goes to the clock as typed; anything else asks.
                    std::string value = ReadField(d, kFreezeValue, 2);
                    SendCommand(d, value.size() == 1 ? "FREEZE" + value : std::string("FREEZE?"));
                    ShowMarker(d, {kFreezeValue}, kAwaiting);
                    return true;
                }
                case kFreezeBid:
                    return RouteEnter(d, kFreezeEnter);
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

bool ViewSigmaDialog(ui::Dialog& d, const ui::Message& m) { return ViewDialog(d, m, "VS"); }

bool ViewTauDialog(ui::Dialog& d, const ui::Message& m) { return ViewDialog(d, m, "VT"); }

}  // namespace commands
