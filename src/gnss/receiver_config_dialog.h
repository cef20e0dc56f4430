// The receiver configuration dialog (168), "Configure LEA-M8T": the operator's side of the
// receiver engine (receiver_engine.h). Opening it starts the test at once; its buttons step,
// continue, repeat and switch the clock in and out of the pass-through to its GNSS receiver.
#pragma once

#include "gnss/receiver_engine.h"
#include "resources/resource_ids.h"
#include "ui/dialog.h"

namespace gnss {

inline constexpr int kReceiverConfigTemplate = resources::template_id::kReceiverConfig;

bool ReceiverConfigDialog(ui::Dialog& dialog, const ui::Message& message);

// The engine of an open receiver dialog (nullptr before it has initialised).
const ReceiverEngine* EngineOf(ui::Dialog& dialog);

}  // namespace gnss
