// The menu texts as the desktop platforms take them.
#include "ui/templates.h"

#include <string_view>

namespace ui {

std::string menu_label(const char* text, int mnemonic) {
    std::string out;
    std::string_view s = text ? text : "";
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (static_cast<int>(i) == mnemonic) out.push_back('&');
        if (s[i] == '&') out.push_back('&');
        out.push_back(s[i]);
    }
    return out;
}

}  // namespace ui
