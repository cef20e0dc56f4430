// A small device tree in a scratch folder, laid out as a Linux system's /dev and /sys are for
// serial ports: USB adapters (the USB device's attributes, its interface, the tty under it,
// the /sys/class/tty link and a /dev/serial/by-id link) and UARTs. The listing of the ports
// present is pointed at its root. POSIX only (symbolic links).
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "support/scratch_dir.h"

namespace testing_support {

class DeviceTree {
public:
    DeviceTree() : scratch_("zelmon-devices-") {
        std::filesystem::create_directories(dev());
        std::filesystem::create_directories(class_tty());
    }

    std::string root() const { return scratch_.path().string(); }
    std::filesystem::path dev() const { return scratch_.path() / "dev"; }
    std::filesystem::path sys() const { return scratch_.path() / "sys"; }

    struct Usb {
        std::string kernel;    // "ttyUSB0", "ttyACM0"
        std::string bus_path;  // the USB device under the host controller: "usb1/1-2"
        std::string maker, product, serial;
        std::string vendor_id = "0403", product_id = "6001";
        std::string by_id;  // the /dev/serial/by-id name; none when empty
    };

    void add_usb(const Usb& u) {
        namespace fs = std::filesystem;
        fs::path device = sys() / "devices" / "pci0000:00" / "0000:00:14.0" / u.bus_path;
        fs::create_directories(device);
        write(device / "idVendor", u.vendor_id);
        write(device / "idProduct", u.product_id);
        if (!u.maker.empty()) write(device / "manufacturer", u.maker);
        if (!u.product.empty()) write(device / "product", u.product);
        if (!u.serial.empty()) write(device / "serial", u.serial);
        std::string interface = fs::path(u.bus_path).filename().string() + ":1.0";
        add_tty(u.kernel, device / interface / u.kernel / "tty" / u.kernel);
        if (!u.by_id.empty()) by_id_link(u.by_id, "../../" + u.kernel);
    }

    // A ttyS line: `type` 0 is a node with no UART behind it.
    void add_uart(const std::string& kernel, int type, const std::string& port = "0x3F8",
                  const std::string& irq = "4") {
        namespace fs = std::filesystem;
        fs::path tty = sys() / "devices" / "pnp0" / "00:00" / "00:00:0" / "tty" / kernel;
        add_tty(kernel, tty);
        write(tty / "type", std::to_string(type));
        write(tty / "port", port);
        write(tty / "irq", irq);
    }

    // A device node with no sysfs entry (or any other file in /dev).
    void add_node(const std::string& name) { write(dev() / name, ""); }

    void by_id_link(const std::string& name, const std::string& target) {
        std::filesystem::create_directories(dev() / "serial" / "by-id");
        std::filesystem::create_directory_symlink(target, dev() / "serial" / "by-id" / name);
    }

    std::string path(const std::string& under_root) const {
        return (scratch_.path() / under_root).string();
    }

private:
    std::filesystem::path class_tty() const { return sys() / "class" / "tty"; }

    void add_tty(const std::string& kernel, const std::filesystem::path& tty) {
        namespace fs = std::filesystem;
        fs::create_directories(tty);
        fs::create_directory_symlink(fs::relative(tty, class_tty()), class_tty() / kernel);
        add_node(kernel);
    }

    static void write(const std::filesystem::path& file, const std::string& text) {
        std::ofstream(file) << text << (text.empty() ? "" : "\n");
    }

    ScratchDir scratch_;
};

}  // namespace testing_support
