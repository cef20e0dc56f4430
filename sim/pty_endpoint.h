// The clock's end of the serial line: the master side of a pseudo-terminal whose slave the
// program opens as its serial device.
#pragma once

#include <string>

namespace sim {

class PtyEndpoint {
public:
    PtyEndpoint() = default;
    ~PtyEndpoint();
    PtyEndpoint(const PtyEndpoint&) = delete;
    PtyEndpoint& operator=(const PtyEndpoint&) = delete;

    bool open();  // a new pair, raw, non-blocking on this side
    void close();
    int fd() const { return fd_; }
    const std::string& device_path() const { return device_path_; }

private:
    int fd_ = -1;
    std::string device_path_;
};

}  // namespace sim
