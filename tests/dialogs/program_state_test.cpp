// Where the procedures keep their state: a dialog's own state goes with it, so every opening
// starts afresh; the program object keeps what outlives a closed dialog, and one program's
// object is never another's.
#include <gtest/gtest.h>

#include <string>

#include "commands/command_dialogs.h"
#include "exchange/command_pattern.h"
#include "exchange/program_link.h"
#include "resources/tables.h"
#include "support/dialog_fixture.h"
#include "support/fake_link.h"
#include "ui/headless/headless_host.h"

namespace {

constexpr int kAnyTemplate = 127;  // the About dialog's: a static text and OK

struct Openings {
    int count = 0;
};

// Counts its messages in its dialog's state and its openings in the program's.
bool CountingProc(ui::Dialog& d, const ui::Message& m) {
    if (m.id != ui::kInitDialog) return false;
    ++d.state<Openings>().count;
    ++d.host().program().get<Openings>().count;
    return true;
}

int OpenedCount(ui::headless::HeadlessHost& host, ui::WindowId id) {
    return host.dialog(id)->state<Openings>().count;
}

TEST(ProgramState, ADialogStartsAfreshEachOpeningAndTheProgramCountsThemAll) {
    ui::headless::HeadlessHost host{resources::tables()};
    for (int opening = 1; opening <= 3; ++opening) {
        ui::WindowId id = host.open(kAnyTemplate, CountingProc);
        ASSERT_NE(id, ui::kNoWindow);
        EXPECT_EQ(OpenedCount(host, id), 1) << "opening " << opening;
        EXPECT_EQ(host.program().get<Openings>().count, opening);
        host.click(id, ui::kIdOk);
    }
    // Two dialogs open at once keep a state each.
    ui::WindowId first = host.open(kAnyTemplate, CountingProc);
    ui::WindowId second = host.open(kAnyTemplate, CountingProc);
    ++host.dialog(first)->state<Openings>().count;
    EXPECT_EQ(OpenedCount(host, first), 2);
    EXPECT_EQ(OpenedCount(host, second), 1);
}

TEST(ProgramState, TheHandedObjectIsTheOneUsedAndAnotherHostStartsFromItsOwn) {
    ui::ProgramState program;
    ui::headless::HeadlessHost host{resources::tables()};
    host.use_program(program);
    host.open(kAnyTemplate, CountingProc);
    EXPECT_EQ(program.get<Openings>().count, 1);

    ui::headless::HeadlessHost other{resources::tables()};
    EXPECT_EQ(other.program().get<Openings>().count, 0);
    other.open(kAnyTemplate, CountingProc);
    EXPECT_EQ(program.get<Openings>().count, 1);
}

// The beating the program left on outlives the Beating dialog, and belongs to that program.
class BeatingLeftOn : public testing_support::DialogTest {};

TEST_F(BeatingLeftOn, OutlivesTheDialogAndIsThatProgramsOnly) {
    open(114, commands::BeatingDialog);
    click(201);  // BT1
    ASSERT_EQ(link.last_text(), "BT1");
    dlg().end(0);
    EXPECT_TRUE(exchange::ClockLeftBeating(host));

    ui::headless::HeadlessHost next_program{resources::tables()};
    EXPECT_FALSE(exchange::ClockLeftBeating(next_program));
}

// A dialog talks to the clock through the link handed to its own program, and to no other.
TEST(ProgramState, ADialogSendsThroughTheLinkOfItsOwnProgram) {
    ui::headless::HeadlessHost first{resources::tables()};
    ui::headless::HeadlessHost second{resources::tables()};
    testing_support::FakeLink first_link(first);
    testing_support::FakeLink second_link(second);
    EXPECT_EQ(exchange::find_link(first), nullptr) << "no link until one is handed";
    exchange::use_link(first.program(), &first_link);
    exchange::use_link(second.program(), &second_link);

    ui::WindowId beating = first.open(114, commands::BeatingDialog);
    second.open(114, commands::BeatingDialog);
    first_link.clear_sent();
    second_link.clear_sent();
    first.click(beating, 201);  // BT1
    EXPECT_EQ(first_link.last_text(), "BT1");
    EXPECT_TRUE(second_link.sent().empty());
    EXPECT_EQ(first_link.active_dialog(), beating);

    exchange::use_link(first.program(), nullptr);
    EXPECT_EQ(exchange::find_link(first), nullptr);
    EXPECT_EQ(exchange::find_link(second), &second_link);
}

}  // namespace
