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

}  // namespace
