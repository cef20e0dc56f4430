// The COM ports of this Windows machine: the device manager's Ports class (present devices,
// their friendly names and the PortName each has) and the SERIALCOMM map, which lists every
// COM port a driver has made, also those the device manager does not show (Wine's, and some
// virtual port drivers').
#include <windows.h>
// After windows.h:
#include <devguid.h>
#include <setupapi.h>

#include "link/ports_present.h"

namespace comm {

namespace {

std::string registry_text(HKEY key, const char* value) {
    char text[256];
    DWORD size = sizeof text - 1;
    DWORD type = 0;
    if (RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return {};
    text[size < sizeof text ? size : sizeof text - 1] = '\0';
    return text;
}

std::vector<ComPortEntry> device_manager_ports() {
    std::vector<ComPortEntry> out;
    HDEVINFO set = SetupDiGetClassDevsA(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE) return out;
    SP_DEVINFO_DATA info{};
    info.cbSize = sizeof info;
    for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &info); ++i) {
        HKEY key = SetupDiOpenDevRegKey(set, &info, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
        if (key == INVALID_HANDLE_VALUE) continue;
        std::string port_name = registry_text(key, "PortName");
        RegCloseKey(key);
        unsigned number = com_number(port_name);  // the class also holds LPT ports
        if (number == 0) continue;
        char friendly[256] = {};
        DWORD type = 0;
        if (!SetupDiGetDeviceRegistryPropertyA(set, &info, SPDRP_FRIENDLYNAME, &type,
                                               reinterpret_cast<BYTE*>(friendly),
                                               sizeof friendly - 1, nullptr) ||
            type != REG_SZ)
            friendly[0] = '\0';
        out.push_back(ComPortEntry{number, friendly[0] ? friendly : port_name});
    }
    SetupDiDestroyDeviceInfoList(set);
    return out;
}

std::vector<ComPortEntry> comm_map_ports() {
    std::vector<ComPortEntry> out;
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return out;
    for (DWORD i = 0;; ++i) {
        char device[256];
        DWORD device_size = sizeof device;
        char port[64];
        DWORD port_size = sizeof port - 1;
        DWORD type = 0;
        LONG rc = RegEnumValueA(key, i, device, &device_size, nullptr, &type,
                                reinterpret_cast<BYTE*>(port), &port_size);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        if (rc != ERROR_SUCCESS || type != REG_SZ) continue;
        port[port_size < sizeof port ? port_size : sizeof port - 1] = '\0';
        if (unsigned number = com_number(port)) out.push_back(ComPortEntry{number, device});
    }
    RegCloseKey(key);
    return out;
}

}  // namespace

std::vector<PresentPort> serial_ports_present() {
    return merge_com_ports(device_manager_ports(), comm_map_ports());
}

}  // namespace comm
