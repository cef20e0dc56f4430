// The settings dialogs opened from the menu: each command opens its dialog, which registers
// and sends its opening query; with the port closed nothing goes out and the value fields keep
// waiting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell.h"
#include "commands/command_dialogs.h"
#include "support/dialog_fixture.h"

namespace {

using Texts = std::vector<std::string>;

class SettingsMenu : public testing_support::DialogTest {
protected:
    SettingsMenu() {}
};

struct MenuCase {
    int command;
    int dialog;
    Texts opening;  // what the dialog sends when it opens
    std::vector<int> value_fields;
};

const MenuCase kCases[] = {
    {40007, 108, {"L0D"}, {1001, 1002}},
    {40013, 112, {"PW?????????"}, {1001, 1006}},
    {40014, 112, {"PW?????????"}, {1001, 1006}},
    {40017, 114, {}, {}},
    {40018, 115, {"FC??????"}, {1001}},
    {40019, 119, {"AW???"}, {1001, 1006}},
    {40020, 119, {"AW???"}, {1001, 1006}},
    {40021, 118, {"TC??????"}, {1001}},
    {40030, 131, {"CO+???"}, {1001}},
    {40064, 167, {"PP??????"}, {1149, 1001}},
};

TEST_F(SettingsMenu, EachCommandOpensItsDialogWhichSendsItsOpeningQuery) {
    for (const MenuCase& c : kCases) {
        link.clear_sent();
        app::OnMenuCommand(c.command, host);
        ui::headless::HeadlessDialog* opened = host.top_dialog();
        ASSERT_NE(opened, nullptr) << c.command;
        EXPECT_EQ(opened->template_id(), c.dialog) << c.command;
        EXPECT_EQ(link.active_dialog(), opened->id()) << c.command;
        EXPECT_EQ(link.sent_texts(), c.opening) << c.command;
        ui::WindowId id = opened->id();
        host.click(id, 218);  // the beating dialog's way out that sends nothing
        host.click(id, 2);
        EXPECT_FALSE(host.window_exists(id)) << c.command;
    }
}

TEST_F(SettingsMenu, WithThePortClosedNothingIsSentAndTheFieldsKeepWaiting) {
    link.set_port_open(false);
    for (const MenuCase& c : kCases) {
        app::OnMenuCommand(c.command, host);
        ui::headless::HeadlessDialog* opened = host.top_dialog();
        ASSERT_NE(opened, nullptr) << c.command;
        link.deliver_line("");  // nothing from the clock but an empty line
        for (int field : c.value_fields) EXPECT_EQ(opened->text(field), "?") << c.command;
        ui::WindowId id = opened->id();
        host.click(id, 218);
        host.click(id, 2);
    }
    EXPECT_TRUE(link.sent().empty());
}

}  // namespace
