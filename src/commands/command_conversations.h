// The conversations of the small clock command dialogs, as tables for the command engine
// (exchange/command_engine.h): what each asks and sends, which answers it takes for which
// field, and its exchange state codes. Fields are the dialogs' control numbers. No window
// code: the dialogs (command_dialogs.h) run these, and the tests drive them directly.
#pragma once

#include "exchange/command_engine.h"

namespace commands {

// ---- Status dialogs: ST, TR SY, FS, FREEZE, VS, VT ------------------------------------------

// The exchange state of the tracking and sync dialog: which indicator the next answer sets.
enum TrackSyncCode : int {
    TRSY_TRACK = 0,    // the answer is the tracking state
    TRSY_SYNC = 1,     // the answer is the sync state
    TRSY_OPENING = 5,  // opening: the tracking state, then the sync state is asked
};

extern const exchange::Conversation kStatusConversation;     // 109
extern const exchange::Conversation kTrackSyncConversation;  // 111
extern const exchange::Conversation kFreqSaveConversation;   // 122
extern const exchange::Conversation kFreezeConversation;     // 145
extern const exchange::Conversation kViewSigmaConversation;  // 134
extern const exchange::Conversation kViewTauConversation;    // 135

}  // namespace commands
