// The About box: the product title, the firmware date, the receiver variant and the program's
// version. It takes no part in link traffic.
#include "app/shell.h"
#include "version/version.h"

namespace app {

namespace {
constexpr int kVersionText = 1045;  // the version line
}  // namespace

bool AboutDialog(ui::Dialog& dialog, const ui::Message& m) {
    switch (m.id) {
        case ui::kInitDialog:
            dialog.set_text(kVersionText, "ZELMon " + version::text());
            return true;
        case ui::kCommand: {
            int command = ui::CommandOf(m);
            if (command == ui::kIdOk || command == ui::kIdCancel) {
                dialog.end(1);
                return true;
            }
            return false;
        }
        default:
            return false;
    }
}

}  // namespace app
