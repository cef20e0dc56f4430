// A device path that stays while the device behind it goes and comes back, as a
// /dev/serial/by-id name does for an adapter unplugged and plugged in again: a symbolic link
// in a scratch folder, pointed at each new device in one rename.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testing_support {

class StableDeviceName {
public:
    StableDeviceName() {
        char pattern[] = "/tmp/zelmon-by-id-XXXXXX";
        dir_ = ::mkdtemp(pattern);
        path_ = (dir_ / "usb-Clock_Interface-if00-port0").string();
    }
    ~StableDeviceName() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::string& path() const { return path_; }
    // The adapter is unplugged: the name goes, as udev removes a by-id link. A link left behind
    // would point at a pseudo-terminal number that the next pty opened anywhere may reuse.
    void remove() {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    void point_at(const std::string& device) {
        std::string fresh = path_ + ".new";
        std::filesystem::remove(fresh);
        std::filesystem::create_symlink(device, fresh);
        std::filesystem::rename(fresh, path_);
    }

private:
    std::filesystem::path dir_;
    std::string path_;
};

}  // namespace testing_support
