// Templates of the status dialogs: ST Status (109), TR SY Track and Sync (111), FS Frequency
// save mode (122), FREEZE frequency (145), VS View Sigma (134) and VT View Tau (135).
#include "resources/resource_ids.h"
#include "resources/template_table.h"

namespace resources {
namespace {

using ui::ControlKind;
using ui::ControlTemplate;

constexpr unsigned kIndicator = ui::kCentered | ui::kBorder;
constexpr unsigned kAnswerField = ui::kReadOnly | ui::kBorder;

constexpr ControlTemplate kStatusControls[] = {
    {-1, ControlKind::Static, "Show the actual ZEL working status.", 10, 10, 200, 9, 0},
    {1001, ControlKind::Edit, "", 10, 23, 260, 13, kAnswerField},
    {1002, ControlKind::Edit, "", 10, 41, 140, 13, kAnswerField},
    {2, ControlKind::DefaultButton, "Return", 220, 62, 50, 14, 0},
};

constexpr ControlTemplate kTrackSyncControls[] = {
    // First in tab order: with no field to type into, the focus starts on Return, so Enter
    // ends the dialog.
    {2, ControlKind::DefaultButton, "Return", 157, 127, 50, 14, 0},
    {-1, ControlKind::GroupBox, "Track PPSREF", 7, 5, 200, 54, 0},
    {1008, ControlKind::Static, "", 15, 19, 16, 12, kIndicator},
    {-1, ControlKind::Static, "1 : tracking state on", 37, 21, 120, 9, 0},
    {203, ControlKind::PushButton, "Refresh", 15, 37, 55, 14, 0},
    {202, ControlKind::PushButton, "Track now", 76, 37, 55, 14, 0},
    {204, ControlKind::PushButton, "Don't track", 137, 37, 55, 14, 0},
    {-1, ControlKind::GroupBox, "Sync PPSOUT to PPSREF", 7, 65, 200, 54, 0},
    {1009, ControlKind::Static, "", 15, 79, 16, 12, kIndicator},
    {-1, ControlKind::Static, "1 : sync state on", 37, 81, 120, 9, 0},
    {206, ControlKind::PushButton, "Refresh", 15, 97, 55, 14, 0},
    {205, ControlKind::PushButton, "Sync now", 76, 97, 55, 14, 0},
    {207, ControlKind::PushButton, "Don't sync", 137, 97, 55, 14, 0},
};

constexpr ControlTemplate kFreqSaveControls[] = {
    // First in tab order: with no field to type into, the focus starts on Return, so Enter
    // ends the dialog.
    {2, ControlKind::DefaultButton, "Return", 219, 95, 50, 14, 0},
    {-1, ControlKind::GroupBox, "Only in tracking. Status 2 or 3.", 7, 5, 262, 82, 0},
    {1011, ControlKind::Static, "", 15, 21, 16, 12, kIndicator},
    {1, ControlKind::PushButton, "Save average frequency in EEPROM every 24 hours.", 37, 19, 180,
     16, ui::kMultiLine},
    {202, ControlKind::PushButton, "Don't", 223, 19, 38, 16, 0},
    {203, ControlKind::PushButton, "Save average frequency in EEPROM now.", 37, 41, 180, 16,
     ui::kMultiLine},
    {205, ControlKind::PushButton, "Save actual frequency in EEPROM now.", 37, 63, 180, 16,
     ui::kMultiLine},
};

// The two phrases of the label are kept apart by a run of 39 spaces, so that the label's
// word wrap puts each on its own line.
constexpr ControlTemplate kFreezeControls[] = {
    {1001, ControlKind::Edit, "", 10, 13, 20, 13, ui::kBorder},
    // Room for three lines: where the dialog font's blanks are wide, the run of them takes a
    // line of its own between the two phrases.
    {-1, ControlKind::Static, "0: normal                                       1: frequency frozen",
     38, 11, 90, 30, ui::kMultiLine},
    {1, ControlKind::PushButton, "Read", 10, 46, 45, 14, 0},
    {202, ControlKind::PushButton, "Write", 61, 46, 45, 14, 0},
    {2, ControlKind::PushButton, "Return", 112, 46, 45, 14, 0},
    {203, ControlKind::DefaultButton, "bid", 130, 8, 24, 12, ui::kHidden},
};

constexpr ControlTemplate kViewSigmaControls[] = {
    {-1, ControlKind::Static, "Show the actual stability of PPSRef in ns.", 10, 10, 200, 9, 0},
    {-1, ControlKind::Static, "In tracking only, Status 2 or 3.", 10, 21, 200, 9, 0},
    {1001, ControlKind::Edit, "", 10, 35, 200, 13, kAnswerField},
    {2, ControlKind::DefaultButton, "Return", 160, 55, 50, 14, 0},
};

constexpr ControlTemplate kViewTauControls[] = {
    {-1, ControlKind::Static, "Show the actual time constant in second.", 10, 10, 200, 9, 0},
    {1001, ControlKind::Edit, "", 10, 24, 200, 13, kAnswerField},
    {2, ControlKind::DefaultButton, "Return", 160, 44, 50, 14, 0},
};

}  // namespace

const ui::DialogTemplate kStatus = {
    template_id::kStatus, "ST Status", 280, 84, kStatusControls, ui::kModalFrame,
};
const ui::DialogTemplate kTrackSync = {
    template_id::kTrackSync, "TR SY Track and Sync", 214, 148, kTrackSyncControls, ui::kModalFrame,
};
const ui::DialogTemplate kFreqSave = {
    template_id::kFreqSave, "FS Frequency save mode", 276, 116, kFreqSaveControls, ui::kModalFrame,
};
const ui::DialogTemplate kFreeze = {
    template_id::kFreeze, "FREEZE frequency", 167, 68, kFreezeControls, ui::kModalFrame,
};
const ui::DialogTemplate kViewSigma = {
    template_id::kViewSigma, "VS View Sigma", 220, 77, kViewSigmaControls, ui::kModalFrame,
};
const ui::DialogTemplate kViewTau = {
    template_id::kViewTau, "VT View Tau", 220, 66, kViewTauControls, ui::kModalFrame,
};

}  // namespace resources
