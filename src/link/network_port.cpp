// Opening a terminal server's port: the connection, the Telnet negotiation and the line
// settings; then data both ways with the Telnet protocol taken out and put in.
#include "link/network_port.h"

#include <algorithm>
#include <array>

namespace comm {

namespace {

using namespace std::chrono;
using telnet::OptionState;

// What the open asks the server to do, and how its answer is told apart. The server answers a
// SET-CONTROL with the setting it now has, so the answer's value says which request it is.
struct Request {
    std::uint8_t command;
    std::uint32_t value;      // what is asked
    std::uint8_t length;      // value bytes
    std::uint8_t answer_low;  // a SET-CONTROL answer in [low, high] belongs to this request
    std::uint8_t answer_high;
    bool must_match;  // an answer with another value means the line is not as the clock needs
    const char* what;
};

constexpr std::array<Request, kNetworkSettingsRequests> kRequests{{
    {telnet::kSetBaudRate, 9600, 4, 0, 0, true, "9600 baud"},
    {telnet::kSetDataSize, 8, 1, 0, 0, true, "8 data bits"},
    {telnet::kSetParity, telnet::kParityNone, 1, 0, 0, true, "no parity"},
    {telnet::kSetStopSize, telnet::kStopBitsOne, 1, 0, 0, true, "1 stop bit"},
    {telnet::kSetControl, telnet::kControlNoFlowControl, 1, 1, 3, true, "no flow control"},
    {telnet::kSetControl, telnet::kControlRtsOn, 1, 10, 12, false, "RTS on"},
    {telnet::kSetControl, telnet::kControlDtrOff, 1, 7, 9, false, "DTR off"},
    {telnet::kPurgeData, telnet::kPurgeBoth, 1, 0, 0, false, "the purge of its buffers"},
}};

bool answers(const Request& r, const telnet::ComPortAnswer& a) {
    if (a.command != r.command) return false;
    if (r.command != telnet::kSetControl) return true;
    return a.value >= r.answer_low && a.value <= r.answer_high;
}

std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

// Bytes taken from the socket per read during the open.
constexpr std::size_t kOpenChunk = 256;

}  // namespace

int NetworkPort::fail(int code, std::string why) {
    close();
    failure_ = std::move(why);
    return code;
}

int NetworkPort::open(std::string_view port_name) {
    close();
    failure_.clear();
    notes_.clear();
    std::string error;
    std::optional<NetworkAddress> address = parse_network_port_name(port_name, &error);
    if (!address) return fail(1, error);
    const SteadyTime deadline = steady_clock::now() + timing_.open_limit;
    if (std::string why = socket_.connect(address->host, address->port, timing_.open_limit);
        !why.empty())
        return fail(1, why);
    if (address->kind == NetworkAddress::Kind::kRawTcp) {
        // What the server passed on before the open is no answer to the first command.
        std::array<std::uint8_t, kOpenChunk> dropped{};
        while (socket_.receive(dropped).count > 0) {
        }
        return 0;
    }
    telnet_.emplace();
    return negotiate(deadline);
}

bool NetworkPort::send_protocol(const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) return true;
    // Protocol answers are a few bytes; a server that takes none of them within a second is
    // as good as gone, which the next read or write will find.
    WriteOutcome sent = socket_.send(bytes, steady_clock::now() + seconds(1));
    return sent.status != PortStatus::kGone;
}

template <class Done>
bool NetworkPort::exchange(SteadyTime deadline, Done done) {
    std::array<std::uint8_t, kOpenChunk> buffer{};
    while (!done()) {
        auto left = duration_cast<microseconds>(deadline - steady_clock::now());
        if (left.count() <= 0) return true;
        WaitResult r = socket_.wait(left);
        if (r == WaitResult::kGone) return false;
        if (r != WaitResult::kReadable) continue;
        ReadOutcome got = socket_.receive(buffer);
        if (got.status == PortStatus::kGone) return false;
        outgoing_.clear();
        // Data before the open is complete is dropped: the server's buffers are being purged.
        (void)telnet_->receive(std::span(buffer.data(), got.count), buffer.data(), outgoing_);
        if (!send_protocol(outgoing_)) return false;
        for (const telnet::ComPortAnswer& a : telnet_->take_answers()) answers_.push_back(a);
    }
    return true;
}

int NetworkPort::negotiate(SteadyTime deadline) {
    milliseconds round_trip{};
    if (int code = ask_for_port_control(deadline, round_trip); code != 0) return code;
    if (!ask_for_line_settings())
        return fail(1, "the server closed the connection during the Telnet negotiation");
    SettingsAnswers got;
    if (!collect_settings_answers(deadline, round_trip, got))
        return fail(1, "the server closed the connection during the Telnet negotiation");
    if (int code = judge_settings_answers(got); code != 0) return code;
    if (telnet_->local(telnet::kOptionBinary) != OptionState::kYes ||
        telnet_->remote(telnet::kOptionBinary) != OptionState::kYes)
        notes_.push_back(
            "the terminal server does not take binary transmission both ways; carriage "
            "returns are sent as Telnet's text mode asks");
    return 0;
}

