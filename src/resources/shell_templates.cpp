// Templates of the application shell: the main panel (102), the Serial Port dialog (123), the
// About box (127) and the Terminal (169).
#include "resources/resource_ids.h"
#include "resources/template_table.h"

namespace resources {
namespace {

using ui::ControlKind;
using ui::ControlTemplate;

// Control numbers hold within one template only: here 1 opens the port and 202 closes it, while in
// the Serial Port dialog 1 closes and 202 opens, so a handler cannot be shared by number. The
// fields shown are read-only, and the two port buttons and field 1034 are hidden.
constexpr ControlTemplate kMainPanelControls[] = {
    {1000, ControlKind::DefaultButton, "Refresh", 141, 47, 50, 14, 0},
    {-1, ControlKind::Static, "Identification:", 7, 16, 52, 9, 0},
    {1042, ControlKind::Edit, "", 61, 14, 130, 13, ui::kReadOnly | ui::kBorder},
    {-1, ControlKind::Static, "Serial number:", 7, 33, 52, 9, 0},
    {1043, ControlKind::Edit, "", 61, 31, 36, 13, ui::kReadOnly | ui::kBorder},
    {-1, ControlKind::Static, "Status:", 7, 50, 42, 9, 0},
    {1044, ControlKind::Edit, "", 61, 48, 16, 13, ui::kReadOnly | ui::kBorder},
    {1034, ControlKind::Edit, "", 150, 74, 68, 13, ui::kReadOnly | ui::kHidden},
    {1, ControlKind::PushButton, "OpenComm", 7, 73, 41, 14, ui::kHidden},
    {202, ControlKind::PushButton, "CloseComm", 53, 73, 41, 14, ui::kHidden},
};

// Return is the default button, so Enter leaves the dialog and neither opens nor closes a port.
// The list's height of 80 from y 10 runs past the dialog's 58.
constexpr ControlTemplate kSerialPortControls[] = {
    {-1, ControlKind::Static, "Port number:", 10, 12, 50, 9, 0},
    // Wide enough for a /dev/serial/by-id path; the list keeps the order it is given in (the
    // by-id names first).
    {1012, ControlKind::ComboBox, "", 62, 10, 270, 80, 0},
    {1, ControlKind::PushButton, "Close Port", 10, 34, 50, 14, 0},
    {202, ControlKind::PushButton, "Open Port", 66, 34, 50, 14, 0},
    {2, ControlKind::DefaultButton, "Return", 122, 34, 50, 14, 0},
};

// Only the controls that code has to reach carry a number of their own; the fixed texts and the
// icon have -1. The version line needs its 1045 because its text is set at run time.
constexpr ControlTemplate kAboutControls[] = {
    {-1, ControlKind::Icon, "", 10, 10, 21, 20, 0},
    {-1, ControlKind::Static, "Halvorn Manager for Firmware Update", 40, 10, 150, 9, 0},
    {-1, ControlKind::Static, "Firmware: 2017-06-19", 40, 22, 150, 9, 0},
    {-1, ControlKind::Static, "LEA-M8T-0-10  2018-03-16", 40, 34, 150, 9, 0},
    // The program's version and commit, filled in when the box opens.
    {1045, ControlKind::Static, "", 40, 46, 180, 9, 0},
    {1, ControlKind::DefaultButton, "OK", 92, 62, 50, 14, 0},
};

// Field 1003 is the only one that takes typing, and Send is the default button, so Enter sends
// from there. Number 1044 is a hidden text here but the status field in the main panel.
constexpr ControlTemplate kTerminalControls[] = {
    {1, ControlKind::DefaultButton, "Send", 68, 25, 50, 14, 0},
    {1003, ControlKind::Edit, "", 68, 56, 176, 13, ui::kFixedFont | ui::kBorder},
    {-1, ControlKind::Static, "Sended:", 250, 12, 70, 10, 0},
    // Wide enough for a whole 46-character command in the fixed-pitch font.
    {1002, ControlKind::Edit, "", 250, 22, 190, 48,
     ui::kMultiLine | ui::kReadOnly | ui::kFixedFont | ui::kBorder},
    {-1, ControlKind::Static, "Received:", 7, 82, 70, 10, 0},
    {1001, ControlKind::Edit, "", 7, 93, 433, 47,
     ui::kMultiLine | ui::kReadOnly | ui::kFixedFont | ui::kBorder},
    {2, ControlKind::PushButton, "Return", 390, 150, 50, 14, 0},
    {201, ControlKind::PushButton, "bid", 159, 145, 26, 15, ui::kHidden},
    {1140, ControlKind::Static, "Static", 7, 144, 85, 10, ui::kHidden},
    {1044, ControlKind::Static, "Static", 7, 155, 85, 10, ui::kHidden},
};

}  // namespace

// The one template here that is a child panel, hence no title. The visible controls end at y 61;
// the rest of the 95 holds only hidden ones.
const ui::DialogTemplate kMainPanel = {template_id::kMainPanel, "", 344, 95, kMainPanelControls,
                                       ui::kChildPanel};
// The width follows the port list: 62 + 270, plus a margin of 10, gives 342. Widening the list
// means widening this too.
const ui::DialogTemplate kSerialPort = {template_id::kSerialPort, "Serial Port Dialog", 342, 58,
                                        kSerialPortControls,      ui::kModalFrame};
const ui::DialogTemplate kAboutBox = {template_id::kAboutBox, "About",        230, 84,
                                      kAboutControls,         ui::kModalFrame};
// Sized from the right and bottom edges: 440 + 7 = 447, and Return's 150 + 14 + 7 = 171.
const ui::DialogTemplate kTerminal = {template_id::kTerminal, "Terminal",     447, 171,
                                      kTerminalControls,      ui::kModalFrame};

}  // namespace resources
