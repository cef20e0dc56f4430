// The dialogs that show or switch the clock's operating state: status (ST, decoded from the
// general status beat), tracking and synchronisation (TR, SY), frequency save mode (FS),
// frequency freeze (FREEZE) and the two views (VS, VT). What the states mean is the clock's;
// these dialogs only ask, switch and show. Each conversation is a table for the command
// engine; the procedures add the Enter key of the freeze dialog.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "commands/command_conversations.h"
#include "commands/command_dialogs.h"
#include "exchange/command_dialog.h"

namespace commands {

using namespace exchange;  // the command-and-answer pattern and its engine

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

// A first character that is not a decimal digit leaves the status text as it was.
std::optional<std::string> StatusTextOf(std::string_view line) {
    if (line.empty() || line[0] < '0' || line[0] > '9') return std::nullopt;
    return kStatusTexts[static_cast<std::size_t>(line[0] - '0')];
}

// The clock is not asked: its general status beat carries the status digit.
constexpr Question kStatusQuestions[] = {
    {.code = 0,
     .query = "BT5",
     .accept = {Acceptance::kAnyLine},
     .markers = {{{kStatusLine, kAwaiting}, {kStatusText, ""}}},
     .shows = {{{kStatusLine}, {kStatusText, 0, std::string_view::npos, StatusTextOf}}}},
};

constexpr Action kStatusActions[] = {
    {.id = ui::kIdCancel, .kind = Action::kEndStopBeat},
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

// The indicator shows "0" for the answer 0 and "1" for any other hexadecimal digit.
std::optional<std::string> ZeroOrOne(std::string_view answer) {
    return std::string(answer[0] == '0' ? "0" : "1");
}

constexpr Acceptance kHexDigitFirst{Acceptance::kHexDigitFirst};

constexpr Question kTrackSyncQuestions[] = {
    {.code = TRSY_OPENING,
     .query = "TR?",
     .accept = kHexDigitFirst,
     .markers = {{{kTrackIndicator, kAwaiting}, {kSyncIndicator, kAwaiting}}},
     .shows = {{{kTrackIndicator, 0, std::string_view::npos, ZeroOrOne}}},
     .then = Then::kAsk,
     .next = TRSY_SYNC},
    {.code = TRSY_TRACK,
     .query = "TR?",
     .accept = kHexDigitFirst,
     .markers = {{{kTrackIndicator, kAwaiting}}},
     .shows = {{{kTrackIndicator, 0, std::string_view::npos, ZeroOrOne}}}},
    {.code = TRSY_SYNC,
     .query = "SY?",
     .accept = kHexDigitFirst,
     .markers = {{{kSyncIndicator, kAwaiting}}},
     .shows = {{{kSyncIndicator, 0, std::string_view::npos, ZeroOrOne}}}},
};

// Each button sends its command and aims the answer at the indicator of its group.
constexpr Action kTrackSyncActions[] = {
    {.id = kTrackNow, .kind = Action::kSend, .question = TRSY_TRACK, .command = "TR1"},
    {.id = kTrackRefresh, .kind = Action::kAsk, .question = TRSY_TRACK},
    {.id = kDontTrack, .kind = Action::kSend, .question = TRSY_TRACK, .command = "TR0"},
    {.id = kSyncNow, .kind = Action::kSend, .question = TRSY_SYNC, .command = "SY1"},
    {.id = kSyncRefresh, .kind = Action::kAsk, .question = TRSY_SYNC},
    {.id = kDontSync, .kind = Action::kSend, .question = TRSY_SYNC, .command = "SY0"},
    {.id = ui::kIdCancel, .kind = Action::kEnd},
};

// ---- Frequency save mode (122) --------------------------------------------------------------

enum FreqSaveControl {
    kSaveModeIndicator = 1011,
    kSaveEvery24Hours = 1,
    kDontSave = 202,
    kSaveAverageNow = 203,
    kSaveActualNow = 205,
};

// The clock answers with its save mode; only mode 1 (every 24 hours) is marked.
std::optional<std::string> SelectedIfEvery24Hours(std::string_view answer) {
    return std::string(answer[0] == '1' ? kSelected : "");
}

constexpr Question kFreqSaveQuestions[] = {
    {.code = 0,
     .query = "FS9",  // the query of the save mode
     .accept = kHexDigitFirst,
     .markers = {{{kSaveModeIndicator, kAwaiting}}},
     .shows = {{{kSaveModeIndicator, 0, std::string_view::npos, SelectedIfEvery24Hours}}}},
};

constexpr Action kFreqSaveActions[] = {
    {.id = kSaveEvery24Hours, .kind = Action::kSend, .question = 0, .command = "FS1"},
    {.id = kDontSave, .kind = Action::kSend, .question = 0, .command = "FS0"},
    {.id = kSaveAverageNow, .kind = Action::kSend, .question = 0, .command = "FS2"},
    {.id = kSaveActualNow, .kind = Action::kSend, .question = 0, .command = "FS3"},
    {.id = ui::kIdCancel, .kind = Action::kEnd},
};

// ---- Freeze (145) ---------------------------------------------------------------------------

enum FreezeControl { kFreezeValue = 1001, kFreezeRead = 1, kFreezeWrite = 202, kFreezeBid = 203 };

constexpr Question kFreezeQuestions[] = {
    {.code = 0,
     .query = "FREEZE?",
     .accept = {Acceptance::kLength, 1},
     .markers = {{{kFreezeValue, kAwaiting}}},
     .shows = {{{kFreezeValue}}}},
};

// Any single character goes to the clock as typed; anything else asks.
constexpr Action kFreezeActions[] = {
    {.id = kFreezeRead, .kind = Action::kAsk, .question = 0},
    {.id = kFreezeWrite,
     .kind = Action::kSet,
     .question = 0,
     .setting = {.letters = "FREEZE",
                 .kind = Setting::kOneCharacter,
                 .limit = 2,
                 .entries = {kFreezeValue}}},
    {.id = ui::kIdCancel, .kind = Action::kEnd},
};

constexpr EnterRoute kFreezeEnter[] = {
    {kFreezeValue, kFreezeWrite, kFreezeRead},
    {kAnyFocus, kPostNothing, kFreezeRead},
};

// ---- View sigma and tau (134, 135) ----------------------------------------------------------

constexpr int kViewLine = 1001;

// Both views ask once and then show every line that arrives, whatever it holds.
constexpr Question kViewSigmaQuestions[] = {
    {.code = 0,
     .query = "VS",
     .accept = {Acceptance::kAnyLine},
     .markers = {{{kViewLine, kAwaiting}}},
     .shows = {{{kViewLine}}}},
};
constexpr Question kViewTauQuestions[] = {
    {.code = 0,
     .query = "VT",
     .accept = {Acceptance::kAnyLine},
     .markers = {{{kViewLine, kAwaiting}}},
     .shows = {{{kViewLine}}}},
};

constexpr Action kViewActions[] = {
    {.id = ui::kIdCancel, .kind = Action::kEnd},
};

}  // namespace

const Conversation kStatusConversation{kStatusQuestions, kStatusActions};
const Conversation kTrackSyncConversation{kTrackSyncQuestions, kTrackSyncActions};
const Conversation kFreqSaveConversation{kFreqSaveQuestions, kFreqSaveActions};
const Conversation kFreezeConversation{kFreezeQuestions, kFreezeActions};
const Conversation kViewSigmaConversation{kViewSigmaQuestions, kViewActions};
const Conversation kViewTauConversation{kViewTauQuestions, kViewActions};

bool StatusDialog(ui::Dialog& d, const ui::Message& m) {
    return RunConversation(d, m, kStatusConversation);
}

bool TrackSyncDialog(ui::Dialog& d, const ui::Message& m) {
    return RunConversation(d, m, kTrackSyncConversation);
}

bool FreqSaveDialog(ui::Dialog& d, const ui::Message& m) {
    return RunConversation(d, m, kFreqSaveConversation);
}

bool FreezeDialog(ui::Dialog& d, const ui::Message& m) {
    if (m.id == ui::kCommand && CommandOf(m) == kFreezeBid) return RouteEnter(d, kFreezeEnter);
    return RunConversation(d, m, kFreezeConversation);
}

bool ViewSigmaDialog(ui::Dialog& d, const ui::Message& m) {
    return RunConversation(d, m, kViewSigmaConversation);
}

bool ViewTauDialog(ui::Dialog& d, const ui::Message& m) {
    return RunConversation(d, m, kViewTauConversation);
}

}  // namespace commands
