// The Windows device name of a port name: COM10 and up need the device namespace.
#include <gtest/gtest.h>

#include "link/device_names.h"

namespace {

TEST(Win32DeviceName, ComNumbersFromTenOnOpenInTheDeviceNamespace) {
    struct Case {
        const char* port_name;
        const char* device;
    };
    for (const Case& c : {
             Case{"COM1", "COM1"},
             Case{"COM9", "COM9"},
             Case{"COM10", "\\\\.\\COM10"},
             Case{"COM12", "\\\\.\\COM12"},
             Case{"COM255", "\\\\.\\COM255"},
             Case{"\\\\.\\COM12", "\\\\.\\COM12"},  // already in that form
             Case{"\\\\.\\COM3", "\\\\.\\COM3"},
             Case{"COM0", "COM0"},      // refused by the system, not here
             Case{"COM012", "COM012"},  // no such number
             Case{"COM1x", "COM1x"},
             Case{"COM", "COM"},
             Case{"", ""},
             Case{"SIMULATED", "SIMULATED"},
         })
        EXPECT_EQ(comm::win32_device_name(c.port_name), c.device) << c.port_name;
}

// What the program shows of a port: the name as the operator writes it, COM12 for the device
// \\.\COM12 that the Serial Port dialog opens for 12.
TEST(OperatorPortName, TheDeviceNamespaceOfAComPortIsNotShown) {
    struct Case {
        const char* port_name;
        const char* shown;
    };
    for (const Case& c : {
             Case{"\\\\.\\COM12", "COM12"},
             Case{"\\\\.\\COM4000", "COM4000"},
             Case{"COM9", "COM9"},
             Case{"COM0", "COM0"},
             Case{"\\\\.\\PhysicalDrive0", "\\\\.\\PhysicalDrive0"},  // no COM port
             Case{"/dev/ttyUSB0", "/dev/ttyUSB0"},
             Case{"rfc2217://server:4001", "rfc2217://server:4001"},
             Case{"", ""},
         })
        EXPECT_EQ(comm::operator_port_name(c.port_name), c.shown) << c.port_name;
}

}  // namespace
