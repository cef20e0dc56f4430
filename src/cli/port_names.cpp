// Device names and open failures of the command-line runs.
#include "cli/port_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "link/serial_posix.h"

namespace cli {

std::string describe_open_error(std::string_view box_text) {
    // The box reads "Error <code> open <port name>".
    int code = 0;
    std::string_view device;
    constexpr std::string_view kPrefix = "Error ";
    constexpr std::string_view kOpen = " open ";
    if (box_text.substr(0, kPrefix.size()) == kPrefix) {
        std::string_view rest = box_text.substr(kPrefix.size());
        std::from_chars(rest.data(), rest.data() + rest.size(), code);
        std::size_t at = rest.find(kOpen);
        if (at != std::string_view::npos) device = rest.substr(at + kOpen.size());
    }
    std::string path = comm::posix_device_path(device);
    std::string meaning;
    switch (code) {
        case 1: {
            struct stat st {};
            if (path.empty())
                meaning = "the name is neither COMn nor a device path";
            else if (::stat(path.c_str(), &st) != 0)
                meaning = "there is no device " + path;
            else if (::access(path.c_str(), R_OK | W_OK) != 0)
                meaning = "no permission to open " + path + " (is the user in the dialout group?)";
            else
                meaning = "the device cannot be opened; another program may hold it";
            break;
        }
        case 2:
            meaning = "the device's line settings cannot be read: it is not a serial port";
            break;
        case 3:
            meaning = "the device refuses the line settings (9600 baud, 8N1, no handshake)";
            break;
        case 5:
            meaning = "the read time-outs cannot be set up on the device";
            break;
        default:
            meaning = "the port could not be opened";
            break;
    }
    return std::string(box_text) + ": " + meaning;
}

}  // namespace cli
