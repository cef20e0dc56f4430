// `zelmon ports` on device trees made in a scratch folder: every port on a line of its own
// with what it is, the descriptions in one column, and the exit codes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "support/cli_in_process.h"
#include "support/device_tree.h"

namespace {

using testing_support::DeviceTree;
using testing_support::RunCliInProcess;

class CliPorts : public ::testing::Test {
protected:
    testing_support::CliResult ports(const DeviceTree& tree,
                                     const std::vector<std::string>& args = {"ports"}) {
        ::setenv("ZELMON_DEVICE_ROOT", tree.root().c_str(), 1);
        testing_support::CliResult r = RunCliInProcess(args, "");
        ::unsetenv("ZELMON_DEVICE_ROOT");
        return r;
    }
};

TEST_F(CliPorts, OneLineAPortSayingWhichIsWhich) {
    DeviceTree tree;
    tree.add_usb({"ttyUSB0", "usb1/1-2", "FTDI", "FT232R USB UART", "A0001", "0403", "6001",
                  "usb-FTDI_FT232R_USB_UART_A0001-if00-port0"});
    tree.add_uart("ttyS0", 4, "0x3F8", "4");
    tree.add_uart("ttyS1", 0);
    testing_support::CliResult r = ports(tree);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string by_id =
        tree.path("dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A0001-if00-port0") + " -> " +
        tree.path("dev/ttyUSB0");
    // The names padded to the longest, the by-id name with its device.
    auto padded = [&](const std::string& name) {
        return name + std::string(by_id.size() - name.size(), ' ');
    };
    EXPECT_EQ(r.out, by_id + "  FTDI FT232R USB UART, serial number A0001, USB 0403:6001\n" +
                         padded(tree.path("dev/ttyUSB0")) +
                         "  FTDI FT232R USB UART, serial number A0001, USB 0403:6001\n" +
                         padded(tree.path("dev/ttyS0")) + "  serial port at I/O 0x3F8, IRQ 4\n");
}

TEST_F(CliPorts, NoPortIsExitOneAndAPortOptionIsAUsageError) {
    DeviceTree empty;
    testing_support::CliResult none = ports(empty);
    EXPECT_EQ(none.exit_code, 1);
    EXPECT_EQ(none.out, "No serial port found on this machine\n");
    testing_support::CliResult usage = ports(empty, {"--port", "/dev/ttyS0", "ports"});
    EXPECT_EQ(usage.exit_code, 2);
    EXPECT_NE(usage.err.find("ports opens no port"), std::string::npos) << usage.err;
}

}  // namespace
