// The keyboard rules over every dialog of the program, in the headless host: where the focus
// is when each dialog opens (with its own procedure), and what Enter gives with the focus on
// each kind of control. Then the cases an operator met: the Terminal's Return, TD's entry.
#include "ui/dialog_keys.h"

#include <gtest/gtest.h>

#include <map>

#include "app/link_dialogs.h"
#include "app/shell.h"
#include "commands/command_dialogs.h"
#include "gnss/receiver_config_dialog.h"
#include "gnss/receiver_state.h"
#include "gnss/script_walker.h"
#include "params/module_adjust_dialog.h"
#include "resources/tables.h"
#include "support/dialog_fixture.h"
#include "update/update_dialog.h"

namespace {

using testing_support::DialogTest;

// A procedure that handles nothing: the host's rules alone.
bool Inert(ui::Dialog&, const ui::Message&) { return false; }

struct Opening {
    int template_id;
    ui::DialogProc proc;
    int focus;  // where the typing goes, or the first tab stop of a dialog without a field
};

// Every modal dialog. A template that is added without a row here fails the first test.
const Opening kOpenings[] = {
    {105, commands::MemoryReadDialog, 1001},
    {107, commands::MonitorDialog, 1151},
    {108, commands::DdsFrequencyDialog, 1001},
    {109, commands::StatusDialog, 1001},  // no field to type into: the read-only answer
    {111, commands::TrackSyncDialog, 2},
    {112, commands::DelayWidthDialog, 1001},
    {113, commands::TimeOfDayDialog, 1002},  // not the read-only current time
    {114, commands::BeatingDialog, 2},
    {115, commands::FreqCorrectionDialog, 1001},
    {118, commands::TimeConstantDialog, 1001},
    {119, commands::TrackAlarmWindowDialog, 1001},
    {122, commands::FreqSaveDialog, 2},
    {123, app::SerialPortDialog, 1012},
    {127, app::AboutDialog, 1},
    {130, commands::DateDialog, 1002},
    {131, commands::ComparatorOffsetDialog, 1001},
    {132, update::FirmwareUpdateDialog, 2},
    {134, commands::ViewSigmaDialog, 1001},
    {135, commands::ViewTauDialog, 1001},
    {145, commands::FreezeDialog, 1001},
    {166, params::ModuleAdjustDialog, 1095},
    {167, commands::PulseRateDialog, 1149},
    {168, gnss::ReceiverConfigDialog, 1002},  // not the ASCII box, where Space would switch
    {169, app::TerminalDialog, 1003},         // the command field, not Send
    {170, Inert, 1201},
};

// Where the focus of a control that is disabled or hidden goes: the next tab stop after it,
// round the end; none when it was the only one.
TEST(FocusAfterLosing, GoesToTheNextTabStopRoundTheEndAndNowhereWithoutOne) {
    using ui::ControlKind;
    const std::vector<ui::ControlView> controls = {
        {1, ControlKind::PushButton, 0, true, true},
        {-1, ControlKind::Static, 0, true, true},
        {3, ControlKind::Edit, 0, true, false},        // disabled
        {4, ControlKind::PushButton, 0, false, true},  // hidden
        {5, ControlKind::Edit, ui::kReadOnly, true, true},
        {6, ControlKind::DefaultButton, 0, true, true},
    };
    EXPECT_EQ(ui::focus_after_losing(controls, 1), 5);
    EXPECT_EQ(ui::focus_after_losing(controls, 5), 6);
    EXPECT_EQ(ui::focus_after_losing(controls, 6), 1);
    const std::vector<ui::ControlView> alone = {{1, ControlKind::PushButton, 0, true, true},
                                                {-1, ControlKind::Static, 0, true, true}};
    EXPECT_EQ(ui::focus_after_losing(alone, 1), 0);
}

class DialogKeys : public DialogTest {};

TEST_F(DialogKeys, EveryDialogOpensWithTheFocusWhereTheTypingGoes) {
    std::map<int, const Opening*> rows;
    for (const Opening& o : kOpenings) rows[o.template_id] = &o;
    for (int id = 1; id < 1000; ++id) {
        const ui::DialogTemplate* t = resources::tables().find(id);
        if (!t || (t->style & ui::kChildPanel)) continue;
        ASSERT_TRUE(rows.count(id)) << "no row for dialog " << id;
    }
    for (const Opening& o : kOpenings) {
        open(o.template_id, o.proc);
        EXPECT_EQ(dlg().focus(), o.focus) << "dialog " << o.template_id;
        host.press_close_box(opened_);
        host.pump();
    }
}

// The command a dialog receives, recorded by a procedure that takes every command.
std::vector<int> g_commands;
bool Recording(ui::Dialog&, const ui::Message& m) {
    if (m.id == ui::kCommand) g_commands.push_back(ui::CommandOf(m));
    return true;
}

TEST_F(DialogKeys, EnterClicksAFocusedPushButtonAndOtherwiseGivesTheDefaultButton) {
    // What Enter gives, by the kind of the focused control.
    enum class Gives { kItself, kDefault };
    const std::map<ui::ControlKind, Gives> by_kind = {
        {ui::ControlKind::PushButton, Gives::kItself},
        {ui::ControlKind::DefaultButton, Gives::kItself},
        {ui::ControlKind::Edit, Gives::kDefault},
        {ui::ControlKind::ComboBox, Gives::kDefault},
        {ui::ControlKind::CheckBox, Gives::kDefault},
        {ui::ControlKind::RadioButton, Gives::kDefault},
    };
    std::map<ui::ControlKind, int> seen;
    for (const Opening& o : kOpenings) {
        const ui::DialogTemplate* t = resources::tables().find(o.template_id);
        ASSERT_NE(t, nullptr);
        int default_button = ui::kIdOk;
        for (const ui::ControlTemplate& c : t->controls)
            if (c.kind == ui::ControlKind::DefaultButton) {
                default_button = c.id;
                break;
            }
        for (const ui::ControlTemplate& c : t->controls) {
            auto rule = by_kind.find(c.kind);
            if (rule == by_kind.end() || c.id < 0 || (c.style & (ui::kHidden | ui::kDisabled)))
                continue;
            open(o.template_id, Recording);
            dlg().set_focus(c.id);
            g_commands.clear();
            enter();
            int expected = rule->second == Gives::kItself ? c.id : default_button;
            EXPECT_EQ(g_commands, std::vector<int>{expected})
                << "dialog " << o.template_id << ", focus on " << c.id;
            ++seen[c.kind];
            host.press_close_box(opened_);
        }
    }
    for (const auto& [kind, rule] : by_kind)
        EXPECT_GT(seen[kind], 0) << "no dialog has a control of kind " << static_cast<int>(kind);
    // No focus at all: the default button.
    open(169, Recording);
    dlg().set_focus(0);
    g_commands.clear();
    enter();
    EXPECT_EQ(g_commands, std::vector<int>{1});
}

TEST_F(DialogKeys, TheTerminalsReturnEndsItOnEnterAndSendsNothing) {
    open(169, app::TerminalDialog);
    link.clear_sent();
    dlg().set_focus(2);
    enter();
    EXPECT_FALSE(is_open());
    EXPECT_TRUE(link.sent().empty());
}

TEST_F(DialogKeys, ATimeTypedAtOnceAndEnterIsWritten) {
    open(113, commands::TimeOfDayDialog);
    link.clear_sent();
    // The operator types where the focus already is, without a click.
    ASSERT_TRUE(host.type(opened_, dlg().focus(), "12:00:00"));
    enter();
    EXPECT_EQ(link.sent_texts(), (std::vector<std::string>{"TD12:00:00"}));
}

}  // namespace
