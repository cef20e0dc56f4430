// The firmware update dialog (132): the glue between its controls and the update engine
// (update_engine.h). It makes its engine when it opens (the engine goes with the dialog), hands the
// link's lines, prompts and cut sends, its 250 ms timer and the operator's buttons to the
// engine, and shows what the engine says. The conversation itself is the engine's.
#pragma once

#include "ui/dialog.h"
#include "update/update_engine.h"

namespace update {

// Control numbers of dialog 132.
enum UpdControl : int {
    kUpdCurrent = 1030,
    kUpdVersion = 1031,
    kUpdLoader = 1032,
    kUpdStatus = 1033,
    kUpdTrace = 1034,
    kUpdProgress = 1035,
    kUpdReadDevice = 1036,
    kUpdUpdate = 1037,
    kUpdReturn = 2,
    kUpdPlaceholderNote = 1045,  // shown only in a build that carries the placeholder image
};

bool FirmwareUpdateDialog(ui::Dialog& dialog, const ui::Message& message);

// The engine of an update dialog (made when it opened), or nullptr for another dialog.
const UpdateEngine* EngineOf(ui::Dialog& dialog);

// The walk over the embedded image that the program keeps from one update to the next.
SrecWalk& ProgramSrecWalk(ui::Host& host);

}  // namespace update
