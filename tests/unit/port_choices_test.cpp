// The ports present and the Serial Port dialog's view of them: the Linux listing from a device
// tree made in a scratch folder, the merge of the two Windows device lists, the texts of a
// listed port and what a picked entry opens.
#include "link/port_choices.h"

#include <gtest/gtest.h>

#include "support/device_tree.h"

namespace {

using comm::PresentPort;
using testing_support::DeviceTree;

// Formats with a name width of 0, so no padding gets into the expected texts.
std::vector<std::string> lines(const std::vector<PresentPort>& ports) {
    std::vector<std::string> out;
    for (const PresentPort& p : ports) out.push_back(comm::port_listing_line(p, 0));
    return out;
}

// Digits after COM are shown alone, also behind the Windows device prefix. The rest of the name
// must be digits and there must be at least one, so COM and COM1x stay whole.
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

// By-id names come first, then the ttyUSB, ttyACM and ttyS nodes. The devices are added in another
// order, so the result can't just follow the order of creation. An adapter with a by-id name is
// listed twice, under that name and under its node, with the same description.
TEST(LinuxSerialPorts, ByIdNamesLeadToTheirDevicesAndEachDeviceSaysWhatItIs) {
    DeviceTree tree;
    tree.add_usb({"ttyUSB1", "usb1/1-3", "FTDI", "FT232R USB UART", "B0002", "0403", "6001",
                  "usb-FTDI_FT232R_USB_UART_B0002-if00-port0"});
    tree.add_usb({"ttyUSB0", "usb1/1-2", "FTDI", "FT232R USB UART", "A0001", "0403", "6001",
                  "usb-FTDI_FT232R_USB_UART_A0001-if00-port0"});
    // With maker, product and serial number all empty, the description falls back to USB device
    // and the two ids.
    tree.add_usb({"ttyUSB10", "usb2/2-1", "", "", "", "067b", "2303", ""});
    tree.add_usb({"ttyACM0", "usb1/1-4", "Halvorn", "GNSS clock", "", "1234", "5678", ""});
    tree.add_uart("ttyS0", 4);
    tree.add_uart("ttyS1", 0);  // a node with no UART behind it
    // Of these nodes ttyS2 alone is listed, by its bare path. The others don't have the form of a
    // port name: ttyUSBx, for one, lacks the number. ttyS1 is left out for another reason, as its
    // entry says that no UART is there.
    for (const char* other : {"tty0", "ttySAC0", "ttyUSBx", "null", "ttyS2"}) tree.add_node(other);
    tree.by_id_link("usb-Gone_Adapter-if00-port0", "../../ttyUSB7");  // its device has gone

    auto dev = [&](const std::string& name) { return tree.path("dev/" + name); };
    const std::string usb_a = "FTDI FT232R USB UART, serial number A0001, USB 0403:6001";
    const std::string usb_b = "FTDI FT232R USB UART, serial number B0002, USB 0403:6001";
    EXPECT_EQ(lines(comm::linux_serial_ports(tree.root())),
              (std::vector<std::string>{
                  dev("serial/by-id/usb-FTDI_FT232R_USB_UART_A0001-if00-port0") + " -> " +
                      dev("ttyUSB0") + "  " + usb_a,
                  dev("serial/by-id/usb-FTDI_FT232R_USB_UART_B0002-if00-port0") + " -> " +
                      dev("ttyUSB1") + "  " + usb_b,
                  dev("ttyUSB0") + "  " + usb_a, dev("ttyUSB1") + "  " + usb_b,
                  dev("ttyUSB10") + "  USB device, USB 067b:2303",
                  dev("ttyACM0") + "  Halvorn GNSS clock, USB 1234:5678",
                  dev("ttyS0") + "  serial port at I/O 0x3F8, IRQ 4",
                  dev("ttyS2"),  // a node that sysfs says nothing about
              }));
}

TEST(LinuxSerialPorts, NothingPresentAndWhatADeviceSaysOfItselfIsShownSafely) {
    DeviceTree empty;
    EXPECT_TRUE(comm::linux_serial_ports(empty.root()).empty());
    EXPECT_TRUE(comm::linux_serial_ports(empty.path("missing")).empty());

    DeviceTree tree;
    // Device texts can hold control characters that a terminal would act on when the list is
    // printed. The escape and bell characters come out as question marks, while the carriage
    // return at the end of the product name is dropped.
    tree.add_usb(
        {"ttyUSB0", "usb1/1-2", "Evil\x1b]0;owned\x07", "Cable\r", "", "0403", "6001", ""});
    std::vector<PresentPort> ports = comm::linux_serial_ports(tree.root());
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].description, "Evil?]0;owned? Cable, USB 0403:6001");
}

