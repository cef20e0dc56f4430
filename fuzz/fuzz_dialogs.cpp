// Fuzzes every dialog through the headless host: the first byte chooses a menu command, the
// rest is what the clock and the operator do, one event at a time: a line from the clock (any
// bytes up to a line end), a prompt, a UBX reply frame, time passing on the host's virtual
// clock, a click or a typed text on any control of the window in front, Enter, the close box,
// the Ctrl key. The fake link records what the dialogs send. Invariants: the prompt switch and
// the receive mode only ever take their two values, a frame sent fits the link's buffer, and
// nothing the clock or the operator does makes a dialog read or write out of bounds.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/link_dialogs.h"
#include "app/shell.h"
#include "commands/command_dialogs.h"
#include "commands/monitor_plot.h"
#include "exchange/program_link.h"
#include "fuzz_input.h"
#include "gnss/receiver_state.h"
#include "gnss/script_walker.h"
#include "link/link_api.h"
#include "params/module_adjust_dialog.h"
#include "resources/tables.h"
#include "support/fake_link.h"
#include "ui/headless/headless_host.h"
#include "ui/templates.h"
#include "update/update_dialog.h"

namespace {

std::vector<int> menu_commands() {
    std::vector<int> commands;
    for (const ui::MenuItem& item : resources::tables().menu.items)
        if (item.command != 0 && !item.grayed) commands.push_back(item.command);
    return commands;
}

}  // namespace

// The recording dialogs append to Mlog.txt and zellog.txt in the working directory: the
// fuzzer works in a scratch folder of its own.
char g_scratch[] = "/tmp/zelmon-fuzz-dialogs-XXXXXX";

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!::mkdtemp(g_scratch) || ::chdir(g_scratch) != 0) std::abort();
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(g_scratch, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<int> commands = menu_commands();
    fuzzing::Input in(data, size);
    {
        // A host of its own for each input: what the dialogs keep lives in the host's
        // program object, so every input starts from a program just started.
        ui::headless::HeadlessHost host{resources::tables()};
        testing_support::FakeLink link(host);
        exchange::use_link(host.program(), &link);
        if (app::StartMainWindow(host)) {
            link.deliver_started();
            host.post(host.main_window(), ui::command_message(commands[in.pick(commands.size())]));
            host.pump();
            for (int events = 0; !in.done() && events < 256; ++events) {
                ui::headless::HeadlessDialog* front = host.top_dialog();
                if (!front) front = host.panel();
                switch (in.pick(9)) {
                    case 0:
                        link.deliver_line(in.text('\r', 120));
                        break;
                    case 1:
                        link.deliver_prompt();
                        break;
                    case 2: {
                        std::uint8_t cls = in.byte();
                        std::uint8_t id = in.byte();
                        link.deliver_frame(cls, id, in.text('\n', 292));
                        break;
                    }
                    case 3:
                        host.advance(50ull * (1 + in.pick(40)));
                        break;
                    case 4:
                    case 5: {
                        if (!front || front->controls().empty()) break;
                        const auto& c = front->controls()[in.pick(front->controls().size())];
                        if (c.id < 0) break;
                        if (in.byte() & 1)
                            host.click(front->id(), c.id);
                        else
                            host.type(front->id(), c.id, in.text('\n', 40));
                        host.pump();
                        break;
                    }
                    case 6:
                        if (front) host.press_enter(front->id());
                        break;
                    case 7:
                        if (front && front != host.panel()) host.press_close_box(front->id());
                        break;
                    case 8:
                        host.set_ctrl(!host.ctrl_down());
                        break;
                }
                if (host.quit_requested()) break;
            }
            host.advance(1000);
        }
        for (const testing_support::Sent& s : link.sent()) {
            if (s.prompt_switch != 0 && s.prompt_switch != 1) std::abort();
            if (s.kind == testing_support::Sent::kFrame &&
                s.bytes.size() > comm::kBinaryTransmitCapacity)
                std::abort();
        }
        if (link.rx_mode() != comm::kRxText && link.rx_mode() != comm::kRxUbx) std::abort();
        exchange::use_link(host.program(), nullptr);
    }
    return 0;
}
