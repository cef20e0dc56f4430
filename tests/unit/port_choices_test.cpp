// The Serial Port dialog's view of port names: the field text of a port name, and the serial
// devices present, listed from a device tree made in a scratch directory.
#include "link/port_choices.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(PortFieldText, ShowsTheNumberOfAComNameAndAPathAsItIs) {
    struct Case {
        const char* name;
        const char* field;
    };
    const Case cases[] = {
        {"COM1", "1"},
        {"COM0", "0"},
        {"\\\\.\\COM12", "12"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"COM", "COM"},
        {"COM1x", "COM1x"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(comm::port_field_text(c.name), c.field) << c.name;
}

class PresentSerialDevices : public ::testing::Test {
protected:
    // mkdtemp writes the name it chose over the X characters, so the pattern must be an array that
    // can be changed and not a string literal. Each test gets a fresh directory.
    PresentSerialDevices() {
        char pattern[] = "/tmp/zelmon-ports-XXXXXX";
        root_ = ::mkdtemp(pattern);
        dev_ = root_ / "dev";
        sys_ = root_ / "sys";
        fs::create_directories(dev_);
        fs::create_directories(sys_);
    }
    ~PresentSerialDevices() override { fs::remove_all(root_); }

    // An ordinary file with one zero byte takes the place of a device node.
    void node(const std::string& name) { std::ofstream(dev_ / name).put('\0'); }
    // Writes the UART's type as a number into its own "type" file below sys_; 0 means that no UART
    // is there.
    void uart(const std::string& name, int type) {
        fs::create_directories(sys_ / name);
        std::ofstream(sys_ / name / "type") << type << "\n";
    }
    std::vector<std::string> listed() {
        return comm::present_serial_devices(dev_.string(), sys_.string());
    }
    std::string dev(const std::string& name) { return (dev_ / name).string(); }

    fs::path root_, dev_, sys_;
};

// The links are made with B before A and must come out sorted. Numbers count as numbers, so
// ttyUSB2 precedes ttyUSB10. ttyS1 is left out for its type 0, and tty0, ttySAC0, ttyUSBx and null
// because their names do not fit.
TEST_F(PresentSerialDevices, ByIdFirstThenUsbAcmAndUartsInNumberOrder) {
    fs::create_directories(dev_ / "serial" / "by-id");
    std::ofstream(dev_ / "serial" / "by-id" / "usb-FTDI_FT232R_USB_UART_B-if00-port0").put('\0');
    std::ofstream(dev_ / "serial" / "by-id" / "usb-FTDI_FT232R_USB_UART_A-if00-port0").put('\0');
    for (const char* n :
         {"ttyS1", "ttyS0", "ttyUSB10", "ttyUSB2", "ttyACM0", "tty0", "ttySAC0", "ttyUSBx", "null"})
        node(n);
    uart("ttyS0", 4);
    uart("ttyS1", 0);  // a node without a UART behind it
    EXPECT_EQ(listed(), (std::vector<std::string>{
                            dev("serial/by-id/usb-FTDI_FT232R_USB_UART_A-if00-port0"),
                            dev("serial/by-id/usb-FTDI_FT232R_USB_UART_B-if00-port0"),
                            dev("ttyUSB2"),
                            dev("ttyUSB10"),
                            dev("ttyACM0"),
                            dev("ttyS0"),
                        }));
}

// Both an empty device directory and one that does not exist give an empty list and no exception.
TEST_F(PresentSerialDevices, NothingPresentGivesAnEmptyList) {
    EXPECT_TRUE(listed().empty());
    EXPECT_TRUE(comm::present_serial_devices((root_ / "missing").string(), sys_.string()).empty());
}

}  // namespace
