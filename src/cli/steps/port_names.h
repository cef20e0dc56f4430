// What a failure to open the serial device of a command-line run means, in words an operator
// can act on.
#pragma once

#include <string>
#include <string_view>

namespace cli {

// The link's open failure box text ("Error 1 open /dev/ttyUSB3") followed by what it means.
std::string describe_open_error(std::string_view box_text);

}  // namespace cli
