// The dialog test fixture.
#include "support/dialog_fixture.h"

#include "exchange/program_link.h"

namespace testing_support {

// Hands the recording link to the host's program, then opens dialogs and looks the latest up by
// its id on each access, so one that has closed meanwhile is reported.
DialogTest::DialogTest() { exchange::use_link(host.program(), &link); }

ui::WindowId DialogTest::open(int template_id, ui::DialogProc proc) {
    opened_ = host.open(template_id, proc);
    EXPECT_NE(opened_, ui::kNoWindow) << "no template " << template_id;
    return opened_;
}

ui::headless::HeadlessDialog& DialogTest::dlg() {
    ui::headless::HeadlessDialog* d = host.dialog(opened_);
    if (!d) {
        ADD_FAILURE() << "the dialog is not open";
        // ADD_FAILURE doesn't leave the function, and a reference must be returned: this empty
        // dialog serves.
        static ui::headless::HeadlessDialog none(host, 0, nullptr, nullptr);
        return none;
    }
    return *d;
}

}  // namespace testing_support
