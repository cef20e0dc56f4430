// Templates of the time of day (113) and date (130) dialogs: the clock's running value above
// the entry for a new one, the same controls in both.
#include "resources/resource_ids.h"
#include "resources/template_table.h"

namespace resources {
namespace {

using ui::ControlKind;
using ui::ControlTemplate;

constexpr ControlTemplate kTimeDateControls[] = {
    {1001, ControlKind::Edit, "", 10, 10, 96, 13, ui::kReadOnly | ui::kBorder},
    {1002, ControlKind::Edit, "", 10, 31, 96, 13, ui::kBorder},
    {1, ControlKind::PushButton, "Write", 114, 30, 50, 14, 0},
    {2, ControlKind::PushButton, "Return", 114, 52, 50, 14, 0},
    {202, ControlKind::DefaultButton, "bid", 114, 9, 24, 12, ui::kHidden},
};

}  // namespace

const ui::DialogTemplate kTimeOfDay = {
    template_id::kTimeOfDay, "TD Time of Day", 174, 74, kTimeDateControls, ui::kModalFrame,
};
const ui::DialogTemplate kDate = {
    template_id::kDate, "DT Date", 174, 74, kTimeDateControls, ui::kModalFrame,
};

}  // namespace resources
