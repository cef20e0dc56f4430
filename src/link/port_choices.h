// What the Serial Port dialog shows and offers: the field text for the link's port name, the
// list of the ports present (ports_present.h) and what a picked entry opens. Reading a typed
// number or path back into a port name is the dialog's.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/ports_present.h"

namespace comm {

// The field text for a port name: the number n for "COMn" and "\\.\COMn", the name itself
// for anything else (a device path).
std::string port_field_text(std::string_view port_name);

// The list entries of the Serial Port dialog for the ports listed.
std::vector<std::string> port_choices(const std::vector<PresentPort>& listed);

// The port name that the field's text opens when it is one of the list's entries (blanks
// around it aside), or when it ends with the COM port it names ("USB Serial Port (COM5)",
// an entry of a list shown before the port's device went). Nothing for any other text.
std::optional<std::string> chosen_port_name(std::string_view field,
                                            const std::vector<PresentPort>& listed);

}  // namespace comm
