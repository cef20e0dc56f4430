// The state of the module parameter editor: the parameter shown, the exchange state with its
// codes, the last type answer and the description counter. It lives as long as the program
// (the parameter number and the type answer outlast a closed editor), in the program object
// the host hands to the editor. The exchange that moves it is ma_exchange.h.
#pragma once

#include <cstdint>

#include "ui/dialog.h"

namespace params {

// The exchange states, spaced as the other long conversations of the program are.
enum MaCode : int {
    MA_IDLE = 1000,
    MA_STOP_BEAT = 1050,  // "BT0" sent at opening; the last beat lines pass before the read
    MA_READ_DESC = 1100,
    MA_READ_TYPE = 1200,
    MA_READ_FLASH = 1300,
    MA_READ_EEPROM = 1400,
    MA_READ_RAM = 1500,
    MA_READ_BFLAG = 1600,
    MA_STORE_TYPE = 1700,
    MA_WAIT_REFRESH = 2000,
    MA_WRITE_TYPE = 2200,
};

// ma_desc_count while the parameter description is awaited; 16 + k while bit k's is.
inline constexpr int MA_DESC_PARAM = 0;
inline constexpr int MA_DESC_BIT0 = 16;

// The pause before the re-read that follows a write, a store and a BFlag store, in ms: the
// clock takes longer to program its EEPROM than to change a RAM value.
inline constexpr unsigned MA_WRITE_SETTLE_MS = 50;
inline constexpr unsigned MA_STORE_SETTLE_MS = 250;
// The clock answers a write and a store with a line. The pause runs from that answer, so a
// slow clock's answer is never taken for the re-read's first one; this is the wait for an
// answer that does not come.
inline constexpr unsigned MA_SETTING_ANSWER_MS = 1000;
// After the "BT0" that stops a beating the program left on, the time the last beat lines in
// flight take to arrive before the first question.
inline constexpr unsigned MA_BEAT_STOP_MS = 500;

struct ModuleAdjustState {
    int ma_param = 0;  // 0 to 255; the editor sets it to 0 each time it opens
    int ma_state = MA_IDLE;
    std::uint32_t ma_flags = 0;  // the last type answer (type code and memories)
    int ma_desc_count = MA_DESC_PARAM;
    // In MA_WAIT_REFRESH after "MAW" or "MAS": the clock's answer to it is still to come.
    bool ma_setting_answer = false;
    unsigned ma_settle_ms = MA_WRITE_SETTLE_MS;  // the pause that follows that answer

    // What the bit buttons and BFlag show. They are toggled by the editor, not by the host,
    // so the editor keeps the byte each row forms and sets every button from it.
    std::uint8_t ram_bits = 0;
    std::uint8_t eeprom_bits = 0;
    bool bflag = false;
};

// The editor's state in the program object of `host`.
inline ModuleAdjustState& module_adjust_state(ui::Host& host) {
    return host.program().get<ModuleAdjustState>();
}

}  // namespace params
