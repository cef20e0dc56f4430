// Templates of the pulse and tracking settings: DE PW delay and width (112), TW AW tracking
// and alarm windows (119), TC time constant (118), CO comparator offset (131) and PP pulse
// rate (167). Each entry field is followed by its unit; the hidden default button takes Enter.
#include "resources/resource_ids.h"
#include "resources/template_table.h"

namespace resources {
namespace {

using ui::ControlKind;
using ui::ControlTemplate;

// Pure data: five file-local control tables, each handed to a DialogTemplate further down that
// find_template returns by its number. A row gives id, kind, text, x, y, width, height and flags;
// rows with id -1 are labels and frames. Control ids count only within their own dialog: 202 is
// Write in one table, Load in another and the hidden button in a third, so code that handles them
// must know which dialog it serves.
constexpr unsigned kEntry = ui::kBorder;

// Two groups of one layout, the second 44 units lower (entries at 20 and 64, buttons at 19 and
// 63). Field 1001 sits with buttons 202 and 1, field 1006 with 205 and 204. Frames and Return both
// end at 233 (7 + 226, 181 + 52), which leaves 7 of the dialog's 240.
constexpr ControlTemplate kDelayWidthControls[] = {
    {-1, ControlKind::GroupBox, "PPSOUT Delay vs PPSINT", 7, 5, 226, 38, 0},
    {1001, ControlKind::Edit, "", 15, 20, 64, 13, kEntry},
    {-1, ControlKind::Static, "ns", 83, 22, 14, 9, 0},
    {202, ControlKind::PushButton, "Write", 113, 19, 52, 14, 0},
    {1, ControlKind::PushButton, "Read", 171, 19, 52, 14, 0},
    {-1, ControlKind::GroupBox, "PPSOUT Width", 7, 49, 226, 38, 0},
    {1006, ControlKind::Edit, "", 15, 64, 64, 13, kEntry},
    {-1, ControlKind::Static, "ns", 83, 66, 14, 9, 0},
    {205, ControlKind::PushButton, "Store", 113, 63, 52, 14, 0},
    {204, ControlKind::PushButton, "Load", 171, 63, 52, 14, 0},
    {2, ControlKind::PushButton, "Return", 181, 95, 52, 14, 0},
    {207, ControlKind::DefaultButton, "bid", 7, 95, 24, 14, ui::kHidden},
};

// The ids have the same places and roles as in kDelayWidthControls; only the captions, the units
// and the widths differ.
constexpr ControlTemplate kTrackAlarmWindowControls[] = {
    {-1, ControlKind::GroupBox, "Tracking max error", 7, 5, 200, 38, 0},
    {1001, ControlKind::Edit, "", 15, 20, 40, 13, kEntry},
    {-1, ControlKind::Static, "us", 59, 22, 14, 9, 0},
    {202, ControlKind::PushButton, "Store", 87, 19, 52, 14, 0},
    {1, ControlKind::PushButton, "Load", 145, 19, 52, 14, 0},
    {-1, ControlKind::GroupBox, "Alarm window", 7, 49, 200, 38, 0},
    {1006, ControlKind::Edit, "", 15, 64, 40, 13, kEntry},
    {-1, ControlKind::Static, "us", 59, 66, 14, 9, 0},
    {205, ControlKind::PushButton, "Store", 87, 63, 52, 14, 0},
    {204, ControlKind::PushButton, "Load", 145, 63, 52, 14, 0},
    {2, ControlKind::PushButton, "Return", 155, 95, 52, 14, 0},
    {207, ControlKind::DefaultButton, "bid", 7, 95, 24, 14, ui::kHidden},
};

// Button 1 is Store and 202 is Load here, the reverse of the two tables above, so a handler cannot
// be carried over by id alone.
constexpr ControlTemplate kTimeConstantControls[] = {
    {1001, ControlKind::Edit, "", 10, 12, 50, 13, kEntry},
    {-1, ControlKind::Static, "seconds", 64, 14, 40, 9, 0},
    {-1, ControlKind::Static, "( 000000  means adaptative Time constant )", 10, 32, 180, 9, 0},
    {1, ControlKind::PushButton, "Store", 10, 50, 52, 14, 0},
    {202, ControlKind::PushButton, "Load", 68, 50, 52, 14, 0},
    {2, ControlKind::PushButton, "Return", 138, 50, 52, 14, 0},
    {203, ControlKind::DefaultButton, "bid", 110, 10, 24, 14, ui::kHidden},
};

// Here 202 stores and 1 reads again, unlike in kTimeConstantControls.
constexpr ControlTemplate kComparatorOffsetControls[] = {
    {1001, ControlKind::Edit, "", 10, 12, 40, 13, kEntry},
    {-1, ControlKind::Static, "Steps", 54, 14, 30, 9, 0},
    {202, ControlKind::PushButton, "Store", 10, 34, 52, 14, 0},
    {1, ControlKind::PushButton, "Read", 68, 34, 52, 14, 0},
    {2, ControlKind::PushButton, "Return", 138, 34, 52, 14, 0},
    {204, ControlKind::DefaultButton, "Bid", 110, 10, 24, 14, ui::kHidden},
};

// One Store and one Load serve both fields, 1149 for the interval and 1001 for the offset. The
// limits in the labels are plain text, so a change of the accepted range has to be made here too.
constexpr ControlTemplate kPulseRateControls[] = {
    {-1, ControlKind::Static, "1 pulse every", 10, 14, 52, 9, 0},
    {1149, ControlKind::Edit, "", 66, 12, 30, 13, kEntry},
    {-1, ControlKind::Static, "second (1 to 255)", 100, 14, 80, 9, 0},
    {1001, ControlKind::Edit, "", 66, 31, 30, 13, kEntry},
    {-1, ControlKind::Static, "offset since GPS epoch (0 to 255)", 100, 33, 140, 9, 0},
    {201, ControlKind::PushButton, "Store", 10, 54, 52, 14, 0},
    {1148, ControlKind::PushButton, "Load", 68, 54, 52, 14, 0},
    {2, ControlKind::PushButton, "Return", 188, 54, 52, 14, 0},
    {202, ControlKind::DefaultButton, "bid", 130, 54, 24, 14, ui::kHidden},
};

}  // namespace

// The extern declaration in template_table.h gives this const external linkage; without that
// include it would be local to this file and find_template's list would not link.
const ui::DialogTemplate kDelayWidth = {
    template_id::kDelayWidth, "DE PW PPSOUT Delay and Width", 240, 116, kDelayWidthControls,
    ui::kModalFrame};
const ui::DialogTemplate kTrackAlarmWindow = {template_id::kTrackAlarmWindow,
                                              "TW AWTracking and Alarm Window",
                                              214,
                                              116,
                                              kTrackAlarmWindowControls,
                                              ui::kModalFrame};
const ui::DialogTemplate kTimeConstant = {template_id::kTimeConstant,
                                          "TC Tracking loop time constant",
                                          200,
                                          72,
                                          kTimeConstantControls,
                                          ui::kModalFrame};
const ui::DialogTemplate kComparatorOffset = {template_id::kComparatorOffset,
                                              "CO Fine phase comparator offset",
                                              200,
                                              56,
                                              kComparatorOffsetControls,
                                              ui::kModalFrame};
// The button row ends at 54 + 14 = 68 and Return at 188 + 52 = 240, so 250 by 76 leaves margins of
// 10 and 8.
const ui::DialogTemplate kPulseRate = {
    template_id::kPulseRate, "PP Pulse per ddd second", 250, 76, kPulseRateControls,
    ui::kModalFrame};

}  // namespace resources
