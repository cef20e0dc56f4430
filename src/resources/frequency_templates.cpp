// Templates of the frequency settings: the DDS tuning word (108) and the frequency correction
// (115). In both the integer field stands left of "<= Compute" and the value in engineering
// units right of it, so the button points from the unit value to the integer it computes.
#include "resources/resource_ids.h"
#include "resources/template_table.h"

namespace resources {
namespace {

using ui::ControlKind;
using ui::ControlTemplate;

constexpr unsigned kEntry = ui::kBorder;

constexpr ControlTemplate kDdsFrequencyControls[] = {
    {-1, ControlKind::Static, "DDS OUT frequency set. (If option available)", 10, 8, 220, 9, 0},
    {-1, ControlKind::Static, "$", 10, 28, 8, 9, 0},
    {1001, ControlKind::Edit, "", 19, 26, 50, 13, kEntry},
    {203, ControlKind::PushButton, "<= Compute", 76, 25, 56, 14, 0},
    {1002, ControlKind::Edit, "", 139, 26, 78, 13, kEntry},
    {-1, ControlKind::Static, "MHz", 221, 28, 20, 9, 0},
    {202, ControlKind::PushButton, "Store", 10, 48, 52, 14, 0},
    {1, ControlKind::PushButton, "Load", 68, 48, 52, 14, 0},
    {2, ControlKind::PushButton, "Return", 189, 48, 52, 14, 0},
    {-1, ControlKind::Static, "!!! New value in use only after Reset or Power On !!!", 10, 70, 231,
     9, 0},
    {204, ControlKind::DefaultButton, "bid", 130, 48, 24, 14, ui::kHidden},
};

constexpr ControlTemplate kFreqCorrectionControls[] = {
    {1001, ControlKind::Edit, "", 10, 12, 40, 13, kEntry},
    {-1, ControlKind::Static, "Steps", 54, 14, 26, 9, 0},
    {203, ControlKind::PushButton, "<= Compute", 84, 11, 56, 14, 0},
    {1002, ControlKind::Edit, "", 147, 12, 50, 13, kEntry},
    {-1, ControlKind::Static, "E -12", 201, 14, 24, 9, 0},
    {-1, ControlKind::Static, "(ZEL, MOX)", 147, 28, 60, 9, 0},
    {202, ControlKind::PushButton, "Store", 10, 44, 52, 14, 0},
    {1, ControlKind::PushButton, "Read", 68, 44, 52, 14, 0},
    {2, ControlKind::PushButton, "Return", 173, 44, 52, 14, 0},
    {204, ControlKind::DefaultButton, "Bid", 130, 44, 24, 14, ui::kHidden},
};

}  // namespace

const ui::DialogTemplate kDdsFrequency = {template_id::kDdsFrequency, "Txxxxxxxx Command", 250, 86,
                                          kDdsFrequencyControls,      ui::kModalFrame};
const ui::DialogTemplate kFreqCorrection = {template_id::kFreqCorrection,
                                            "FC Frequency correction",
                                            234,
                                            66,
                                            kFreqCorrectionControls,
                                            ui::kModalFrame};

}  // namespace resources
