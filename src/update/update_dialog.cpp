// The firmware update dialog: controls to engine actions, engine reactions to fields.
#include "update/update_dialog.h"

#include <memory>
#include <string>

#include "build_settings.h"
#include "exchange/command_pattern.h"
#include "exchange/program_link.h"
#include "link/link_api.h"
#include "update/firmware_image.h"
#include "update/update_link.h"

namespace update {

namespace {

constexpr int kTimer = 1;

// The dialog's own state: its engine, made when it opens and gone with the dialog.
struct UpdateDialogState {
    std::unique_ptr<UpdateEngine> engine;
};

int control_of(UpdField field) {
    switch (field) {
        case UpdField::kCurrent:
            return kUpdCurrent;
        case UpdField::kVersion:
            return kUpdVersion;
        case UpdField::kLoader:
            return kUpdLoader;
        case UpdField::kStatus:
            return kUpdStatus;
        case UpdField::kTrace:
            return kUpdTrace;
        case UpdField::kProgress:
            return kUpdProgress;
    }
    return 0;
}

// The buttons the engine gives the operator. A button that is taken away hands the focus on
// to the next tab stop, so they go in the order Read device, Update, Return.
void show_buttons(ui::Dialog& d, const UpdateEngine& e) {
    if (e.operator_free()) {
        d.set_enabled(kUpdReadDevice, true);
        d.set_enabled(kUpdReturn, true);
        d.set_enabled(kUpdUpdate, e.update_offered());
    } else {
        d.set_enabled(kUpdReadDevice, false);
        d.set_enabled(kUpdUpdate, e.update_offered());
        d.set_enabled(kUpdReturn, false);
    }
}

void apply(ui::Dialog& d, const UpdateEngine& e, const UpdReaction& r) {
    PerformOnLink(r, exchange::link_of(d), [&d] { exchange::SendCommand(d, "BT0"); });
    for (const UpdShow& s : r.shows) {
        if (s.field == UpdField::kProgress)
            d.set_progress(kUpdProgress, std::stoi(s.text), e.image_records());
        else
            d.set_text(control_of(s.field), s.text);
    }
    if (r.timer == UpdTimer::kStart) d.set_timer(kTimer, UPD_TICK_MS);
    if (r.timer == UpdTimer::kStop) d.kill_timer(kTimer);
    if (r.buttons_changed) show_buttons(d, e);
}

// Return and the close box end the dialog only between sequences.
bool close_if_idle(ui::Dialog& d, UpdateEngine& e) {
    if (e.idle()) {
        d.kill_timer(kTimer);
        d.end(1);
    }
    return true;
}

}  // namespace

const UpdateEngine* EngineOf(ui::Dialog& d) { return d.state<UpdateDialogState>().engine.get(); }

SrecWalk& ProgramSrecWalk(ui::Host& host) { return host.program().get<SrecWalk>(); }

bool FirmwareUpdateDialog(ui::Dialog& d, const ui::Message& m) {
    std::unique_ptr<UpdateEngine>& engine = d.state<UpdateDialogState>().engine;
    if (m.id == ui::kInitDialog) {
        engine = std::make_unique<UpdateEngine>(firmware_image(), ProgramSrecWalk(d.host()));
        exchange::link_of(d).set_active_dialog(d.id());
        // A build without a firmware image embeds a test pattern for the simulator; say so
        // where the operator decides to update.
        d.set_visible(kUpdPlaceholderNote, build_settings::kPlaceholderImage);
        apply(d, *engine, engine->open(exchange::ClockLeftBeating(d.host())));
        return true;
    }
    if (!engine) return false;
    UpdateEngine& e = *engine;
    switch (m.id) {
        case ui::kTimer:
            if (m.wparam != kTimer) return false;
            apply(d, e, e.tick());
            return true;
        case ui::kLineReceived:
            apply(d, e, e.line(m.text, d.host().ctrl_down()));
            return true;
        case ui::kPromptReceived:
            apply(d, e, e.prompt(exchange::link_of(d).send_pending()));
            return true;
        case ui::kSendCut:
            apply(
                d, e,
                e.send_cut(static_cast<std::size_t>(m.wparam), static_cast<std::size_t>(m.lparam)));
            return true;
        case ui::kClose:
            return close_if_idle(d, e);
        case ui::kCommand:
            switch (ui::CommandOf(m)) {
                case kUpdReadDevice:
                    apply(
                        d, e,
                        e.read_device(exchange::ClockLeftBeating(d.host()), d.host().ctrl_down()));
                    return true;
                case kUpdUpdate:
                    apply(d, e, e.update());
                    return true;
                case kUpdReturn:
                    return close_if_idle(d, e);
                default:
                    return false;
            }
        default:
            return false;
    }
}

}  // namespace update
