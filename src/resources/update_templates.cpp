// Template of the firmware update dialog (132). The progress bar (1035) shows the record lines
// sent out of the image's total; the counter in 1034 shows the same as a number. The note 1045
// is shown only in a build that carries the placeholder image.
#include "resources/resource_ids.h"
#include "resources/template_table.h"

namespace resources {
namespace {

using ui::ControlKind;
using ui::ControlTemplate;

constexpr unsigned kReadOnlyField = ui::kReadOnly | ui::kBorder;

constexpr ControlTemplate kUpdateControls[] = {
    // First in tab order: with no field to type into, the focus starts on Return, so Enter
    // ends the dialog.
    {2, ControlKind::DefaultButton, "Return", 240, 110, 50, 14, 0},
    {-1, ControlKind::Static, "Current :", 7, 10, 45, 9, 0},
    {1030, ControlKind::Edit, "", 55, 8, 160, 13, kReadOnlyField},
    {-1, ControlKind::Static, "Update :", 7, 27, 45, 9, 0},
    {1031, ControlKind::Edit, "", 55, 25, 160, 13, kReadOnlyField},
    {-1, ControlKind::Static, "Bootloader :", 7, 44, 45, 9, 0},
    {1032, ControlKind::Edit, "", 55, 42, 235, 13, kReadOnlyField},
    {-1, ControlKind::Static, "STATUS:", 7, 61, 45, 9, 0},
    {1033, ControlKind::Edit, "", 55, 59, 235, 13, kReadOnlyField},
    {1034, ControlKind::Static, "DEBUG1", 55, 76, 235, 9, 0},
    {1035, ControlKind::Progress, "", 55, 89, 235, 10, 0},
    {1036, ControlKind::PushButton, "Read device", 7, 110, 55, 14, 0},
    {1037, ControlKind::PushButton, "Update", 68, 110, 55, 14, ui::kDisabled},
    {1045, ControlKind::Static, "Placeholder image: for the simulator, not for a clock", 7, 130,
     283, 9, ui::kHidden},
};

}  // namespace

const ui::DialogTemplate kFirmwareUpdate = {template_id::kFirmwareUpdate,
                                            "Update Halvorn 2017-06-19",
                                            297,
                                            144,
                                            kUpdateControls,
                                            ui::kModalFrame};

}  // namespace resources
