// The dialog procedure of the receiver configuration: it makes the receiver engine as it opens
// and drops it as it ends, hands the engine the buttons (with the boxes as they are), the timer
// and the link's notifications, and applies each reaction to the link, the controls, its own
// posted steps and its closing.
#include "gnss/receiver_config_dialog.h"

#include <memory>

#include "exchange/program_link.h"
#include "gnss/receiver_controls.h"
#include "gnss/receiver_link.h"
#include "gnss/receiver_run.h"
#include "gnss/receiver_view.h"
#include "link/link_api.h"

namespace gnss {

namespace {

struct ReceiverDialogState {
    std::unique_ptr<ReceiverEngine> engine;
};

void Apply(ui::Dialog& d, ReceiverEngine& engine, const RcvReaction& r) {
    if (PerformOnLink(engine, r, exchange::link_of(d)))
        ShowReceiveMode(d, exchange::link_of(d).rx_mode());
    ShowReaction(d, engine.run(), r);
    for (int command : r.posts) d.post(ui::command_message(command));
    if (r.close) {
        d.kill_timer(RCV_TIMER);
        d.end(1);
    }
}

void OnInit(ui::Dialog& d, ReceiverEngine& engine) {
    d.set_text(kRcvOtherFrame, "");
    exchange::link_of(d).set_active_dialog(d.id());
    d.set_timer(RCV_TIMER, RCV_TICK_MS);
    d.set_checked(kRcvScript1, true);
    d.set_checked(kRcvStopOnWarning, false);
    d.set_checked(kRcvStopOnError, true);
    d.set_checked(kRcvSaveInFlash, true);
    d.set_checked(kRcvBackToClock, true);
    Apply(d, engine, engine.open());
}

void OnCommand(ui::Dialog& d, ReceiverEngine& engine, int command) {
    if (command == kRcvAscii) {
        Apply(d, engine, engine.toggle_receive_mode(exchange::link_of(d).rx_mode()));
        return;
    }
    Apply(d, engine, engine.command(command, BoxesOf(d)));
}

}  // namespace

const ReceiverEngine* EngineOf(ui::Dialog& d) {
    return d.state<ReceiverDialogState>().engine.get();
}

bool ReceiverConfigDialog(ui::Dialog& d, const ui::Message& m) {
    std::unique_ptr<ReceiverEngine>& engine = d.state<ReceiverDialogState>().engine;
    if (m.id == ui::kInitDialog) {
        engine = std::make_unique<ReceiverEngine>(receiver_run(d.host()), script_walk(d.host()));
        OnInit(d, *engine);
        return true;
    }
    if (!engine) return false;
    switch (m.id) {
        case ui::kCommand:
            OnCommand(d, *engine, ui::CommandOf(m));
            return true;
        case ui::kTimer:
            if (m.wparam == static_cast<std::uintptr_t>(RCV_TIMER))
                Apply(d, *engine, engine->tick());
            return true;
        case ui::kLineReceived:
            Apply(d, *engine, engine->line(m.text));
            return true;
        case ui::kReplyFrame:
            Apply(d, *engine, engine->reply_frame(m.wparam, m.lparam, m.text));
            return true;
        case ui::kOtherFrame:
            Apply(d, *engine, engine->other_frame(m.wparam, m.lparam));
            return true;
        default:
            return false;
    }
}

}  // namespace gnss
