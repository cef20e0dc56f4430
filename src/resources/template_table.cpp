// The program's tables. Each dialog family adds its templates to the list below.
#include "resources/template_table.h"

#include "resources/tables.h"

namespace resources {
namespace {

constinit const ui::DialogTemplate* const kDialogs[] = {
    &kMainPanel,      &kSerialPort,       &kAboutBox,         &kTerminal,
    &kFirmwareUpdate, &kMemoryRead,       &kMonitor,          &kMonitorPlot,
    &kStatus,         &kTrackSync,        &kTimeOfDay,        &kFreqSave,
    &kDate,           &kViewSigma,        &kViewTau,          &kFreeze,
    &kDdsFrequency,   &kDelayWidth,       &kBeating,          &kFreqCorrection,
    &kTimeConstant,   &kTrackAlarmWindow, &kComparatorOffset, &kPulseRate,
    &kReceiverConfig, &kModuleAdjust,
};

constinit const ui::Tables kTables = {kDialogs, kMainMenu};

}  // namespace

const ui::Tables& tables() { return kTables; }

}  // namespace resources
