// The dialog side of the command engine: a small command dialog keeps its engine while it is
// open, hands the engine's sends to the link and its field texts to its controls. A dialog
// whose conversation is all in its table is RunConversation and its Enter table; one with
// controls of its own handles those first and lets RunConversation do the rest.
#pragma once

#include <optional>

#include "exchange/command_engine.h"
#include "exchange/command_pattern.h"
#include "ui/dialog.h"

namespace exchange {

// Applies a reaction to the dialog: the sends through SendCommand (so that the program knows
// of a beating left on), the field texts, and the end.
void ApplyReaction(ui::Dialog& d, const Reaction& r);

// The engine of the open dialog; made by RunConversation at kInitDialog, so every opening
// starts afresh. Null before that.
CommandEngine* EngineOf(ui::Dialog& d);

// The conversation's part of a dialog procedure: at kInitDialog the engine is made, the
// dialog registers as the active dialog and the opening is applied; each line goes to the
// engine; a command with an action in the table is that action, with the texts of its
// setting's entries read from their fields. Returns whether the message was handled; the
// reaction applied, when there was one, is in `*applied`.
bool RunConversation(ui::Dialog& d, const ui::Message& m, const Conversation& conversation,
                     Reaction* applied = nullptr);

}  // namespace exchange
