// The numbers of the menu's commands and of the dialog templates, given once. The menu and the
// templates (resources/) carry them, the menu dispatch (app/) and the command-line jobs (cli/)
// name them; the numbers are the program's own, so logs and operator scripts keep them.
#pragma once

namespace resources {

// The commands of menu 101, named after their menu texts.
namespace menu_id {
inline constexpr int kExit = 40001;
inline constexpr int kRxx = 40003;
inline constexpr int kLxx = 40004;
inline constexpr int kM = 40005;
inline constexpr int kMW = 40065;
inline constexpr int kTerminal = 40066;
inline constexpr int kCxxxx = 40006;
inline constexpr int kTxxxxxxxx = 40007;
inline constexpr int kID = 40008;
inline constexpr int kSN = 40009;
inline constexpr int kST = 40010;
inline constexpr int kTRx = 40011;
inline constexpr int kSYx = 40012;
inline constexpr int kDE = 40013;
inline constexpr int kPW = 40014;
inline constexpr int kTD = 40015;
inline constexpr int kDT = 40029;
inline constexpr int kBTx = 40017;
inline constexpr int kFC = 40018;
inline constexpr int kFSx = 40027;
inline constexpr int kTW = 40019;
inline constexpr int kAW = 40020;
inline constexpr int kTC = 40021;
inline constexpr int kMA = 40028;
inline constexpr int kCO = 40030;
inline constexpr int kPP = 40064;
inline constexpr int kVS = 40032;
inline constexpr int kVT = 40033;
inline constexpr int kFREEZE = 40035;
inline constexpr int kRESET = 40036;
inline constexpr int kSerialPort = 40022;
inline constexpr int kUpdate = 40031;
inline constexpr int kConfigureReceiver = 40067;
inline constexpr int kAbout = 40026;
}  // namespace menu_id

// The dialog templates, named after the dialogs they build.
namespace template_id {
inline constexpr int kMainPanel = 102;
inline constexpr int kMemoryRead = 105;
inline constexpr int kMonitor = 107;
inline constexpr int kDdsFrequency = 108;
inline constexpr int kStatus = 109;
inline constexpr int kTrackSync = 111;
inline constexpr int kDelayWidth = 112;
inline constexpr int kTimeOfDay = 113;
inline constexpr int kBeating = 114;
inline constexpr int kFreqCorrection = 115;
inline constexpr int kTimeConstant = 118;
inline constexpr int kTrackAlarmWindow = 119;
inline constexpr int kFreqSave = 122;
inline constexpr int kSerialPort = 123;
inline constexpr int kAboutBox = 127;
inline constexpr int kDate = 130;
inline constexpr int kComparatorOffset = 131;
inline constexpr int kFirmwareUpdate = 132;
inline constexpr int kViewSigma = 134;
inline constexpr int kViewTau = 135;
inline constexpr int kFreeze = 145;
inline constexpr int kModuleAdjust = 166;
inline constexpr int kPulseRate = 167;
inline constexpr int kReceiverConfig = 168;
inline constexpr int kTerminal = 169;
inline constexpr int kMonitorPlot = 170;
}  // namespace template_id

}  // namespace resources
