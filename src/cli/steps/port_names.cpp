// Device names and open failures of the command-line runs.
#include "cli/steps/port_names.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <charconv>

#include "link/network_names.h"

#ifdef _WIN32
#include "link/device_names.h"
#else
#include "link/serial_posix.h"
#endif

namespace cli {

namespace {

// Why a device the open refused with code 1 cannot be had.
std::string unopenable(std::string_view device) {
#ifdef _WIN32
    std::string name = comm::win32_device_name(device);
    HANDLE h = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    DWORD error = h == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return "there is no device " + std::string(device);
    if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION)
        return "another program holds " + std::string(device);
    return "the port cannot be opened";
#else
    std::string path = comm::posix_device_path(device);
    struct stat st {};
    if (path.empty())
        return "the name is neither COMn nor a device path nor rfc2217://HOST:PORT or "
               "tcp://HOST:PORT";
    if (::stat(path.c_str(), &st) != 0) return "there is no device " + path;
    if (::access(path.c_str(), R_OK | W_OK) != 0)
        return "no permission to open " + path + " (is the user in the dialout group?)";
    return "the device cannot be opened; another program may hold it";
#endif
}

}  // namespace

std::string describe_open_error(std::string_view box_text) {
    // The box reads "Error <code> open <port name>", then perhaps a line that says why; the job
    // says that in its own words.
    box_text = box_text.substr(0, box_text.find('\n'));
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
    // A network port's open has said itself why it failed ("connection refused").
    if (comm::is_network_port_name(device)) return std::string(box_text);
    std::string meaning;
    switch (code) {
        case 1:
            meaning = unopenable(device);
            break;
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
