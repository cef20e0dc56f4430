// Templates of the memory dialogs: Rxx Lxx Commands (105) and M Command (107), the monitor
// with its eight value rows and the recording controls beside them, and the monitor's plot
// window (170) with its span choice, its "Full range" box and the canvas of the eight lanes.
#include "resources/resource_ids.h"
#include "resources/template_table.h"

namespace resources {
namespace {

using ui::ControlKind;
using ui::ControlTemplate;

// Describes three dialogs as constant tables, each bound to its template id, caption and size by a
// DialogTemplate at the end. A control row gives the id, kind, first text, position, size and
// style flags. Ids count only within their own dialog: 1001 is the position field in one table and
// the first value row in another. Fixed texts carry -1, except the monitor's 1152, which has an id
// because its text changes.
constexpr unsigned kAnswerField = ui::kReadOnly | ui::kBorder;

// The position is the only field open to typing and starts as "00"; both answers are read-only.
// The "$" signs are separate texts, so the fields hold the digits without a prefix. The default
// button is the hidden 202 and not Read, so Enter arrives as command 202 and has to be handled
// apart from command 1.
constexpr ControlTemplate kMemoryReadControls[] = {
    {-1, ControlKind::Static, "Read ZEL working memory.", 10, 8, 150, 9, 0},
    {-1, ControlKind::Static, "Position:", 10, 27, 40, 9, 0},
    {-1, ControlKind::Static, "$", 54, 27, 6, 9, 0},
    {1001, ControlKind::Edit, "00", 62, 25, 24, 13, ui::kBorder},
    {-1, ControlKind::Static, "RAM:", 10, 47, 40, 9, 0},
    {-1, ControlKind::Static, "$", 54, 47, 6, 9, 0},
    {1002, ControlKind::Edit, "", 62, 45, 48, 13, kAnswerField},
    {-1, ControlKind::Static, "EEPROM:", 10, 67, 40, 9, 0},
    {-1, ControlKind::Static, "$", 54, 67, 6, 9, 0},
    {1003, ControlKind::Edit, "", 62, 65, 48, 13, kAnswerField},
    {1, ControlKind::PushButton, "Read", 124, 24, 50, 14, 0},
    {2, ControlKind::PushButton, "Return", 124, 64, 50, 14, 0},
    {202, ControlKind::DefaultButton, "bid", 124, 44, 24, 12, ui::kHidden},
};

// The value rows follow a fixed step: counting n from 0, the field has id 1001 + n and stands at y
// = 24 + 16n, its label 2 units lower. Row 7 is thus 1008 at 136. A ninth row would put its label
// at 154, on top of text 1152. Interval, preset to "1", is the only field that accepts typing.
constexpr ControlTemplate kMonitorControls[] = {
    {-1, ControlKind::Static, "Monitor the internal parameters + Record", 10, 8, 200, 9, 0},
    // One row per value of the monitor answer, in the answer's order: label, "$", value.
    {-1, ControlKind::Static, "Frequency adj. voltage on Pin 6", 10, 26, 118, 9, 0},
    {-1, ControlKind::Static, "$", 130, 26, 6, 9, 0},
    {1001, ControlKind::Edit, "", 138, 24, 24, 13, kAnswerField},
    {-1, ControlKind::Static, "PCB temperature", 10, 42, 118, 9, 0},
    {-1, ControlKind::Static, "$", 130, 42, 6, 9, 0},
    {1002, ControlKind::Edit, "", 138, 40, 24, 13, kAnswerField},
    {-1, ControlKind::Static, "Peak voltage of the Rb signal", 10, 58, 118, 9, 0},
    {-1, ControlKind::Static, "$", 130, 58, 6, 9, 0},
    {1003, ControlKind::Edit, "", 138, 56, 24, 13, kAnswerField},
    {-1, ControlKind::Static, "DC voltage of the photocell", 10, 74, 118, 9, 0},
    {-1, ControlKind::Static, "$", 130, 74, 6, 9, 0},
    {1004, ControlKind::Edit, "", 138, 72, 24, 13, kAnswerField},
    {-1, ControlKind::Static, "Varactor control voltage", 10, 90, 118, 9, 0},
    {-1, ControlKind::Static, "$", 130, 90, 6, 9, 0},
    {1005, ControlKind::Edit, "", 138, 88, 24, 13, kAnswerField},
    {-1, ControlKind::Static, "Rb lamp heating current", 10, 106, 118, 9, 0},
    {-1, ControlKind::Static, "$", 130, 106, 6, 9, 0},
    {1006, ControlKind::Edit, "", 138, 104, 24, 13, kAnswerField},
    {-1, ControlKind::Static, "Rb cell heating current", 10, 122, 118, 9, 0},
    {-1, ControlKind::Static, "$", 130, 122, 6, 9, 0},
    {1007, ControlKind::Edit, "", 138, 120, 24, 13, kAnswerField},
    {-1, ControlKind::Static, "Reserved", 10, 138, 118, 9, 0},
    {-1, ControlKind::Static, "$", 130, 138, 6, 9, 0},
    {1008, ControlKind::Edit, "", 138, 136, 24, 13, kAnswerField},
    {1, ControlKind::PushButton, "Read", 176, 23, 54, 14, 0},
    {-1, ControlKind::Static, "Count", 176, 48, 50, 9, 0},
    {1150, ControlKind::Edit, "", 176, 58, 54, 13, kAnswerField},
    {-1, ControlKind::Static, "Interval", 176, 78, 50, 9, 0},
    {1151, ControlKind::Edit, "1", 176, 88, 54, 13, ui::kBorder},
    // Enter starts or stops the recording.
    {3, ControlKind::DefaultButton, "Record", 176, 108, 54, 14, 0},
    // Opens the plot window of the eight quantities.
    {1160, ControlKind::PushButton, "Plot", 176, 127, 54, 14, 0},
    {2, ControlKind::PushButton, "Return", 176, 146, 54, 14, 0},
    // Empty until a record line could not be written to the file.
    {1152, ControlKind::Static, "", 10, 154, 160, 9, 0},
};

constexpr ControlTemplate kMonitorPlotControls[] = {
    {-1, ControlKind::Static, "Time span:", 8, 8, 40, 9, 0},
    {1201, ControlKind::RadioButton, "10 minutes", 50, 7, 52, 10, ui::kGroupStart},
    {1202, ControlKind::RadioButton, "1 hour", 104, 7, 40, 10, 0},
    {1203, ControlKind::RadioButton, "Everything", 146, 7, 56, 10, 0},
    // Unticked, each lane is scaled to the values it shows; ticked, from 0 to 255.
    {1204, ControlKind::CheckBox, "Full range", 214, 7, 60, 10, 0},
    {2, ControlKind::PushButton, "Close", 366, 5, 48, 14, 0},
    {1200, ControlKind::Canvas, "", 6, 24, 408, 290, 0},
};

}  // namespace

const ui::DialogTemplate kMonitorPlot = {
    template_id::kMonitorPlot, "M Command Plot", 420, 320, kMonitorPlotControls, ui::kModalFrame,
};
const ui::DialogTemplate kMemoryRead = {
    template_id::kMemoryRead, "Rxx Lxx Commands", 184, 88, kMemoryReadControls, ui::kModalFrame,
};
const ui::DialogTemplate kMonitor = {
    template_id::kMonitor, "M Command", 240, 168, kMonitorControls, ui::kModalFrame,
};

}  // namespace resources