TEST(MergeComPorts, EachNumberOnceInNumberOrderWithItsFriendlyNameWhereThereIsOne) {
    // The first list gives friendly names, the second device names, both by port number. COM5 is
    // in both and keeps its friendly name; COM12 is in the first alone and still counts; number 0
    // is dropped.
    std::vector<PresentPort> merged = comm::merge_com_ports(
        {{5, "USB Serial Port (COM5)"}, {12, "Prolific USB-to-Serial Comm Port (COM12)"}},
        {{1, "\\Device\\Serial0"},
         {5, "\\Device\\VCP0"},
         {9, "\\Device\\Serial1"},
         {0, "\\Device\\Parallel0"}});
    std::vector<std::string> got;
    // The width 5 is the length of COM12: shorter names are padded to it, and two spaces follow.
    // port_choice_text adds the port name in brackets where the description lacks it, as for COM1.
    for (const PresentPort& p : merged)
        got.push_back(p.name + " | " + comm::port_choice_text(p) + " | " +
                      comm::port_listing_line(p, 5));
    EXPECT_EQ(got, (std::vector<std::string>{
                       "COM1 | \\Device\\Serial0 (COM1) | COM1   \\Device\\Serial0",
                       "COM5 | USB Serial Port (COM5) | COM5   USB Serial Port (COM5)",
                       "COM9 | \\Device\\Serial1 (COM9) | COM9   \\Device\\Serial1",
                       "COM12 | Prolific USB-to-Serial Comm Port (COM12) | COM12  Prolific "
                       "USB-to-Serial Comm Port (COM12)",
                   }));
}

TEST(ChosenPortName, AListEntryOpensItsPortAndOtherTextIsLeftToTheNumberRules) {
    const std::vector<PresentPort> listed = {
        {"COM5", "", "USB Serial Port (COM5)"},
        {"COM1", "", ""},
        {"/dev/serial/by-id/usb-FTDI-port0", "/dev/ttyUSB0", "FTDI FT232R"},
        {"/dev/ttyS0", "", "serial port at I/O 0x3F8, IRQ 4"},
    };
    // The texts are matched against the field later, so a change of format here must also hold in
    // chosen_port_name. A port without a description shows its name alone.
    EXPECT_EQ(comm::port_choices(listed),
              (std::vector<std::string>{"USB Serial Port (COM5)", "COM1",
                                        "/dev/serial/by-id/usb-FTDI-port0 -> /dev/ttyUSB0  FTDI "
                                        "FT232R",
                                        "/dev/ttyS0  serial port at I/O 0x3F8, IRQ 4"}));
    struct Case {
        const char* field;
        std::optional<std::string> opens;
    };
    // Spaces around an entry are ignored. Text that matches no entry can still open a port by a
    // COM name in brackets at its end, with a number above 0. For the rest nullopt leaves the text
    // to the caller, even for a plain 5 or a path that isn't listed.
    const Case cases[] = {
        {"USB Serial Port (COM5)", "COM5"},
        {"  USB Serial Port (COM5) ", "COM5"},
        {"COM1", "COM1"},
        {"/dev/serial/by-id/usb-FTDI-port0 -> /dev/ttyUSB0  FTDI FT232R",
         "/dev/serial/by-id/usb-FTDI-port0"},
        {"/dev/ttyS0  serial port at I/O 0x3F8, IRQ 4", "/dev/ttyS0"},
        // An entry of an earlier list, whose port has since gone from this one.
        {"USB Serial Port (COM17)", "COM17"},
        {"Modem (COM0)", std::nullopt},
        {"Printer (LPT1)", std::nullopt},
        {"5", std::nullopt},
        {"/dev/ttyUSB3", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(comm::chosen_port_name(c.field, listed), c.opens) << c.field;
}

}  // namespace
