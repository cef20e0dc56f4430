// The module parameter editor (dialog 166, "MAvxx..Module Adjust"): shows one numbered
// parameter of the clock (description, bit descriptions, type, FLASH, EEPROM and RAM values,
// BFlag) and writes a RAM value, stores an EEPROM value or BFlag. The procedure handles the
// buttons, the bit buttons and the Enter key; the exchange with the clock is ma_exchange.h.
#pragma once

#include "ui/dialog.h"

namespace params {

bool ModuleAdjustDialog(ui::Dialog& d, const ui::Message& m);

}  // namespace params
