// The fixture of the update dialog tests: dialog 132 open on the headless host with the
// recording link, and steps that drive the boot loader's side of the conversation to any state
// (support/update_path.h, shared with the engine's tests). What was sent is read back as it
// goes on the wire, with the access sequence replaced by a marker so that no log ever holds
// the key.
#pragma once

#include <string>
#include <vector>

#include "build_settings.h"
#include "support/dialog_fixture.h"
#include "support/update_path.h"
#include "update/srec_lines.h"
#include "update/update_dialog.h"

namespace testing_support {

class UpdateDialogTest : public DialogTest, public UpdatePath<UpdateDialogTest> {
    friend class UpdatePath<UpdateDialogTest>;

protected:
    void open_dialog() { open(132, update::FirmwareUpdateDialog); }

    // The open dialog's engine.
    const update::UpdateEngine& engine() { return *update::EngineOf(dlg()); }
    int state() { return engine().upd_state(); }
    void tick(int count = 1) { ticks(count, update::UPD_TICK_MS); }
    void line(const std::string& text) { link.deliver_line(text); }
    void prompt() { link.deliver_prompt(); }
    std::string status() { return text(update::kUpdStatus); }
    void open_update() { open_dialog(); }
    void press_update() { click(update::kUpdUpdate); }

    // Everything sent since the last call, as it goes on the wire.
    Wire sent() {
        std::string key = std::string(build_settings::kLoaderKey) + "\r";
        Wire out;
        const auto& all = link.sent();
        for (; seen_ < all.size(); ++seen_) {
            const Sent& s = all[seen_];
            if (s.kind == Sent::kRaw && s.bytes == key)
                out.emplace_back(kAccessMarker);
            else
                out.push_back(s.kind == Sent::kCommand ? s.bytes + "\r\n" : s.bytes);
        }
        return out;
    }

public:
    // Read device pressed with Ctrl held: Update is offered at once, before any answer.
    void to_read_id_with_ctrl() {
        open_dialog();
        host.set_ctrl(true);
        click(update::kUpdReadDevice);
        host.set_ctrl(false);
        sent();
    }

private:
    std::size_t seen_ = 0;
};

}  // namespace testing_support
