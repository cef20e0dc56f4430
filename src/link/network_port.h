// The serial port of a clock behind a terminal server: "rfc2217://HOST:PORT" speaks Telnet with
// the COM-PORT-OPTION and has the server set its line to 9600 8N1, RTS on, DTR off, no flow
// control, and purge its buffers; "tcp://HOST:PORT" is a raw connection to a server whose line
// is set already. Either stands behind the same interface as a COM port, so the link thread and
// everything above it work unchanged.
//
// A connection that the server or the network ends is a device gone, as an adapter unplugged.
// Open failures say why in the operator's words (open_failure), and what the server would not
// confirm, which is no failure, is said once per open (open_notes).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/net_socket.h"
#include "link/network_names.h"
#include "link/serial_port.h"
#include "link/telnet_session.h"

namespace comm {

struct NetworkTiming {
    // The whole open: resolving the name, connecting and the server's Telnet answer.
    std::chrono::milliseconds open_limit{5000};
    // How long the open waits at least for the server's answers to the line settings once it
    // has taken the COM-PORT-OPTION; the wait is widened to a few of the server's round trips.
    std::chrono::milliseconds settings_wait{200};
};

// A terminal server passes on what the clock sends in segments: ser2net, as set up by
// default, forwards 64 bytes at a time, a segment every 67 ms at 9600 baud. A pause this long
// inside one answer is therefore no sign that the clock has finished.
inline constexpr std::chrono::microseconds kNetworkDeliveryGap{150000};

// The line settings a terminal server's port is asked for as it opens.
inline constexpr std::size_t kNetworkSettingsRequests = 8;

class NetworkPort final : public SerialPort {
public:
    explicit NetworkPort(NetworkTiming timing = {}) : timing_(timing) {}
    ~NetworkPort() override { close(); }

    int open(std::string_view port_name) override;
    WaitResult wait(std::optional<std::chrono::microseconds> timeout) override;
    ReadOutcome read_available(std::span<std::uint8_t> buffer) override;
    WriteOutcome write(std::span<const std::uint8_t> bytes) override;
    void wake() override { socket_.wake(); }
    void close() override;
    std::string open_failure() const override { return failure_; }
    std::vector<std::string> open_notes() const override { return notes_; }
    std::chrono::microseconds delivery_gap() const override { return kNetworkDeliveryGap; }

private:
    int fail(int code, std::string why);
    // The Telnet negotiation and the line settings: 0, or the open's failure code.
    int negotiate(SteadyTime deadline);
    // Asks for port control; the time its answer took is a round trip to the server.
    int ask_for_port_control(SteadyTime deadline, std::chrono::milliseconds& round_trip);
    // Sends the requests for 9600 8N1, no flow control, the modem lines and a purge.
    bool ask_for_line_settings();
    // What the server answered to each request, none for a request it left unanswered.
    using SettingsAnswers = std::array<std::optional<std::uint32_t>, kNetworkSettingsRequests>;
    bool collect_settings_answers(SteadyTime deadline, std::chrono::milliseconds round_trip,
                                  SettingsAnswers& got);
    // A setting the clock needs set otherwise fails the open; the rest become notes.
    int judge_settings_answers(const SettingsAnswers& got);
    // Reads from the server until `done` holds or `deadline` passes, answering its requests
    // and dropping data (nothing the clock sent before the open is an answer). False when the
    // connection ends.
    template <class Done>
    bool exchange(SteadyTime deadline, Done done);
    bool send_protocol(const std::vector<std::uint8_t>& bytes);

    NetworkTiming timing_;
    NetSocket socket_;
    std::optional<telnet::Session> telnet_;
    std::vector<std::uint8_t> received_;
    std::vector<std::uint8_t> outgoing_;
    std::vector<telnet::ComPortAnswer> answers_;
    std::string failure_;
    std::vector<std::string> notes_;
};

}  // namespace comm
