// The receiver configuration dialog's display of its run.
#include "gnss/receiver_view.h"

#include <cstdio>

#include "gnss/receiver_controls.h"
#include "gnss/receiver_run.h"
#include "link/link_api.h"

namespace gnss {

namespace {

void ShowHistory(ui::Dialog& d) {
    const ReceiverRun& run = receiver_run();
    std::string shown;
    for (std::size_t i = 0; i < run.history.size(); ++i) {
        if (i > 0) shown += "\r\n";
        shown += run.history[i];
    }
    d.set_text(kRcvHistory, shown);
}

void SetRunButtons(ui::Dialog& d, bool on) {
    for (int c : {kRcvContinue, kRcvStep, kRcvRepeat}) d.set_enabled(c, on);
}

void SetScriptChoice(ui::Dialog& d, bool on) {
    for (int c : kRcvScriptButtons) d.set_enabled(c, on);
}

}  // namespace

void UpdateHistory(ui::Dialog& d, int mode, std::string_view text) {
    ReceiverRun& run = receiver_run();
    switch (mode) {
        case kHistoryClear:
            for (std::string& line : run.history) line.clear();
            d.set_text(kRcvHistory, "");  // empty, not four empty lines
            return;
        case kHistoryAppend: {
            std::string& bottom = run.history.back();
            if (bottom.size() + text.size() <= kHistoryLineLimit) bottom += text;
            break;
        }
        case kHistoryNewLine:
            for (std::size_t i = 1; i < run.history.size(); ++i)
                run.history[i - 1] = std::move(run.history[i]);
            run.history.back() = std::string(text.substr(0, kHistoryLineLimit - 1));
            break;
        default:
            return;
    }
    ShowHistory(d);
}

void ShowCounters(ui::Dialog& d) {
    const ReceiverRun& run = receiver_run();
    d.set_text(kRcvWarnings, "Warnings: " + std::to_string(run.warnings));
    d.set_text(kRcvErrors, "Errors: " + std::to_string(run.errors));
    d.set_text(kRcvSteps, "Steps: " + std::to_string(run.steps));
}

void CountStep(ui::Dialog& d) {
    ++receiver_run().steps;
    d.set_text(kRcvSteps, "Steps: " + std::to_string(receiver_run().steps));
}

void CountError(ui::Dialog& d) {
    ++receiver_run().errors;
    d.set_text(kRcvErrors, "Errors: " + std::to_string(receiver_run().errors));
}

void CountWarning(ui::Dialog& d) {
    ++receiver_run().warnings;
    d.set_text(kRcvWarnings, "Warnings: " + std::to_string(receiver_run().warnings));
}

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

void SetReceiveMode(ui::Dialog& d, int mode) {
    comm::current().set_rx_mode(mode);
    ShowReceiveMode(d);
}

void ShowReceiveMode(ui::Dialog& d) {
    d.set_checked(kRcvAscii, comm::current().rx_mode() == comm::kRxText);
}

int Selector(const ui::Dialog& d) {
    int selector = 1;
    for (int c : kRcvScriptButtons) {
        if (d.checked(c)) return selector;
        ++selector;
    }
    return 1;
}

std::string FrameIdText(std::uintptr_t msg_class, std::intptr_t msg_id) {
    char text[48];
    std::snprintf(text, sizeof text, "%02lX %02lX", static_cast<unsigned long>(msg_class),
                  static_cast<unsigned long>(msg_id));
    return text;
}

}  // namespace gnss
