// The module parameter editor (dialog 166, "MAvxx..Module Adjust"): shows one numbered
// parameter of the clock (description, bit descriptions, type, FLASH, EEPROM and RAM values,
// BFlag) and writes a RAM value, stores an EEPROM value or BFlag. The procedure maps the
// buttons, the bit buttons and the Enter key to the engine's events and the engine's fields to
// controls; the conversation with the clock is ma_engine.h.
#pragma once

#include "params/ma_engine.h"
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

bool ModuleAdjustDialog(ui::Dialog& d, const ui::Message& m);

// What outlives the editor (the parameter shown last and its type answer), in the program
// object of `host`.
ModuleAdjustState& module_adjust_state(ui::Host& host);

// The engine of an open editor; nullptr before it has opened.
const MaEngine* EngineOf(ui::Dialog& dialog);

}  // namespace params
