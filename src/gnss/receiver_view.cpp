// The receiver configuration dialog's display of its run.
#include "gnss/receiver_view.h"

#include "gnss/receiver_controls.h"

namespace gnss {

namespace {

// The four lines joined by CR LF; a cleared history is the field empty, not four empty lines.
void ShowHistory(ui::Dialog& d, const ReceiverRun& run, HistoryMode last) {
    if (last == kHistoryClear) {
        d.set_text(kRcvHistory, "");
        return;
    }
    std::string shown;
    for (std::size_t i = 0; i < run.history.size(); ++i) {
        if (i > 0) shown += "\r\n";
        shown += run.history[i];
    }
    d.set_text(kRcvHistory, shown);
}

}  // namespace

void ShowReaction(ui::Dialog& d, const ReceiverRun& run, const RcvReaction& r) {
    for (const RcvShow& s : r.shows) d.set_text(ControlOf(s.field), s.text);
    for (RcvControls group : r.controls)
        for (const auto& [control, on] : ControlChanges(group)) d.set_enabled(control, on);
    if (!r.history.empty()) ShowHistory(d, run, r.history.back().mode);
}

void ShowReceiveMode(ui::Dialog& d, int mode) { d.set_checked(kRcvAscii, mode == comm::kRxText); }

int Selector(const ui::Dialog& d) {
    // Counts in step with kRcvScriptButtons, so that array must list the buttons in script order:
    // if the third is the first one ticked, the result is 3.
    int selector = 1;
    for (int c : kRcvScriptButtons) {
        if (d.checked(c)) return selector;
        ++selector;
    }
    return 1;
}

RcvBoxes BoxesOf(ui::Dialog& d) {
    RcvBoxes b;
    b.selector = Selector(d);
    b.stop_on_warning = d.checked(kRcvStopOnWarning);
    b.stop_on_error = d.checked(kRcvStopOnError);
    b.save_in_flash = d.checked(kRcvSaveInFlash);
    b.back_to_clock = d.checked(kRcvBackToClock);
    b.ctrl_down = d.host().ctrl_down();
    return b;
}

}  // namespace gnss
