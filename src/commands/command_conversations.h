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

// ---- Pulse and tracking settings: DE PW, TW AW, TC, CO, PP ---------------------------------

// The exchange state of the two-value dialogs (DE PW, TW AW): which field the next accepted
// answer goes to. The clock answers one query at a time, so the opening reads the second
// value, then asks for the first.
enum PairCode : int {
    PAIR_TO_FIRST = 0,           // 1001
    PAIR_TO_SECOND = 1,          // 1006
    PAIR_OPENING_TO_FIRST = 4,   // 1001, then the opening is over
    PAIR_OPENING_TO_SECOND = 5,  // 1006, then the first value is queried
};

extern const exchange::Conversation kDelayWidthConversation;        // 112
extern const exchange::Conversation kTrackAlarmWindowConversation;  // 119
extern const exchange::Conversation kTimeConstantConversation;      // 118
extern const exchange::Conversation kComparatorOffsetConversation;  // 131
extern const exchange::Conversation kPulseRateConversation;         // 167

// ---- Time of day and date: TD, DT --------------------------------------------------------------

extern const exchange::Conversation kTimeOfDayConversation;  // 113
extern const exchange::Conversation kDateConversation;       // 130

// ---- Beating output setup and record: BTx ---------------------------------------------------

extern const exchange::Conversation kBeatingConversation;  // 114

// ---- Frequency settings: T, FC ------------------------------------------------------------------

// The exchange state of the DDS dialog: which byte of the tuning word's read is awaited.
enum DdsCode : int {
    DDS_IDLE = 0,
    DDS_FOURTH_BYTE = 1,
    DDS_THIRD_BYTE = 2,
    DDS_SECOND_BYTE = 3,
    DDS_FIRST_BYTE = 4,  // the read has begun
};

extern const exchange::Conversation kDdsFrequencyConversation;    // 108
extern const exchange::Conversation kFreqCorrectionConversation;  // 115

}  // namespace commands
