// The receiver configuration dialog's display of its run.
#include "gnss/receiver_view.h"

#include <cstdio>

#include "gnss/receiver_controls.h"

namespace gnss {

namespace {

void SetRunButtons(ui::Dialog& d, bool on) {
    for (int c : {kRcvContinue, kRcvStep, kRcvRepeat}) d.set_enabled(c, on);
}

void SetScriptChoice(ui::Dialog& d, bool on) {
    for (int c : kRcvScriptButtons) d.set_enabled(c, on);
}

}  // namespace

void ShowHistory(ui::Dialog& d, const ReceiverRun& run) {
    std::string shown;
    for (std::size_t i = 0; i < run.history.size(); ++i) {
        // The CR LF goes before every line but the first, so four lines take three separators and
        // none trails. Empty lines keep their place, and the newest stays at the bottom.
        if (i > 0) shown += "\r\n";
        shown += run.history[i];
    }
    d.set_text(kRcvHistory, shown);
}

// Only the field is emptied; run.history is untouched, so the next ShowHistory draws whatever it
// still holds.
void ShowClearedHistory(ui::Dialog& d) { d.set_text(kRcvHistory, ""); }

void ShowCounters(ui::Dialog& d, const ReceiverRun& run) {
    ShowWarnings(d, run);
    ShowErrors(d, run);
    ShowSteps(d, run);
}

void ShowSteps(ui::Dialog& d, const ReceiverRun& run) {
    d.set_text(kRcvSteps, "Steps: " + std::to_string(run.steps));
}

void ShowErrors(ui::Dialog& d, const ReceiverRun& run) {
    d.set_text(kRcvErrors, "Errors: " + std::to_string(run.errors));
}

void ShowWarnings(ui::Dialog& d, const ReceiverRun& run) {
    d.set_text(kRcvWarnings, "Warnings: " + std::to_string(run.warnings));
}

// The script choice and both test buttons keep their state here.
void PauseControls(ui::Dialog& d) { SetRunButtons(d, true); }

void LockControls(ui::Dialog& d) { SetRunButtons(d, false); }

void EnableRunControls(ui::Dialog& d) {
    SetScriptChoice(d, false);
    for (int c : {kRcvContinue, kRcvTestClock, kRcvStart, kRcvStep, kRcvRepeat})
        d.set_enabled(c, true);
}

void SelectionControls(ui::Dialog& d) {
    SetScriptChoice(d, true);
    d.set_enabled(kRcvTestClock, true);
    d.set_enabled(kRcvStart, true);
    SetRunButtons(d, false);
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

std::string FrameIdText(std::uintptr_t msg_class, std::intptr_t msg_id) {
    // Two digits are a minimum width, so larger values print in full. Two 64-bit values need 16 +
    // 1 + 16 digits and blank plus the terminator, 34 bytes, which fits.
    char text[48];
    std::snprintf(text, sizeof text, "%02lX %02lX", static_cast<unsigned long>(msg_class),
                  static_cast<unsigned long>(msg_id));
    return text;
}

}  // namespace gnss
