// The fixture of the update dialog tests: dialog 132 open on the headless host with the
// recording link, and steps that drive the boot
// loader's side of the conversation to any state. What was sent is read back as it goes on
// the wire, with the access sequence replaced by a marker so that no log ever holds the key.
#pragma once

#include <string>
#include <vector>

#include "build_settings.h"
#include "support/dialog_fixture.h"
#include "update/srec_lines.h"
#include "update/update_dialog.h"

namespace testing_support {

inline constexpr const char* kAccessMarker = "<access sequence>";
inline constexpr const char* kMenu = "(E)rase (P)rogram";
inline constexpr const char* kHalvornId = "QENDYV-002/00/2.10 2017-06-19";

class UpdateDialogTest : public DialogTest {
protected:
    void open_dialog() { open(132, update::FirmwareUpdateDialog); }

    // The open dialog's engine.
    const update::UpdateEngine& engine() { return *update::EngineOf(dlg()); }
    int state() { return engine().upd_state(); }
    void tick(int count = 1) { ticks(count, update::UPD_TICK_MS); }
    void line(const std::string& text) { link.deliver_line(text); }
    void prompt() { link.deliver_prompt(); }
    std::string status() { return text(update::kUpdStatus); }

    // Everything sent since the last call, as it goes on the wire.
    std::vector<std::string> sent() {
        std::string key = std::string(build_settings::kLoaderKey) + "\r";
        std::vector<std::string> out;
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
    using Wire = std::vector<std::string>;

public:
    // Drivers to each state of the conversation, along the ordinary path.
    void to_read_id() {
        open_dialog();
        sent();
    }
    // Read device pressed with Ctrl held: Update is offered at once, before any answer.
    void to_read_id_with_ctrl() {
        open_dialog();
        host.set_ctrl(true);
        click(update::kUpdReadDevice);
        host.set_ctrl(false);
        sent();
    }
    // Opened, identified as the Halvorn clock, Update pressed: waiting after "RESET".
    void to_after_reset() {
        open_dialog();
        line(kHalvornId);
        click(update::kUpdUpdate);
        sent();
    }
    void to_wait_loader() {
        to_after_reset();
        tick(3);
        sent();
    }
    void to_wait_menu1() {
        to_wait_loader();
        line("Bootloader V1.4");
        sent();
    }
    void to_erasing() {
        to_wait_menu1();
        line(kMenu);
        sent();
    }
    void to_wait_menu2() {
        to_erasing();
        line("Erased");
        sent();
    }
    void to_before_send() {
        to_wait_menu2();
        line(kMenu);
        sent();
    }
    void to_sending() {
        to_before_send();
        tick(5);
        sent();
    }
    // Some prompts answered, each after a pause below the limit.
    void to_sending_after_prompts() {
        to_sending();
        for (int i = 0; i < 5; ++i) {
            tick(10);
            prompt();
        }
        sent();
    }
    // Every record line taken, the boot loader has programmed them.
    void to_wait_menu3() {
        to_sending();
        for (int i = 1; i < 973; ++i) prompt();
        line("Programmed");
        sent();
    }
    void to_start_delay() {
        to_wait_menu3();
        line(kMenu);
        sent();
    }
    void to_read_new_id() {
        to_start_delay();
        tick(9);
        sent();
    }
    // In the copy step `index` (0 for parameter 05 ... 4 for 22), reading or storing.
    void to_copy(int index, bool storing) {
        to_read_new_id();
        line("QENDYV-002/00/2.11 2018-03-16");
        for (int i = 0; i < index; ++i) {
            line("3A");
            line("");
        }
        if (storing) line("3A");
        sent();
    }

private:
    std::size_t seen_ = 0;
};

}  // namespace testing_support
