// The dispatch of menu 101: each command opens its modal dialog, shows a message box, sends
// the reset after a confirmation, or closes the main window. A command whose dialog is not
// built has no procedure here and does nothing.
#include "app/shell.h"
#include "commands/command_dialogs.h"
#include "gnss/receiver_config_dialog.h"
#include "link/link_api.h"
#include "link/link_dialogs.h"
#include "params/module_adjust_dialog.h"
#include "update/update_dialog.h"

namespace app {

namespace {

enum class Action { kDialog, kTestBox, kExit, kReset };

struct MenuCommand {
    int command;
    Action action;
    int dialog;            // template of kDialog
    ui::DialogProc proc;   // nullptr: not built, the command does nothing
    const char* box_text;  // kTestBox
};

constexpr MenuCommand kCommands[] = {
    {40001, Action::kExit, 0, nullptr, nullptr},
    {40003, Action::kDialog, 105, commands::MemoryReadDialog, nullptr},
    {40004, Action::kDialog, 105, commands::MemoryReadDialog, nullptr},
    {40005, Action::kDialog, 107, commands::MonitorDialog, nullptr},
    {40066, Action::kDialog, 169, comm::TerminalDialog, nullptr},
    {40006, Action::kTestBox, 0, nullptr, "Cxxxx"},
    {40007, Action::kDialog, 108, commands::DdsFrequencyDialog, nullptr},
    {40008, Action::kTestBox, 0, nullptr, "ID"},
    {40009, Action::kTestBox, 0, nullptr, "SN"},
    {40010, Action::kDialog, 109, commands::StatusDialog, nullptr},
    {40011, Action::kDialog, 111, commands::TrackSyncDialog, nullptr},
    {40012, Action::kDialog, 111, commands::TrackSyncDialog, nullptr},
    {40013, Action::kDialog, 112, commands::DelayWidthDialog, nullptr},
    {40014, Action::kDialog, 112, commands::DelayWidthDialog, nullptr},
    {40015, Action::kDialog, 113, commands::TimeOfDayDialog, nullptr},
    {40029, Action::kDialog, 130, commands::DateDialog, nullptr},
    {40017, Action::kDialog, 114, commands::BeatingDialog, nullptr},
    {40018, Action::kDialog, 115, commands::FreqCorrectionDialog, nullptr},
    {40027, Action::kDialog, 122, commands::FreqSaveDialog, nullptr},
    {40019, Action::kDialog, 119, commands::TrackAlarmWindowDialog, nullptr},
    {40020, Action::kDialog, 119, commands::TrackAlarmWindowDialog, nullptr},
    {40021, Action::kDialog, 118, commands::TimeConstantDialog, nullptr},
    {40028, Action::kDialog, 166, params::ModuleAdjustDialog, nullptr},
    {40030, Action::kDialog, 131, commands::ComparatorOffsetDialog, nullptr},
    {40064, Action::kDialog, 167, commands::PulseRateDialog, nullptr},
    {40032, Action::kDialog, 134, commands::ViewSigmaDialog, nullptr},
    {40033, Action::kDialog, 135, commands::ViewTauDialog, nullptr},
    {40035, Action::kDialog, 145, commands::FreezeDialog, nullptr},
    {40036, Action::kReset, 0, nullptr, nullptr},
    {40022, Action::kDialog, 123, comm::SerialPortDialog, nullptr},
    {40031, Action::kDialog, 132, update::FirmwareUpdateDialog, nullptr},
    {40067, Action::kDialog, 168, gnss::ReceiverConfigDialog, nullptr},
    {40026, Action::kDialog, 127, AboutDialog, nullptr},
};

}  // namespace

void OnMenuCommand(int command, ui::Host& host) {
    for (const MenuCommand& c : kCommands) {
        if (c.command != command) continue;
        switch (c.action) {
            case Action::kExit:
                host.post(host.main_window(), ui::Message{ui::kClose, 0, 0, {}});
                return;
            case Action::kTestBox:
                host.message_box(c.box_text, "Test", ui::kMbOk);
                return;
            case Action::kReset:
                if (host.message_box("Really want to Reset ?", "WARNING",
                                     ui::kMbYesNo | ui::kMbIconWarning) == ui::kIdYes)
                    comm::current().send_command("RESET");
                return;
            case Action::kDialog:
                if (c.proc) host.run_modal(c.dialog, c.proc);
                return;
        }
    }
}

}  // namespace app
