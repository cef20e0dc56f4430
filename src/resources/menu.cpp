// Menu 101: the popups "File", "Command" and "Timing+Tracking", then four commands on the
// menu bar itself. Grayed items are shown disabled and nothing enables them.
#include "ui/templates.h"

namespace ui {
namespace {

constexpr MenuPopup kPopups[] = {{"File"}, {"Command"}, {"Timing+Tracking"}};

constexpr MenuItem kItems[] = {
    {40001, "Exit", false, 0},
    {40003, "Rxx", false, 1},
    {40004, "Lxx", false, 1},
    {40005, "M", false, 1},
    {40065, "MW", true, 1},
    {40066, "Terminal", false, 1},
    {40006, "Cxxxx", true, 1},
    {40007, "Txxxxxxxx", true, 1},
    {40008, "ID", true, 2},
    {40009, "SN", true, 2},
    {40010, "ST", false, 2},
    {40011, "TRx", false, 2},
    {40012, "SYx", false, 2},
    {40013, "DEddddddddd", false, 2},
    {40014, "PWddddddddd", false, 2},
    {40015, "TD", false, 2},
    {40029, "DT", false, 2},
    {40017, "BTx", false, 2},
    {40018, "FCsddddd", false, 2},
    {40027, "FSx", false, 2},
    {40019, "TWddd", false, 2},
    {40020, "AWddd", false, 2},
    {40021, "TCdddddd", false, 2},
    {40028, "MAvxx..", false, 2},
    {40030, "COsddd", false, 2},
    {40064, "PPdddeee", false, 2},
    {40032, " VS", false, 2},
    {40033, " VT", false, 2},
    {40035, "FREEZEx", false, 2},
    {40036, "RESET", false, 2},
    {40022, "Serial Port", false, -1},
    {40031, "Update", false, -1},
    {40067, "Configure LEA-M8T", false, -1},
    {40026, "About", false, -1},
};

constexpr MenuTemplate kMenu = {kPopups, kItems};

}  // namespace

const MenuTemplate& main_menu() { return kMenu; }

}  // namespace ui