int NetworkPort::ask_for_port_control(SteadyTime deadline, milliseconds& round_trip) {
    const std::string limit = seconds_text(timing_.open_limit);
    outgoing_.clear();
    telnet_->begin(outgoing_);
    SteadyTime asked = steady_clock::now();
    if (!send_protocol(outgoing_) || !exchange(deadline, [&] {
            return telnet_->local(telnet::kOptionComPort) != OptionState::kAsked;
        }))
        return fail(1, "the server closed the connection during the Telnet negotiation");
    switch (telnet_->local(telnet::kOptionComPort)) {
        case OptionState::kAsked:
            return fail(1, "the server took the connection but gave no Telnet answer within " +
                               limit + " (a raw TCP port is named tcp://HOST:PORT)");
        case OptionState::kNo:
            return fail(3,
                        "the server refuses RFC 2217 port control (COM-PORT-OPTION), so it "
                        "cannot set the line to 9600 8N1 (a raw TCP port is named "
                        "tcp://HOST:PORT)");
        case OptionState::kYes:
            break;
    }
    round_trip = duration_cast<milliseconds>(steady_clock::now() - asked);
    return 0;
}

bool NetworkPort::ask_for_line_settings() {
    outgoing_.clear();
    for (const Request& r : kRequests) {
        std::array<std::uint8_t, 4> value{};
        for (std::uint8_t i = 0; i < r.length; ++i)
            value[i] = static_cast<std::uint8_t>(r.value >> (8 * (r.length - 1 - i)));
        telnet::Session::com_port_command(r.command, std::span(value.data(), r.length), outgoing_);
    }
    answers_.clear();
    return send_protocol(outgoing_);
}

bool NetworkPort::collect_settings_answers(SteadyTime deadline, milliseconds round_trip,
                                           SettingsAnswers& got) {
    // A server need not answer every request (one whose line has no modem lines may leave RTS
    // and DTR unanswered): the open waits a few round trips past the last answer, then goes on.
    const auto brief = std::max(timing_.settings_wait, 4 * round_trip);
    auto all_answered = [&] {
        return std::all_of(got.begin(), got.end(), [](const auto& v) { return v.has_value(); });
    };
    SteadyTime last = steady_clock::now();
    while (!all_answered()) {
        const SteadyTime until = std::min(deadline, last + brief);
        if (steady_clock::now() >= until) break;
        std::size_t before = answers_.size();
        if (!exchange(until, [&] { return answers_.size() > before; })) return false;
        for (std::size_t k = before; k < answers_.size(); ++k) {
            for (std::size_t i = 0; i < kRequests.size(); ++i) {
                if (!got[i] && answers(kRequests[i], answers_[k])) {
                    got[i] = answers_[k].value;
                    break;
                }
            }
        }
        if (answers_.size() > before) last = steady_clock::now();
    }
    return true;
}

int NetworkPort::judge_settings_answers(const SettingsAnswers& got) {
    std::vector<std::string> unconfirmed, otherwise;
    for (std::size_t i = 0; i < kRequests.size(); ++i) {
        const Request& r = kRequests[i];
        if (!got[i]) {
            unconfirmed.emplace_back(r.what);
        } else if (*got[i] != r.value) {
            if (r.must_match)
                return fail(3, "the server set the line otherwise than asked for " +
                                   std::string(r.what) +
                                   " (its answer: " + std::to_string(*got[i]) + ")");
            otherwise.emplace_back(r.what);
        }
    }
    if (!unconfirmed.empty())
        notes_.push_back("the terminal server did not confirm " + joined(unconfirmed) +
                         " (a line without modem lines gives no answer there); going on");
    if (!otherwise.empty())
        notes_.push_back("the terminal server answered otherwise to " + joined(otherwise) +
                         "; going on");
    return 0;
}

WaitResult NetworkPort::wait(std::optional<std::chrono::microseconds> timeout) {
    return socket_.wait(timeout);
}

ReadOutcome NetworkPort::read_available(std::span<std::uint8_t> buffer) {
    if (!telnet_) return socket_.receive(buffer);
    ReadOutcome got = socket_.receive(buffer);
    if (got.count == 0) return got;
    outgoing_.clear();
    // In place: the Telnet protocol only ever takes bytes out.
    std::size_t data =
        telnet_->receive(std::span(buffer.data(), got.count), buffer.data(), outgoing_);
    (void)telnet_->take_answers();
    if (!send_protocol(outgoing_)) return {data, data ? PortStatus::kOk : PortStatus::kGone};
    return {data, PortStatus::kOk};
}

WriteOutcome NetworkPort::write(std::span<const std::uint8_t> bytes) {
    if (!socket_.is_open()) return {0, PortStatus::kGone};
    // As a COM port's write time-out: 10 ms per byte plus 10 ms.
    const SteadyTime deadline = steady_clock::now() + milliseconds(10 * bytes.size() + 10);
    if (!telnet_) return socket_.send(bytes, deadline);
    outgoing_.clear();
    telnet_->escape(bytes, outgoing_);
    WriteOutcome sent = socket_.send(outgoing_, deadline);
    if (sent.count == outgoing_.size()) return {bytes.size(), sent.status};
    // Short: count the bytes whose escaped form went whole.
    const bool binary = telnet_->local(telnet::kOptionBinary) == OptionState::kYes;
    std::size_t at = 0, whole = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::size_t length = 1;
        if (bytes[i] == telnet::kIac ||
            (!binary && bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
            length = 2;
        if (at + length > sent.count) break;
        at += length;
        ++whole;
    }
    return {whole, sent.status};
}

void NetworkPort::close() {
    socket_.close();
    telnet_.reset();
}

}  // namespace comm
