// The clock models the identification answer is compared with, and the window title of each.
#pragma once

#include <string_view>

namespace app {

inline constexpr char kUnknownDeviceTitle[] =
    "Pelta HalvornUpDate_2018-03-16. Special LEA-xxT. Device: Unknow";
inline constexpr char kHalvornTitle[] =
    "Pelta HalvornUpDate_2018-03-16. Special LEA-xxT. Device: Halvorn";

// The title for an answer to "ID": its first ten characters compared exactly, in table order,
// with each model identifier. Answers of 17 characters or fewer match nothing. nullptr when
// nothing matches (the title is then left as it was).
const char* title_for_identification(std::string_view answer);

}  // namespace app
