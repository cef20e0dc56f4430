// The serial device of a command-line run: the name the link is given, and what an open
// failure means, in words an operator can act on.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cli {

// The link keeps 31 characters of a port name. A longer device path (a /dev/serial/by-id
// link, for instance) is replaced by the device it leads to; nullopt when that is still too
// long, so the run refuses it instead of opening a cut name.
std::optional<std::string> port_name_for_link(const std::string& device);

// The link's open failure box text ("Error 1 open /dev/ttyUSB3") followed by what it means.
std::string describe_open_error(std::string_view box_text);

}  // namespace cli
