// The lookup of dialog templates by resource number. Each dialog family adds its templates to
// the list below.
#include "resources/template_table.h"

namespace ui {

// Finds a template by walking a fixed list of pointers and comparing ids. The first match wins, so
// ids must be unique; 112, for example, is met at the 18th entry. An unlisted number gives
// nullptr, which callers must check for.
const DialogTemplate* find_template(int id) {
    // Holds addresses of namespace-scope objects, so a returned pointer stays valid until the
    // program ends.
    static const DialogTemplate* const all[] = {
        &resources::kMainPanel,
        &resources::kSerialPort,
        &resources::kAboutBox,
        &resources::kTerminal,
        &resources::kFirmwareUpdate,
        &resources::kMemoryRead,
        &resources::kMonitor,
        &resources::kMonitorPlot,
        &resources::kStatus,
        &resources::kTrackSync,
        &resources::kTimeOfDay,
        &resources::kFreqSave,
        &resources::kDate,
        &resources::kViewSigma,
        &resources::kViewTau,
        &resources::kFreeze,
        &resources::kDdsFrequency,
        &resources::kDelayWidth,
        &resources::kBeating,
        &resources::kFreqCorrection,
        &resources::kTimeConstant,
        &resources::kTrackAlarmWindow,
        &resources::kComparatorOffset,
        &resources::kPulseRate,
        &resources::kReceiverConfig,
        &resources::kModuleAdjust,
    };
    for (const DialogTemplate* t : all)
        if (t->id == id) return t;
    // A template that is defined but not listed above also ends here.
    return nullptr;
}

}  // namespace ui
