// Template of the beating setup (114): fourteen beating buttons in two columns, "0:" to "7:"
// on the left and "8:" to "Z:" on the right, each with its indicator to its left; below them
// the line last received, the count of lines the record file did not take, and the buttons.
#include "resources/resource_ids.h"
#include "resources/template_table.h"

namespace resources {
namespace {

using ui::ControlKind;
using ui::ControlTemplate;

constexpr unsigned kIndicator = ui::kCentered | ui::kBorder;

// Rows of the two columns.
constexpr int kRow0 = 8;
constexpr int kRowStep = 17;
constexpr int Row(int n) { return kRow0 + n * kRowStep; }
constexpr int kLeftIndicator = 7;
constexpr int kLeftButton = 27;
constexpr int kRightIndicator = 191;
constexpr int kRightButton = 211;
constexpr int kButtonWidth = 156;

constexpr ControlTemplate kBeatingControls[] = {
    // First in tab order: with no field to type into, the focus starts on Return, so Enter
    // ends the dialog.
    {2, ControlKind::DefaultButton, "Return", 311, 180, 56, 14, 0},
    {1010, ControlKind::Static, "", kLeftIndicator, Row(0) + 1, 16, 12, kIndicator},
    {1148, ControlKind::PushButton, "0: Stop to beat", kLeftButton, Row(0), kButtonWidth, 14, 0},
    {1011, ControlKind::Static, "", kLeftIndicator, Row(1) + 1, 16, 12, kIndicator},
    {201, ControlKind::PushButton, "1: PPSOUT vs PPSREF", kLeftButton, Row(1), kButtonWidth, 14, 0},
    {1012, ControlKind::Static, "", kLeftIndicator, Row(2) + 1, 16, 12, kIndicator},
    {202, ControlKind::PushButton, "2: Phase comparator", kLeftButton, Row(2), kButtonWidth, 14, 0},
    {1013, ControlKind::Static, "", kLeftIndicator, Row(3) + 1, 16, 12, kIndicator},
    {203, ControlKind::PushButton, "3: PPSOUT vs PPSREF + Phase comp.", kLeftButton, Row(3),
     kButtonWidth, 14, 0},
    {1014, ControlKind::Static, "", kLeftIndicator, Row(4) + 1, 16, 12, kIndicator},
    {204, ControlKind::PushButton, "4: Time of Day", kLeftButton, Row(4), kButtonWidth, 14, 0},
    {1015, ControlKind::Static, "", kLeftIndicator, Row(5) + 1, 16, 12, kIndicator},
    {205, ControlKind::PushButton, "5: General Status", kLeftButton, Row(5), kButtonWidth, 14, 0},
    {1016, ControlKind::Static, "", kLeftIndicator, Row(6) + 1, 16, 12, kIndicator},
    {206, ControlKind::PushButton, "6: <CR><LF>", kLeftButton, Row(6), kButtonWidth, 14, 0},
    {1017, ControlKind::Static, "", kLeftIndicator, Row(7) + 1, 16, 12, kIndicator},
    {207, ControlKind::PushButton, "7: Date, Time, Status", kLeftButton, Row(7), kButtonWidth, 14,
     0},

    {12, ControlKind::Static, "", kRightIndicator, Row(0) + 1, 16, 12, kIndicator},
    {208, ControlKind::PushButton, "8: PPSREF tagging", kRightButton, Row(0), kButtonWidth, 14, 0},
    {1022, ControlKind::Static, "", kRightIndicator, Row(1) + 1, 16, 12, kIndicator},
    {213, ControlKind::PushButton, "9: GPS message tagging", kRightButton, Row(1), kButtonWidth, 14,
     0},
    {1018, ControlKind::Static, "", kRightIndicator, Row(2) + 1, 16, 12, kIndicator},
    {209, ControlKind::PushButton, "A: NMEA, Time, PPSREF", kRightButton, Row(2), kButtonWidth, 14,
     0},
    {1019, ControlKind::Static, "", kRightIndicator, Row(3) + 1, 16, 12, kIndicator},
    {210, ControlKind::PushButton, "B: NMEA, frequencies, loop parameters", kRightButton, Row(3),
     kButtonWidth, 14, 0},
    {1023, ControlKind::Static, "", kRightIndicator, Row(4) + 1, 16, 12, kIndicator},
    {3, ControlKind::PushButton, "R: NMEA, GPRMC", kRightButton, Row(4), kButtonWidth, 14, 0},
    {13, ControlKind::Static, "", kRightIndicator, Row(5) + 1, 16, 12, kIndicator},
    {211, ControlKind::PushButton, "Z: NMEA, GPZDA", kRightButton, Row(5), kButtonWidth, 14, 0},

    {1001, ControlKind::Edit, "", 7, 148, 360, 13, ui::kReadOnly | ui::kBorder},
    {1024, ControlKind::Static, "", 7, 165, 250, 9, 0},
    {219, ControlKind::PushButton, "Record", 7, 180, 60, 14, 0},
    {218, ControlKind::PushButton, "Return, let beat", 233, 181, 70, 12, 0},
};

}  // namespace

const ui::DialogTemplate kBeating = {template_id::kBeating, "BTx Beating Setup", 374, 201,
                                     kBeatingControls,      ui::kModalFrame};

}  // namespace resources
