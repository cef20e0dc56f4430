// Template of the module parameter editor (166). The three value columns (RAM, EEPROM, FLASH)
// stand side by side; below each, its eight bit buttons with bit 0 at the bottom, and beside
// the rows the description of each bit. The bit buttons and BFlag are radio buttons that the
// editor toggles itself, so each is a group of its own: no click changes another.
#include "resources/resource_ids.h"
#include "resources/template_table.h"

namespace resources {
namespace {

using ui::ControlKind;
using ui::ControlTemplate;

// Lays out the parameter editor as one table: the parameter choice on top, the three value fields
// below it, then the grid of bits with their descriptions, and a text line at the bottom. The
// style constants here decide what the operator can change. RAM and EEPROM values and bits accept
// input, while the FLASH column is read-only throughout, its field by kReadOnlyField and its bits
// by kDisplayOnlyBit.
constexpr unsigned kReadOnlyField = ui::kReadOnly | ui::kBorder;
// Used for the RAM and EEPROM bits and for BFlag. A button without the group flag would join the
// group of the radio button before it.
constexpr unsigned kProgramToggled = ui::kGroupStart;
// The group flag is needed even on a disabled button: without it a FLASH bit would belong to the
// group of the EEPROM bit listed just before it.
constexpr unsigned kDisplayOnlyBit = ui::kGroupStart | ui::kDisabled;

// Ids in the grid can be computed from the bit number n: RAM 1097 + n, EEPROM 1105 + n, FLASH 1113
// + n and the description 1147 + n. The buttons stand at y = 186 - 12n, so bit 3 has ids 1100,
// 1108, 1116 and 1150 at y = 150. The three button ranges join without a gap and BFlag follows at
// 1121, so a range test for bits has to end at 1120. The rows are listed from bit 7 down, each
// from left to right. Enter goes to the hidden default button 1143, not to Write or Store.
constexpr ControlTemplate kModuleAdjustControls[] = {
    {-1, ControlKind::Static, "Param.Nb:", 7, 10, 38, 9, 0},
    {1095, ControlKind::Edit, "", 47, 6, 26, 16, ui::kBorder | ui::kLargeFixedFont},
    {1038, ControlKind::PushButton, "+", 77, 7, 16, 14, 0},
    {1039, ControlKind::PushButton, "-", 95, 7, 16, 14, 0},
    {3, ControlKind::PushButton, "Refresh", 115, 7, 44, 14, 0},
    {1143, ControlKind::DefaultButton, "z", 162, 9, 10, 10, ui::kHidden},
    {-1, ControlKind::Static, "Data Type:", 176, 10, 42, 9, 0},
    {1122, ControlKind::Edit, "", 220, 7, 80, 13, kReadOnlyField},
    {1121, ControlKind::RadioButton, "BFlag", 306, 8, 36, 12, kProgramToggled},
    {7, ControlKind::PushButton, "StoBF", 346, 7, 46, 14, 0},
    {-1, ControlKind::Static, "Parameter description:", 7, 30, 90, 9, 0},
    {1096, ControlKind::Edit, "", 7, 40, 385, 13, kReadOnlyField},
    {-1, ControlKind::Static, "Value in:", 7, 72, 36, 9, 0},
    {1137, ControlKind::Static, "RAM", 46, 60, 84, 9, 0},
    {1138, ControlKind::Static, "EEPROM", 134, 60, 84, 9, 0},
    {1139, ControlKind::Static, "FLASH", 222, 60, 84, 9, 0},
    {1091, ControlKind::Edit, "", 46, 70, 84, 13, ui::kBorder},
    {1092, ControlKind::Edit, "", 134, 70, 84, 13, ui::kBorder},
    {1093, ControlKind::Edit, "", 222, 70, 84, 13, kReadOnlyField},
    {5, ControlKind::PushButton, "Write", 312, 70, 38, 14, 0},
    {6, ControlKind::PushButton, "Store", 354, 70, 38, 14, 0},
    {1146, ControlKind::GroupBox, "Bit description:", 7, 90, 385, 116, 0},
    {1104, ControlKind::RadioButton, "7", 46, 102, 22, 10, kProgramToggled},
    {1112, ControlKind::RadioButton, "7", 134, 102, 22, 10, kProgramToggled},
    {1120, ControlKind::RadioButton, "7", 222, 102, 22, 10, kDisplayOnlyBit},
    {1154, ControlKind::Edit, "", 252, 101, 134, 11, kReadOnlyField},
    {1103, ControlKind::RadioButton, "6", 46, 114, 22, 10, kProgramToggled},
    {1111, ControlKind::RadioButton, "6", 134, 114, 22, 10, kProgramToggled},
    {1119, ControlKind::RadioButton, "6", 222, 114, 22, 10, kDisplayOnlyBit},
    {1153, ControlKind::Edit, "", 252, 113, 134, 11, kReadOnlyField},
    {1102, ControlKind::RadioButton, "5", 46, 126, 22, 10, kProgramToggled},
    {1110, ControlKind::RadioButton, "5", 134, 126, 22, 10, kProgramToggled},
    {1118, ControlKind::RadioButton, "5", 222, 126, 22, 10, kDisplayOnlyBit},
    {1152, ControlKind::Edit, "", 252, 125, 134, 11, kReadOnlyField},
    {1101, ControlKind::RadioButton, "4", 46, 138, 22, 10, kProgramToggled},
    {1109, ControlKind::RadioButton, "4", 134, 138, 22, 10, kProgramToggled},
    {1117, ControlKind::RadioButton, "4", 222, 138, 22, 10, kDisplayOnlyBit},
    {1151, ControlKind::Edit, "", 252, 137, 134, 11, kReadOnlyField},
    {1100, ControlKind::RadioButton, "3", 46, 150, 22, 10, kProgramToggled},
    {1108, ControlKind::RadioButton, "3", 134, 150, 22, 10, kProgramToggled},
    {1116, ControlKind::RadioButton, "3", 222, 150, 22, 10, kDisplayOnlyBit},
    {1150, ControlKind::Edit, "", 252, 149, 134, 11, kReadOnlyField},
    {1099, ControlKind::RadioButton, "2", 46, 162, 22, 10, kProgramToggled},
    {1107, ControlKind::RadioButton, "2", 134, 162, 22, 10, kProgramToggled},
    {1115, ControlKind::RadioButton, "2", 222, 162, 22, 10, kDisplayOnlyBit},
    {1149, ControlKind::Edit, "", 252, 161, 134, 11, kReadOnlyField},
    {1098, ControlKind::RadioButton, "1", 46, 174, 22, 10, kProgramToggled},
    {1106, ControlKind::RadioButton, "1", 134, 174, 22, 10, kProgramToggled},
    {1114, ControlKind::RadioButton, "1", 222, 174, 22, 10, kDisplayOnlyBit},
    {1148, ControlKind::Edit, "", 252, 173, 134, 11, kReadOnlyField},
    {1097, ControlKind::RadioButton, "0", 46, 186, 22, 10, kProgramToggled},
    {1105, ControlKind::RadioButton, "0", 134, 186, 22, 10, kProgramToggled},
    {1113, ControlKind::RadioButton, "0", 222, 186, 22, 10, kDisplayOnlyBit},
    {1147, ControlKind::Edit, "", 252, 185, 134, 11, kReadOnlyField},
    {1140, ControlKind::Static, "-", 7, 216, 300, 9, 0},
    {2, ControlKind::PushButton, "Return", 342, 213, 50, 14, 0},
};

}  // namespace

// The size leaves a margin of 7 units: the rightmost controls end at 392 of 399 and the Return
// button at 227 of 234. A control added below that row needs a larger height here.
const ui::DialogTemplate kModuleAdjust = {
    template_id::kModuleAdjust, "MAvxx..Module Adjust", 399, 234,
    kModuleAdjustControls,      ui::kModalFrame};

}  // namespace resources
