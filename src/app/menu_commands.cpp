// The dispatch of menu 101: each command opens its modal dialog, shows a message box, sends
// the reset after a confirmation, or closes the main window. A command with no row here (the
// grayed "MW") does nothing.
#include "app/link_dialogs.h"
#include "app/shell.h"
#include "commands/command_dialogs.h"
#include "exchange/program_link.h"
#include "gnss/receiver_config_dialog.h"
#include "link/link_api.h"
#include "params/module_adjust_dialog.h"
#include "resources/resource_ids.h"
#include "update/update_dialog.h"

namespace app {

namespace {

namespace menu_id = resources::menu_id;
namespace template_id = resources::template_id;

// Selects the branch OnMenuCommand takes. An action added here also needs a case there: without
// one its rows match, leave the switch and do nothing.
enum class Action { kDialog, kTestBox, kExit, kReset };

// Rows are filled by position, so the order of these fields must stay in step with the table. A
// field that the row's action does not read holds 0 or nullptr.
struct MenuCommand {
    int command;
    Action action;
    int dialog;            // template of kDialog
    // Handed to run_modal together with the template. The two belong together, since a procedure
    // addresses the controls of its own template by number.
    ui::DialogProc proc;   // procedure of kDialog
    const char* box_text;  // kTestBox
};

// Four pairs of commands share both template and procedure: kRxx with kLxx, kTRx with kSYx, kDE
// with kPW, and kTW with kAW. The command number is not passed on to the dialog, so either command
// of a pair opens it in the same way.
constexpr MenuCommand kCommands[] = {
    {menu_id::kExit, Action::kExit, 0, nullptr, nullptr},
    {menu_id::kRxx, Action::kDialog, template_id::kMemoryRead, commands::MemoryReadDialog, nullptr},
    {menu_id::kLxx, Action::kDialog, template_id::kMemoryRead, commands::MemoryReadDialog, nullptr},
    {menu_id::kM, Action::kDialog, template_id::kMonitor, commands::MonitorDialog, nullptr},
    {menu_id::kTerminal, Action::kDialog, template_id::kTerminal, app::TerminalDialog, nullptr},
    {menu_id::kCxxxx, Action::kTestBox, 0, nullptr, "Cxxxx"},
    {menu_id::kTxxxxxxxx, Action::kDialog, template_id::kDdsFrequency, commands::DdsFrequencyDialog,
     nullptr},
    {menu_id::kID, Action::kTestBox, 0, nullptr, "ID"},
    {menu_id::kSN, Action::kTestBox, 0, nullptr, "SN"},
    {menu_id::kST, Action::kDialog, template_id::kStatus, commands::StatusDialog, nullptr},
    {menu_id::kTRx, Action::kDialog, template_id::kTrackSync, commands::TrackSyncDialog, nullptr},
    {menu_id::kSYx, Action::kDialog, template_id::kTrackSync, commands::TrackSyncDialog, nullptr},
    {menu_id::kDE, Action::kDialog, template_id::kDelayWidth, commands::DelayWidthDialog, nullptr},
    {menu_id::kPW, Action::kDialog, template_id::kDelayWidth, commands::DelayWidthDialog, nullptr},
    {menu_id::kTD, Action::kDialog, template_id::kTimeOfDay, commands::TimeOfDayDialog, nullptr},
    {menu_id::kDT, Action::kDialog, template_id::kDate, commands::DateDialog, nullptr},
    {menu_id::kBTx, Action::kDialog, template_id::kBeating, commands::BeatingDialog, nullptr},
    {menu_id::kFC, Action::kDialog, template_id::kFreqCorrection, commands::FreqCorrectionDialog,
     nullptr},
    {menu_id::kFSx, Action::kDialog, template_id::kFreqSave, commands::FreqSaveDialog, nullptr},
    {menu_id::kTW, Action::kDialog, template_id::kTrackAlarmWindow,
     commands::TrackAlarmWindowDialog, nullptr},
    {menu_id::kAW, Action::kDialog, template_id::kTrackAlarmWindow,
     commands::TrackAlarmWindowDialog, nullptr},
    {menu_id::kTC, Action::kDialog, template_id::kTimeConstant, commands::TimeConstantDialog,
     nullptr},
    {menu_id::kMA, Action::kDialog, template_id::kModuleAdjust, params::ModuleAdjustDialog,
     nullptr},
    {menu_id::kCO, Action::kDialog, template_id::kComparatorOffset,
     commands::ComparatorOffsetDialog, nullptr},
    {menu_id::kPP, Action::kDialog, template_id::kPulseRate, commands::PulseRateDialog, nullptr},
    {menu_id::kVS, Action::kDialog, template_id::kViewSigma, commands::ViewSigmaDialog, nullptr},
    {menu_id::kVT, Action::kDialog, template_id::kViewTau, commands::ViewTauDialog, nullptr},
    {menu_id::kFREEZE, Action::kDialog, template_id::kFreeze, commands::FreezeDialog, nullptr},
    {menu_id::kRESET, Action::kReset, 0, nullptr, nullptr},
    {menu_id::kSerialPort, Action::kDialog, template_id::kSerialPort, app::SerialPortDialog,
     nullptr},
    {menu_id::kUpdate, Action::kDialog, template_id::kFirmwareUpdate, update::FirmwareUpdateDialog,
     nullptr},
    {menu_id::kConfigureReceiver, Action::kDialog, template_id::kReceiverConfig,
     gnss::ReceiverConfigDialog, nullptr},
    {menu_id::kAbout, Action::kDialog, template_id::kAboutBox, AboutDialog, nullptr},
};

}  // namespace

// For kAbout, for example, the loop skips the rows before it, finds Action::kDialog and runs
// AboutDialog on the kAboutBox template.
void OnMenuCommand(int command, ui::Host& host) {
    for (const MenuCommand& c : kCommands) {
        // The first row with the command decides, as each action returns once done. A second row
        // for the same command would never be reached.
        if (c.command != command) continue;
        switch (c.action) {
            case Action::kExit:
                // Exit posts the same close message that MainWindowProc handles, rather than
                // destroying the window here. With the port open, the window therefore stays until
                // the link has stopped.
                host.post(host.main_window(), ui::Message{ui::kClose, 0, 0, {}});
                return;
            case Action::kTestBox:
                // Only shows the row's text under the caption "Test"; nothing is sent to the
                // clock. The kSN row, for instance, gives a box that reads "SN".
                host.message_box(c.box_text, "Test", ui::kMbOk);
                return;
            case Action::kReset:
                // The box's result is tested against Yes, so any other way of leaving it sends
                // nothing. The command goes out only after the box has returned.
                if (host.message_box("Really want to Reset ?", "WARNING",
                                     ui::kMbYesNo | ui::kMbIconWarning) == ui::kIdYes)
                    exchange::link_of(host).send_command("RESET");
                return;
            case Action::kDialog:
                // Both arguments come from the row, so a kDialog row must give a template and a
                // procedure; the nullptr that other actions carry in `proc` never gets here.
                host.run_modal(c.dialog, c.proc);
                return;
        }
    }
}

}  // namespace app
