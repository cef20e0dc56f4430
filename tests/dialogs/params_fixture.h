// The fixture of the module parameter editor tests: dialog 166 open on the headless host with
// the recording link and the editor's state reset, and a small stand-in for the clock's side
// of the MA family that answers each read the editor sends from one parameter record.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "params/ma_exchange.h"
#include "params/ma_state.h"
#include "params/module_adjust_dialog.h"
#include "support/dialog_fixture.h"

namespace testing_support {

// One parameter as the clock would describe it: every answer as the line it sends.
struct ClockParam {
    std::string description = "Lamp heating set point";
    std::array<std::string, 8> bits = {"b0", "b1", "b2", "b3", "b4", "b5", "b6", "b7"};
    std::string type = "70";
    std::string flash = "3C";
    std::string eeprom = "3A";
    std::string ram = "05";
    std::string bflag = "1";
};

class ModuleAdjustTest : public DialogTest {
protected:
    using Texts = std::vector<std::string>;

    params::ModuleAdjustState& st() { return params::module_adjust_state(host); }

    void open_editor() {
        open(166, params::ModuleAdjustDialog);
        answered_ = 0;
    }

    // Answers every read command sent since the last call from `p`, one line each, as long as
    // the editor goes on asking. Settings ("MAW", "MAS", "MAA", "MAC") get no answer here.
    void answer(const ClockParam& p) {
        while (answered_ < link.sent().size()) {
            std::string command = link.sent()[answered_++].bytes;
            const std::string* line = answer_to(p, command);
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

protected:
    static const std::string* answer_to(const ClockParam& p, const std::string& command) {
        if (command.size() < 5 || command.compare(0, 2, "MA") != 0) return nullptr;
        std::string tail = command.substr(5);
        switch (command[2]) {
            case 'H':
                if (tail.empty()) return &p.description;
                return &p.bits[static_cast<std::size_t>(tail[0] - '0')];
            case 'T':
                return &p.type;
            case 'F':
                return &p.flash;
            case 'L':
                return &p.eeprom;
            case 'R':
                return &p.ram;
            case 'B':
                return &p.bflag;
            default:
                return nullptr;
        }
    }

    std::size_t answered_ = 0;  // commands answered (or skipped) so far
};

}  // namespace testing_support
