// The field text and list entries of the Serial Port dialog.
#include "link/port_choices.h"

#include <algorithm>

namespace comm {

std::string port_field_text(std::string_view name) {
    std::string_view rest = name;
    if (rest.substr(0, 4) == "\\\\.\\") rest.remove_prefix(4);
    // "\\.\COM12" gives "12", while a bare "COM" or "COM5x" fails the test and comes back whole,
    // with any "\\.\" prefix kept.
    if (rest.substr(0, 3) == "COM" && rest.size() > 3 &&
        std::all_of(rest.begin() + 3, rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::string(rest.substr(3));
    return std::string(name);
}

std::vector<std::string> port_choices(const std::vector<PresentPort>& listed) {
    std::vector<std::string> out;
    for (const PresentPort& port : listed) out.push_back(port_choice_text(port));
    return out;
}

std::optional<std::string> chosen_port_name(std::string_view field,
                                            const std::vector<PresentPort>& listed) {
    const char* blanks = " \t";
    std::size_t first = field.find_first_not_of(blanks);
    // A blank field ends here, since substr would throw on a start of npos.
    if (first == std::string_view::npos) return std::nullopt;
    field = field.substr(first, field.find_last_not_of(blanks) - first + 1);
    for (const PresentPort& port : listed)
        if (field == port_choice_text(port)) return port.name;
    if (field.size() > 2 && field.back() == ')') {
        // The last parenthesis counts, as a description may hold others: in "USB Serial Port
        // (COM5)" it is at 16 of 22 characters, so 22 - 16 - 2 = 4 characters are taken, "COM5".
        std::size_t open = field.rfind('(');
        if (open != std::string_view::npos) {
            std::string_view inner = field.substr(open + 1, field.size() - open - 2);
            // com_number also accepts the "\\.\" prefix, so the second test keeps to the plain
            // "COMn" form.
            if (com_number(inner) != 0 && inner.substr(0, 3) == "COM") return std::string(inner);
        }
    }
    return std::nullopt;
}

}  // namespace comm
