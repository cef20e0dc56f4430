// The About box: the product title, the firmware date and the receiver variant. It takes no
// part in link traffic.
#include "app/shell.h"

namespace app {

bool AboutDialog(ui::Dialog& dialog, const ui::Message& m) {
    switch (m.id) {
        case ui::kInitDialog:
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
