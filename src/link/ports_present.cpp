// Listing the serial ports present: the Linux device tree and sysfs, the merge of the two
// Windows device lists, and the texts of a listed port.
#include "link/ports_present.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

namespace comm {

namespace {

namespace fs = std::filesystem;

bool all_digits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The entries of `dir` whose names begin with `prefix` and go on with a number, in number order.
std::vector<std::string> numbered(const fs::path& dir, std::string_view prefix) {
    std::vector<std::pair<unsigned long, std::string>> found;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string digits = name.substr(prefix.size());
        if (digits.size() > 6 || !all_digits(digits)) continue;
        found.emplace_back(std::stoul(digits), name);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    for (auto& f : found) names.push_back(std::move(f.second));
    return names;
}

// What a device reports is shown as text on a terminal and in the dialog: a control
// character (a USB device names itself as it likes) becomes '?', so that it can never move
// the cursor or retitle the terminal.
std::string visible(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return text;
}

// The first line of a sysfs attribute, without surrounding blanks; "" when there is none.
std::string attribute(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    if (!std::getline(in, line)) return {};
    const char* blanks = " \t\r\n";
    std::size_t first = line.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return visible(line.substr(first, line.find_last_not_of(blanks) - first + 1));
}

bool is_under(const fs::path& path, const fs::path& folder) {
    auto [p, f] = std::mismatch(path.begin(), path.end(), folder.begin(), folder.end());
    return f == folder.end();
}

// "FTDI FT232R USB UART, serial number A12345, USB 0403:6001" from a USB device's folder.
std::string usb_description(const fs::path& device) {
    std::string maker = attribute(device / "manufacturer");
    std::string product = attribute(device / "product");
    std::string serial = attribute(device / "serial");
    std::string text = maker;
    if (!product.empty()) text += (text.empty() ? "" : " ") + product;
    if (text.empty()) text = "USB device";
    if (!serial.empty()) text += ", serial number " + serial;
    std::string vendor = attribute(device / "idVendor");
    std::string model = attribute(device / "idProduct");
    if (!vendor.empty()) text += ", USB " + vendor + ":" + model;
    return text;
}

// What sysfs says tty `kernel_name` is: the USB device above it, or the UART's I/O port and
// IRQ. Empty when it says nothing.
std::string describe(const fs::path& sys, const std::string& kernel_name) {
    const fs::path entry = sys / "class" / "tty" / kernel_name;
    std::error_code ec;
    fs::path at = fs::canonical(entry, ec);
    fs::path devices = fs::weakly_canonical(sys / "devices", ec);
    if (!at.empty() && !devices.empty()) {
        for (; is_under(at, devices) && at != devices; at = at.parent_path()) {
            if (fs::exists(at / "idVendor", ec)) return usb_description(at);
        }
    }
    std::string port = attribute(entry / "port");
    std::string io = attribute(entry / "iomem_base");
    std::string irq = attribute(entry / "irq");
    std::string text;
    if (!port.empty() && port != "0x0") {
        text = "serial port at I/O " + port;
    } else if (!io.empty() && io != "0x0") {
        text = "serial port at memory " + io;
    } else {
        return {};
    }
    if (!irq.empty() && irq != "0") text += ", IRQ " + irq;
    return text;
}

// The serial core reports the UART type of each line; 0 means no UART answers there.
bool has_no_uart(const fs::path& sys, const std::string& name) {
    std::ifstream type(sys / "class" / "tty" / name / "type");
    int value = -1;
    return type >> value && value == 0;
}

}  // namespace

std::vector<PresentPort> linux_serial_ports(const std::string& root_text) {
    const fs::path root(root_text.empty() ? "/" : root_text);
    const fs::path dev = root / "dev";
    const fs::path sys = root / "sys";
    std::vector<PresentPort> out;
    std::error_code ec;
    std::vector<PresentPort> by_id;
    const fs::path by_id_dir = dev / "serial" / "by-id";
    for (fs::directory_iterator it(by_id_dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code link_error;
        fs::path target = fs::canonical(it->path(), link_error);
        if (link_error) continue;  // a name left behind by a device that has gone
        PresentPort port;
        port.name = visible((by_id_dir / it->path().filename()).string());
        std::string kernel_name = target.filename().string();
        port.device = (dev / kernel_name).string();
        port.description = describe(sys, kernel_name);
        by_id.push_back(std::move(port));
    }
    std::sort(by_id.begin(), by_id.end(),
              [](const PresentPort& a, const PresentPort& b) { return a.name < b.name; });
    out.insert(out.end(), by_id.begin(), by_id.end());
    for (const char* family : {"ttyUSB", "ttyACM", "ttyS"}) {
        for (const std::string& name : numbered(dev, family)) {
            if (std::string_view(family) == "ttyS" && has_no_uart(sys, name)) continue;
            out.push_back(PresentPort{(dev / name).string(), {}, describe(sys, name)});
        }
    }
    return out;
}

std::vector<PresentPort> merge_com_ports(const std::vector<ComPortEntry>& with_friendly_names,
                                         const std::vector<ComPortEntry>& from_comm_map) {
    std::map<unsigned, std::string> by_number;
    for (const ComPortEntry& e : with_friendly_names)
        if (e.number > 0) by_number.emplace(e.number, visible(e.text));
    for (const ComPortEntry& e : from_comm_map)
        if (e.number > 0) by_number.emplace(e.number, visible(e.text));
    std::vector<PresentPort> out;
    for (const auto& [number, text] : by_number)
        out.push_back(PresentPort{"COM" + std::to_string(number), {}, text});
    return out;
}

unsigned com_number(std::string_view name) {
    if (name.substr(0, 4) == "\\\\.\\") name.remove_prefix(4);
    if (name.substr(0, 3) != "COM" || name.size() > 9) return 0;
    name.remove_prefix(3);
    if (!all_digits(name) || name.front() == '0') return 0;
    return static_cast<unsigned>(std::stoul(std::string(name)));
}

std::string port_listing_line(const PresentPort& port, std::size_t name_width) {
    std::string line = port.name;
    if (!port.device.empty()) line += " -> " + port.device;
    if (port.description.empty()) return line;
    if (line.size() < name_width) line.append(name_width - line.size(), ' ');
    return line + "  " + port.description;
}

std::string port_choice_text(const PresentPort& port) {
    unsigned number = com_number(port.name);
    if (number == 0) return port_listing_line(port, 0);
    // Windows: a friendly name names its port ("USB Serial Port (COM5)"); a device from the
    // map alone is shown with the port it makes.
    const std::string com = "(" + port.name + ")";
    if (port.description.find(com) != std::string::npos) return port.description;
    if (port.description.empty()) return port.name;
    return port.description + " " + com;
}

#ifndef _WIN32
std::vector<PresentPort> serial_ports_present() {
    const char* root = std::getenv("ZELMON_DEVICE_ROOT");
    return linux_serial_ports(root && *root ? root : "/");
}
#endif

}  // namespace comm
