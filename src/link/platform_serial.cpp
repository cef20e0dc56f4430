// Picks the serial port of the build's platform, or the network port, by the name opened.
#include "link/platform_serial.h"

#include "link/network_names.h"
#include "link/network_port.h"
#ifdef _WIN32
#include "link/serial_win32.h"
#else
#include "link/serial_posix.h"
#endif

namespace comm {

namespace {

// The kind is chosen as the port opens, before the link thread starts; afterwards every call
// goes to the port chosen.
class PortByName final : public SerialPort {
public:
    // Closes the port held from an earlier open, then keeps that object when the new name is of
    // the same kind and replaces it otherwise. Replacing destroys the old port, so no other call
    // may be running in it meanwhile.
    int open(std::string_view port_name) override {
        if (port_) port_->close();
        bool network = is_network_port_name(port_name);
        // The null test is needed because network_ starts false: a first open of "COM5" would
        // otherwise look like no change of kind and leave port_ empty for the call below.
        if (!port_ || network != network_) {
            network_ = network;
            if (network)
                port_ = std::make_unique<NetworkPort>();
            else
#ifdef _WIN32
                port_ = make_win32_serial_port();
#else
                port_ = make_posix_serial_port();
#endif
        }
        return port_->open(port_name);
    }
    WaitResult wait(std::optional<std::chrono::microseconds> timeout) override {
        // Before the first open there is no port to ask, so waits, reads and writes report a
        // device gone.
        return port_ ? port_->wait(timeout) : WaitResult::kGone;
    }
    ReadOutcome read_available(std::span<std::uint8_t> buffer) override {
        return port_ ? port_->read_available(buffer) : ReadOutcome{0, PortStatus::kGone};
    }
    WriteOutcome write(std::span<const std::uint8_t> bytes) override {
        return port_ ? port_->write(bytes) : WriteOutcome{0, PortStatus::kGone};
    }
    void wake() override {
        if (port_) port_->wake();
    }
    // The port object stays after a close, so its failure text and notes can still be asked for
    // and the next open can reuse it.
    void close() override {
        if (port_) port_->close();
    }
    std::string open_failure() const override { return port_ ? port_->open_failure() : ""; }
    std::string open_reason() const override { return port_ ? port_->open_reason() : ""; }
    std::vector<std::string> open_notes() const override {
        return port_ ? port_->open_notes() : std::vector<std::string>{};
    }
    std::chrono::microseconds delivery_gap() const override {
        return port_ ? port_->delivery_gap() : std::chrono::microseconds{};
    }

private:
    std::unique_ptr<SerialPort> port_;
    // Tells the kind of the object in port_, and means nothing while port_ is null.
    bool network_ = false;
};

}  // namespace

std::unique_ptr<SerialPort> make_platform_serial_port() { return std::make_unique<PortByName>(); }

}  // namespace comm
