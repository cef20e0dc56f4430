// A command engine behind a dialog: its events from the dialog's messages, its reactions onto
// the link and the controls.
#include "exchange/command_dialog.h"

#include <string>
#include <utility>
#include <vector>

namespace exchange {

namespace {

// The dialog's own state: the engine lives while the dialog is open.
struct DialogEngine {
    std::optional<CommandEngine> engine;
};

}  // namespace

void ApplyReaction(ui::Dialog& d, const Reaction& r) {
    for (const std::string& command : r.sends) SendCommand(d, command);
    for (const FieldText& shown : r.shows) d.set_text(shown.field, shown.text);
    if (r.ends) EndDialog(d);
}

CommandEngine* EngineOf(ui::Dialog& d) {
    std::optional<CommandEngine>& engine = d.state<DialogEngine>().engine;
    return engine ? &*engine : nullptr;
}

bool RunConversation(ui::Dialog& d, const ui::Message& m, const Conversation& conversation,
                     Reaction* applied) {
    std::optional<CommandEngine>& engine = d.state<DialogEngine>().engine;
    Reaction r;
    switch (m.id) {
        case ui::kInitDialog:
            engine.emplace(conversation);
            RegisterAsActive(d);
            r = engine->open();
            break;
        case ui::kLineReceived:
            if (!engine) return false;
            r = engine->line(m.text);
            break;
        case ui::kCommand: {
            if (!engine) return false;
            const Action* action = engine->find_action(CommandOf(m));
            if (!action) return false;
            std::vector<std::string> typed;
            for (int entry : action->setting.entries)
                if (entry != kNoField) typed.push_back(d.text(entry));
            r = engine->act(action->id, typed);
            break;
        }
        default:
            return false;
    }
    ApplyReaction(d, r);
    if (applied) *applied = std::move(r);
    return true;
}

}  // namespace exchange
