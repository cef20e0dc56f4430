// A host builds its windows from the tables it was made with, and from nothing else.
#include <gtest/gtest.h>

#include "resources/resource_ids.h"
#include "resources/tables.h"
#include "ui/headless/headless_host.h"

namespace {

// Builds a table set holding a single dialog and gives it to one host, while a second host gets
// the program's tables. Each is asked for its own dialog and for one of the other's, so a lookup
// that went past the host's own tables would show up in either direction.
constexpr int kOwnDialog = 900;
constexpr int kOwnField = 7;

constexpr ui::ControlTemplate kOwnControls[] = {
    {kOwnField, ui::ControlKind::Edit, "own text", 4, 4, 60, 12, ui::kNoStyle},
};
constexpr ui::DialogTemplate kOwn = {kOwnDialog, "Own", 80, 40, kOwnControls, ui::kModalFrame};
constexpr const ui::DialogTemplate* kOwnDialogs[] = {&kOwn};
constexpr ui::MenuTemplate kNoMenu = {};

bool quiet(ui::Dialog&, const ui::Message&) { return false; }

TEST(HostTables, AHostOpensTheDialogsOfItsOwnTablesAndNoneOfTheProgramsOthers) {
    const ui::Tables own{kOwnDialogs, kNoMenu};
    ui::headless::HeadlessHost host(own);
    // Compares addresses, so a menu with equal contents but copied elsewhere would fail.
    EXPECT_EQ(&host.tables().menu, &kNoMenu);

    ui::WindowId w = host.open(kOwnDialog, quiet);
    ASSERT_NE(w, ui::kNoWindow);
    EXPECT_EQ(host.dialog(w)->dialog_template(), &kOwn);
    EXPECT_EQ(host.dialog(w)->text(kOwnField), "own text");

    // The program's dialogs are not in these tables, so this host has none of them.
    const int serial_port = resources::template_id::kSerialPort;
    // Shows that the id is a real one, so the refusals below come from this host's tables.
    ASSERT_NE(resources::tables().find(serial_port), nullptr);
    EXPECT_EQ(host.open(serial_port, quiet), ui::kNoWindow);
    // A modal run gives a result, not a window, so its refusal reads -1.
    EXPECT_EQ(host.run_modal(serial_port, quiet), -1);
    // The owner w is open, which leaves the unknown template as the reason for the refusal.
    EXPECT_EQ(host.open_modeless(serial_port, quiet, w), ui::kNoWindow);
    EXPECT_EQ(host.create_panel(resources::template_id::kMainPanel, quiet), ui::kNoWindow);

    ui::headless::HeadlessHost program_host(resources::tables());
    EXPECT_NE(program_host.open(serial_port, quiet), ui::kNoWindow);
    EXPECT_EQ(program_host.open(kOwnDialog, quiet), ui::kNoWindow);
}

}  // namespace
