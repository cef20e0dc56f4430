// The dialog procedure of the module parameter editor.
#include "params/module_adjust_dialog.h"

#include <cstdint>

#include "exchange/command_pattern.h"
#include "params/ma_exchange.h"
#include "params/ma_state.h"

namespace params {

namespace {

using exchange::EnterRoute;
using exchange::kKeepFocus;
using ui::CommandOf;

// Enter reads, stores or writes by the field that has the focus; the focus stays there.
constexpr EnterRoute kEnterTable[] = {
    {kMaNumber, kMaRefresh, kKeepFocus},
    {kMaEeprom, kMaStore, kKeepFocus},
    {kMaRam, kMaWrite, kKeepFocus},
};

void Open(ui::Dialog& d, ModuleAdjustState& st) {
    // The number field's fixed font ("Courier") comes with its template.
    st.ma_param = 0;
    ClearParameterFields(d, st);
    d.set_enabled(kMaFlash, false);
    d.set_text(kMaNumber, ParamNumberText(st.ma_param));
    exchange::RegisterAsActive(d);
    StartOpeningRead(d, st);
}

// "+" and "-": the next or previous parameter, within 00 to FF; read either way.
void Step(ui::Dialog& d, ModuleAdjustState& st, int by) {
    int next = st.ma_param + by;
    if (next >= 0 && next <= 0xFF) st.ma_param = next;
    d.set_text(kMaNumber, ParamNumberText(st.ma_param));
    d.post(ui::command_message(kMaRefresh));
}

// A bit button toggles its bit; the value field then shows the byte its row forms. Nothing is
// sent.
void ToggleBit(ui::Dialog& d, ModuleAdjustState& st, MaMemory memory, int bit) {
    std::uint8_t& byte = memory == MaMemory::kRam ? st.ram_bits : st.eeprom_bits;
    ShowBits(d, st, memory, static_cast<std::uint8_t>(byte ^ (1u << bit)));
    d.set_text(ValueFieldOf(memory), ByteText(byte));
}

bool OnCommand(ui::Dialog& d, ModuleAdjustState& st, int command) {
    if (command >= kMaRamBit0 && command < kMaRamBit0 + 8) {
        ToggleBit(d, st, MaMemory::kRam, command - kMaRamBit0);
        return true;
    }
    if (command >= kMaEepromBit0 && command < kMaEepromBit0 + 8) {
        ToggleBit(d, st, MaMemory::kEeprom, command - kMaEepromBit0);
        return true;
    }
    switch (command) {
        case kMaRefresh:
            StartRead(d, st);
            return true;
        case kMaNext:
            Step(d, st, +1);
            return true;
        case kMaPrevious:
            Step(d, st, -1);
            return true;
        case kMaWrite:
            StartSetting(d, st, MA_WRITE_TYPE);
            return true;
        case kMaStore:
            StartSetting(d, st, MA_STORE_TYPE);
            return true;
        case kMaStoreBFlag:
            StoreBFlag(d, st);
            return true;
        case kMaBFlag:
            st.bflag = !st.bflag;
            d.set_checked(kMaBFlag, st.bflag);
            return true;
        case kMaEnter:
            return exchange::RouteEnter(d, kEnterTable);
        case kMaReturn:
            exchange::EndDialog(d);
            return true;
        default:
            return false;
    }
}

}  // namespace

bool ModuleAdjustDialog(ui::Dialog& d, const ui::Message& m) {
    ModuleAdjustState& st = module_adjust_state(d.host());
    switch (m.id) {
        case ui::kInitDialog:
            Open(d, st);
            return true;
        case ui::kLineReceived:
            OnLine(d, st, m.text);
            return true;
        case ui::kTimer:
            if (m.wparam == kMaTimer) OnTimer(d, st);
            return true;
        case ui::kCommand:
            return OnCommand(d, st, CommandOf(m));
        default:
            return false;
    }
}

}  // namespace params
