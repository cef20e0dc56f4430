// Menu 101: the popups "File", "Command" and "Timing+Tracking", then four commands on the
// menu bar itself. Grayed items are shown disabled and nothing enables them.
#include "resources/resource_ids.h"
#include "ui/templates.h"

namespace ui {
namespace {

namespace menu_id = resources::menu_id;

// Keeps the menu as two tables, popups and items, which kMenu joins and main_menu hands out. An
// item's last field is the index of its popup in kPopups, or -1 for a command on the bar itself.
// The popups' order therefore matters: one inserted at the front would move the items of every
// existing popup.
constexpr MenuPopup kPopups[] = {{"File"}, {"Command"}, {"Timing+Tracking"}};

// The third field is true for a grayed item. "MW" with 1 is a grayed entry under "Command".
constexpr MenuItem kItems[] = {
    {menu_id::kExit, "Exit", false, 0},
    {menu_id::kRxx, "Rxx", false, 1},
    {menu_id::kLxx, "Lxx", false, 1},
    {menu_id::kM, "M", false, 1},
    {menu_id::kMW, "MW", true, 1},
    {menu_id::kTerminal, "Terminal", false, 1},
    {menu_id::kCxxxx, "Cxxxx", true, 1},
    {menu_id::kTxxxxxxxx, "Txxxxxxxx", true, 1},
    {menu_id::kID, "ID", true, 2},
    {menu_id::kSN, "SN", true, 2},
    {menu_id::kST, "ST", false, 2},
    {menu_id::kTRx, "TRx", false, 2},
    {menu_id::kSYx, "SYx", false, 2},
    {menu_id::kDE, "DEddddddddd", false, 2},
    {menu_id::kPW, "PWddddddddd", false, 2},
    {menu_id::kTD, "TD", false, 2},
    {menu_id::kDT, "DT", false, 2},
    {menu_id::kBTx, "BTx", false, 2},
    {menu_id::kFC, "FCsddddd", false, 2},
    {menu_id::kFSx, "FSx", false, 2},
    {menu_id::kTW, "TWddd", false, 2},
    {menu_id::kAW, "AWddd", false, 2},
    {menu_id::kTC, "TCdddddd", false, 2},
    {menu_id::kMA, "MAvxx..", false, 2},
    {menu_id::kCO, "COsddd", false, 2},
    {menu_id::kPP, "PPdddeee", false, 2},
    {menu_id::kVS, " VS", false, 2},
    {menu_id::kVT, " VT", false, 2},
    {menu_id::kFREEZE, "FREEZEx", false, 2},
    {menu_id::kRESET, "RESET", false, 2},
    {menu_id::kSerialPort, "Serial Port", false, -1},
    {menu_id::kUpdate, "Update", false, -1},
    {menu_id::kConfigureReceiver, "Configure LEA-M8T", false, -1},
    {menu_id::kAbout, "About", false, -1},
};

constexpr MenuTemplate kMenu = {kPopups, kItems};

}  // namespace

// The reference is to a constant that lives as long as the program, so callers may keep it and
// must not free it.
const MenuTemplate& main_menu() { return kMenu; }

}  // namespace ui
