// Port names to Windows device names.
#include "link/device_names.h"

namespace comm {

std::string win32_device_name(std::string_view name) {
    std::string_view rest = name;
    // Five to nine characters mean two to six digits, so "COM9" falls out here unchanged. The
    // prefix is case-sensitive: "com12" is passed on too.
    if (rest.substr(0, 3) != "COM" || rest.size() < 5 || rest.size() > 9) return std::string(name);
    rest.remove_prefix(3);
    for (char c : rest)
        if (c < '0' || c > '9') return std::string(name);
    // A leading zero, as in "COM01", is not rewritten.
    if (rest.front() == '0') return std::string(name);
    return "\\\\.\\" + std::string(name);
}

std::string operator_port_name(std::string_view name) {
    constexpr std::string_view kDeviceNamespace = "\\\\.\\";
    std::string_view rest = name;
    if (rest.substr(0, kDeviceNamespace.size()) != kDeviceNamespace) return std::string(name);
    rest.remove_prefix(kDeviceNamespace.size());
    // Only a COM name loses the prefix; another device path would no longer name its device
    // without it.
    if (rest.substr(0, 3) != "COM") return std::string(name);
    return std::string(rest);
}

}  // namespace comm
