// Template of the receiver configuration dialog (168). Only the hidden OK button is the
// default button, so Enter gives command 1 as the platform's default does; the step buttons
// that the run posts to itself are hidden. The history is in the fixed-pitch font so that its
// verdicts line up.
#include "resources/resource_ids.h"
#include "resources/template_table.h"

namespace resources {
namespace {

using ui::ControlKind;
using ui::ControlTemplate;

constexpr unsigned kField = ui::kReadOnly | ui::kBorder;
constexpr unsigned kListField = ui::kReadOnly | ui::kBorder | ui::kMultiLine;

constexpr ControlTemplate kReceiverConfigControls[] = {
    // Script choice. The radio buttons form one group, in selector order; the group of the
    // LEA-M8T-0-01 scripts is hidden and lies over the visible one, so the dialog keeps no
    // blank band for it.
    {-1, ControlKind::GroupBox, "LEA-M8T-0-10 (2017)", 7, 4, 214, 58, 0},
    {-1, ControlKind::GroupBox, "LEA-M8T-0-01 (No Galileo, weak BeiDou)", 7, 4, 214, 58,
     ui::kHidden},
    {1182, ControlKind::RadioButton, "Standard (GPS, Galileo, Glonass, QZSS)", 14, 15, 200, 10,
     ui::kGroupStart},
    {1183, ControlKind::RadioButton, "GPS only (LEA-6T like)", 14, 26, 200, 10, 0},
    {1184, ControlKind::RadioButton, "BeiDou oriented (GPS, Galileo, BeiDou)", 14, 37, 200, 10, 0},
    {1185, ControlKind::RadioButton, "Test", 14, 48, 200, 10, ui::kHidden},
    {1186, ControlKind::RadioButton, "Standard (GPS, Glonass, QZSS)", 14, 15, 200, 10, ui::kHidden},
    {1187, ControlKind::RadioButton, "GPS only (LEA-6T like)", 14, 26, 200, 10, ui::kHidden},
    {1189, ControlKind::RadioButton, "Beidou oriented (GPS, Beidou)", 14, 37, 200, 10, ui::kHidden},

    // Options.
    {1161, ControlKind::CheckBox, "ASCII", 232, 8, 90, 10, 0},
    {1162, ControlKind::CheckBox, "Stop on Warning", 232, 20, 90, 10, 0},
    {1163, ControlKind::CheckBox, "Stop on Error", 232, 32, 90, 10, 0},
    {1175, ControlKind::CheckBox, "Save in flash", 330, 8, 110, 10, ui::kDisabled},
    {1176, ControlKind::CheckBox, "Back to Pelta on Return", 330, 20, 110, 10, ui::kDisabled},

    // Counters and the class and id of the frames that arrive.
    {1165, ControlKind::Static, "Steps", 232, 50, 60, 9, 0},
    {1166, ControlKind::Static, "Error", 298, 50, 60, 9, 0},
    {1164, ControlKind::Static, "Warning", 364, 50, 76, 9, 0},
    {1002, ControlKind::Edit, "", 232, 62, 40, 12, ui::kBorder},
    {1003, ControlKind::Edit, "", 280, 62, 80, 12, ui::kHidden},
    {1178, ControlKind::Edit, "", 366, 62, 40, 12, ui::kHidden},

    // Version records: the script's on the left, the receiver's on the right.
    {-1, ControlKind::Static, "Expected:", 60, 80, 80, 9, 0},
    {-1, ControlKind::Static, "Device:", 252, 80, 80, 9, 0},
    {-1, ControlKind::Static, "sw Version", 7, 92, 50, 9, 0},
    {1169, ControlKind::Edit, "", 60, 90, 186, 12, kField},
    {1170, ControlKind::Edit, "", 252, 90, 189, 12, kField},
    {-1, ControlKind::Static, "hw Version", 7, 106, 50, 9, 0},
    {1171, ControlKind::Edit, "", 60, 104, 186, 12, kField},
    {1172, ControlKind::Edit, "", 252, 104, 189, 12, kField},
    {-1, ControlKind::Static, "Extension", 7, 120, 50, 9, 0},
    {1173, ControlKind::Edit, "", 60, 118, 186, 78, kListField},
    {1009, ControlKind::Edit, "", 252, 118, 189, 78, kListField},

    // History, newest line at the bottom.
    {1001, ControlKind::Edit, "", 7, 201, 434, 44, kListField | ui::kFixedFont},

    // The operator's buttons.
    {19, ControlKind::PushButton, "Test u-Blox / Start", 7, 250, 82, 14, 0},
    {17, ControlKind::PushButton, "CONTINUE", 95, 250, 56, 14, 0},
    {20, ControlKind::PushButton, "STEP", 157, 250, 46, 14, 0},
    {21, ControlKind::PushButton, "Repeat", 209, 250, 46, 14, 0},
    {18, ControlKind::PushButton, "Test Pelta", 261, 250, 56, 14, 0},
    {2, ControlKind::PushButton, "Return", 385, 250, 56, 14, 0},
    {13, ControlKind::PushButton, "Stop GNSS", 7, 268, 56, 14, ui::kDisabled},
    {14, ControlKind::PushButton, "Start GNSS", 69, 268, 56, 14, ui::kDisabled},

    // Hidden: the steps the run posts to itself and the service buttons.
    {1, ControlKind::DefaultButton, "OK", 385, 268, 56, 14, ui::kHidden},
    {4, ControlKind::PushButton, "Switch to GNSS", 131, 268, 56, 14, ui::kHidden},
    {5, ControlKind::PushButton, "Datum ?", 131, 268, 56, 14, ui::kHidden},
    {6, ControlKind::PushButton, "Switch to Pelta", 131, 268, 56, 14, ui::kHidden},
    {7, ControlKind::PushButton, "GNSS ID", 131, 268, 56, 14, ui::kHidden},
    {8, ControlKind::PushButton, "Reset CFG", 193, 268, 56, 14, ui::kHidden},
    {9, ControlKind::PushButton, "Test box", 193, 268, 56, 14, ui::kHidden},
    {10, ControlKind::PushButton, "Save CFG", 193, 268, 56, 14, ui::kHidden},
    {11, ControlKind::PushButton, "Send", 255, 268, 56, 14, ui::kHidden},
    {12, ControlKind::PushButton, "Pelta  ID", 255, 268, 56, 14, ui::kHidden},
    {16, ControlKind::PushButton, "Next CFG", 255, 268, 56, 14, ui::kHidden},
};

}  // namespace

const ui::DialogTemplate kReceiverConfig = {
    template_id::kReceiverConfig, "Configure LEA-M8T", 448, 289,
    kReceiverConfigControls,      ui::kModalFrame};

}  // namespace resources
