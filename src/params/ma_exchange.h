// The exchange of the module parameter editor with the clock: reading a parameter (its
// description, the eight bit descriptions, the type, the FLASH, EEPROM and RAM values and
// BFlag, one answer after another), writing a RAM value, storing an EEPROM value or BFlag, and
// the timed re-read after each. Every step is a switch on `ma_state`; the fields are touched
// only through ui::Dialog. The buttons that start these steps are the dialog procedure's
// (module_adjust_dialog.h); what a value looks like is ma_values.h.
#pragma once

#include <cstdint>
#include <string_view>

#include "params/ma_state.h"
#include "params/ma_values.h"
#include "ui/dialog.h"

namespace params {

// Control numbers of dialog 166.
enum MaControl : int {
    kMaNumber = 1095,
    kMaNext = 1038,
    kMaPrevious = 1039,
    kMaRefresh = 3,
    kMaEnter = 1143,  // the hidden default button
    kMaTypeText = 1122,
    kMaBFlag = 1121,
    kMaStoreBFlag = 7,
    kMaDescription = 1096,
    kMaRamTitle = 1137,
    kMaEepromTitle = 1138,
    kMaFlashTitle = 1139,
    kMaRam = 1091,
    kMaEeprom = 1092,
    kMaFlash = 1093,
    kMaRamBit0 = 1097,     // to 1104
    kMaEepromBit0 = 1105,  // to 1112
    kMaFlashBit0 = 1113,   // to 1120
    kMaBitGroup = 1146,
    kMaBitDescription0 = 1147,  // to 1154
    kMaWrite = 5,
    kMaStore = 6,
    kMaError = 1140,
    kMaReturn = 2,
};

inline constexpr int kMaTimer = 1;

// The value field and the first bit button of each memory.
int ValueFieldOf(MaMemory memory);
int FirstBitOf(MaMemory memory);

// Sets the eight bit buttons of `memory` from `byte` (and, for RAM and EEPROM, the byte the
// editor keeps for them).
void ShowBits(ui::Dialog& d, ModuleAdjustState& st, MaMemory memory, std::uint8_t byte);
void EnableBits(ui::Dialog& d, MaMemory memory, bool on);

// Empties the fields of the parameter shown, as the opening and every read do.
void ClearParameterFields(ui::Dialog& d, ModuleAdjustState& st);

// "Refresh": takes the number field's parameter (the shown one stays when the field holds
// none below 256), shows it and asks for its description.
void StartRead(ui::Dialog& d, ModuleAdjustState& st);

// "Write" (MA_WRITE_TYPE) and "Store" (MA_STORE_TYPE): take the number field's parameter and
// ask for its type; the answer decides what is sent.
void StartSetting(ui::Dialog& d, ModuleAdjustState& st, MaCode type_state);

// "StoBF": sets or clears BFlag of the number field's parameter as the BFlag button shows it.
void StoreBFlag(ui::Dialog& d, ModuleAdjustState& st);

// The opening's first question: the parameter's description, or first a "BT0" when the
// program left the clock beating (the read follows the timer; no field says so).
void StartOpeningRead(ui::Dialog& d, ModuleAdjustState& st);

// Message 1025: the line is the answer to what `ma_state` awaits, whatever its form: a type
// answer without a hexadecimal number counts as type 15 without memories, a value is shown as
// it came, and BFlag is set by a first character "1". After a write or store the first line
// is its answer and starts the pause before the re-read; in MA_IDLE, MA_STOP_BEAT and the rest
// of MA_WAIT_REFRESH lines are ignored.
void OnLine(ui::Dialog& d, ModuleAdjustState& st, std::string_view line);

// The timer: after a write or store, the re-read; after the opening's "BT0", the read.
void OnTimer(ui::Dialog& d, ModuleAdjustState& st);

}  // namespace params
