// The fixture of the module parameter editor's dialog tests: dialog 166 open on the headless
// host with the recording link, answered from one parameter record as the clock would.
#pragma once

#include <string>
#include <vector>

#include "params/module_adjust_dialog.h"
#include "support/dialog_fixture.h"
#include "support/ma_clock_param.h"

namespace testing_support {

class ModuleAdjustTest : public DialogTest {
protected:
    using Texts = std::vector<std::string>;

    params::ModuleAdjustState& st() { return params::module_adjust_state(host); }
    const params::MaEngine& engine() { return *params::EngineOf(dlg()); }

    void open_editor() {
        open(166, params::ModuleAdjustDialog);
        answered_ = 0;
    }

    // Answers every read command sent since the last call from `p`, one line each, as long as
    // the editor goes on asking. Settings ("MAW", "MAS", "MAA", "MAC") get no answer here.
    void answer(const ClockParam& p) {
        while (answered_ < link.sent().size()) {
            std::string command = link.sent()[answered_++].bytes;
            const std::string* line = AnswerTo(p, command);
            if (line) link.deliver_line(*line);
        }
    }
    // Everything the editor has sent so far goes unanswered.
    void skip_sent() { answered_ = link.sent().size(); }

    // Opens the editor and reads parameter 00 through from `p`; forgets what was sent.
    void open_and_read(const ClockParam& p) {
        open_editor();
        answer(p);
        forget_sent();
    }
    void forget_sent() {
        link.clear_sent();
        answered_ = 0;
    }

    // Parameter `number` typed and read through from `p`; forgets what was sent.
    void read_param(const std::string& number, const ClockParam& p) {
        type(params::kMaNumber, number);
        click(params::kMaRefresh);
        answer(p);
        forget_sent();
    }

    bool bit_checked(int first, int bit) { return dlg().checked(first + bit); }
    // The byte the eight bit buttons of a row show.
    int row_byte(int first) {
        int byte = 0;
        for (int bit = 0; bit < 8; ++bit) byte |= bit_checked(first, bit) << bit;
        return byte;
    }
    bool row_enabled(int first) {
        for (int bit = 0; bit < 8; ++bit)
            if (!dlg().enabled(first + bit)) return false;
        return true;
    }
    bool row_disabled(int first) {
        for (int bit = 0; bit < 8; ++bit)
            if (dlg().enabled(first + bit)) return false;
        return true;
    }

private:
    std::size_t answered_ = 0;  // commands answered (or skipped) so far
};

}  // namespace testing_support
