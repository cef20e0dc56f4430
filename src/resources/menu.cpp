// Menu 101: the popups "File", "Command" and "Timing+Tracking", then four commands on the
// menu bar itself. Grayed items are shown disabled and nothing enables them. Every entry has a
// mnemonic letter of its text; the menu bar's are all different, and so are those of File and
// Command. Timing+Tracking has 22 items and only 19 different letters in their texts, so three
// pairs share one (C: FCsddddd and TCdddddd, P: PWddddddddd and PPdddeee, V: the two views);
// the letter then goes to the first of the pair, and the arrow keys reach the second.
// Ctrl+Q is File / Exit.
#include <string_view>

#include "resources/resource_ids.h"
#include "resources/template_table.h"

namespace resources {
namespace {

using ui::MenuItem;
using ui::MenuPopup;

constexpr MenuPopup kPopups[] = {{"File", 0}, {"Command", 0}, {"Timing+Tracking", 0}};

constexpr MenuItem kItems[] = {
    {menu_id::kExit, "Exit", false, 0, 1, 'Q'},
    {menu_id::kRxx, "Rxx", false, 1, 0},
    {menu_id::kLxx, "Lxx", false, 1, 0},
    {menu_id::kM, "M", false, 1, 0},
    {menu_id::kMW, "MW", true, 1, 1},
    {menu_id::kTerminal, "Terminal", false, 1, 0},
    {menu_id::kCxxxx, "Cxxxx", true, 1, 0},
    {menu_id::kTxxxxxxxx, "Txxxxxxxx", true, 1, 1},
    {menu_id::kID, "ID", true, 2, 0},
    {menu_id::kSN, "SN", true, 2, 1},
    {menu_id::kST, "ST", false, 2, 0},
    {menu_id::kTRx, "TRx", false, 2, 2},
    {menu_id::kSYx, "SYx", false, 2, 1},
    {menu_id::kDE, "DEddddddddd", false, 2, 1},
    {menu_id::kPW, "PWddddddddd", false, 2, 0},
    {menu_id::kTD, "TD", false, 2, 0},
    {menu_id::kDT, "DT", false, 2, 0},
    {menu_id::kBTx, "BTx", false, 2, 0},
    {menu_id::kFC, "FCsddddd", false, 2, 1},
    {menu_id::kFSx, "FSx", false, 2, 0},
    {menu_id::kTW, "TWddd", false, 2, 1},
    {menu_id::kAW, "AWddd", false, 2, 0},
    {menu_id::kTC, "TCdddddd", false, 2, 1},
    {menu_id::kMA, "MAvxx..", false, 2, 0},
    {menu_id::kCO, "COsddd", false, 2, 1},
    {menu_id::kPP, "PPdddeee", false, 2, 1},
    {menu_id::kVS, " VS", false, 2, 1},
    {menu_id::kVT, " VT", false, 2, 1},
    {menu_id::kFREEZE, "FREEZEx", false, 2, 4},
    {menu_id::kRESET, "RESET", false, 2, 0},
    {menu_id::kSerialPort, "Serial Port", false, -1, 0},
    {menu_id::kUpdate, "Update", false, -1, 0},
    {menu_id::kConfigureReceiver, "Configure LEA-M8T", false, -1, 10},
    {menu_id::kAbout, "About", false, -1, 0},
};

}  // namespace

extern const ui::MenuTemplate kMainMenu = {kPopups, kItems};

}  // namespace resources
