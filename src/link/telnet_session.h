// The Telnet side of an RFC 2217 port: the option negotiation, subnegotiations, the IAC escape
// and the server's COM-PORT-OPTION answers. Pure: bytes in, data and answers out, no socket.
// The network port drives it (the connection, the waits and what to do with an answer are
// the port's).
//
// The client takes BINARY both ways, SUPPRESS-GO-AHEAD both ways and the COM-PORT-OPTION on
// its own side; it refuses every other option, and the server's echo. Each state change is
// answered at most once (a request for the state an option already has gets no answer), and
// an option that the server flips without end stops being answered after a few rounds, so a
// storm of requests cannot make the client send without end.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace comm::telnet {

inline constexpr std::uint8_t kIac = 255;
inline constexpr std::uint8_t kDont = 254;
inline constexpr std::uint8_t kDo = 253;
inline constexpr std::uint8_t kWont = 252;
inline constexpr std::uint8_t kWill = 251;
inline constexpr std::uint8_t kSb = 250;
inline constexpr std::uint8_t kSe = 240;

inline constexpr std::uint8_t kOptionBinary = 0;
inline constexpr std::uint8_t kOptionEcho = 1;
inline constexpr std::uint8_t kOptionSuppressGoAhead = 3;
inline constexpr std::uint8_t kOptionComPort = 44;

// COM-PORT-OPTION commands as the client sends them; the server answers each with the same
// number plus kServerOffset.
enum ComPortCommand : std::uint8_t {
    kSetBaudRate = 1,
    kSetDataSize = 2,
    kSetParity = 3,
    kSetStopSize = 4,
    kSetControl = 5,
    kPurgeData = 12,
};
inline constexpr std::uint8_t kServerOffset = 100;

// Values of the commands above.
inline constexpr std::uint8_t kParityNone = 1;
inline constexpr std::uint8_t kStopBitsOne = 1;
inline constexpr std::uint8_t kControlNoFlowControl = 1;
inline constexpr std::uint8_t kControlDtrOff = 9;
inline constexpr std::uint8_t kControlRtsOn = 11;
inline constexpr std::uint8_t kPurgeBoth = 3;

// One answer of the server to a COM-PORT-OPTION command.
struct ComPortAnswer {
    std::uint8_t command = 0;  // the client's command number (the server's less 100)
    std::uint32_t value = 0;   // big-endian value bytes, at most four
    std::uint8_t length = 0;   // how many value bytes came
};

// How far an option has come on one side.
enum class OptionState : std::uint8_t { kNo, kYes, kAsked };

class Session {
public:
    // A subnegotiation longer than this is dropped whole; the server's answers are a few bytes.
    static constexpr std::size_t kMaxSubnegotiation = 64;
    // Answers to one option's requests before the client stops answering it.
    static constexpr unsigned kMaxAnswersPerOption = 8;
    // Server answers kept until taken; later ones are dropped.
    static constexpr std::size_t kMaxAnswersKept = 64;

    // The requests the client opens with: WILL BINARY, DO BINARY, WILL COM-PORT-OPTION.
    void begin(std::vector<std::uint8_t>& out);

    // Takes bytes from the server. Data bytes, the Telnet protocol taken out, go to `data`
    // (room for in.size() bytes, which is never exceeded; it may be `in` itself); their count
    // is returned. Answers for the server are appended to `out`. A command cut anywhere is
    // completed by the next call.
    std::size_t receive(std::span<const std::uint8_t> in, std::uint8_t* data,
                        std::vector<std::uint8_t>& out);

    // Appends a COM-PORT-OPTION command with its value bytes (escaped).
    static void com_port_command(std::uint8_t command, std::span<const std::uint8_t> value,
                                 std::vector<std::uint8_t>& out);

    // Appends data for the server: 0xFF doubled; while the client's BINARY is not agreed, a CR
    // not followed by LF gets the NUL that Telnet's text mode asks for.
    void escape(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out) const;

    OptionState local(std::uint8_t option) const { return local_[option]; }
    OptionState remote(std::uint8_t option) const { return remote_[option]; }

    // The server's COM-PORT-OPTION answers since the last call.
    std::vector<ComPortAnswer> take_answers();

private:
    enum class State : std::uint8_t { kData, kIac, kNegotiate, kSub, kSubIac };

    void negotiate(std::uint8_t verb, std::uint8_t option, std::vector<std::uint8_t>& out);
    void answer(std::uint8_t verb, std::uint8_t option, std::vector<std::uint8_t>& out);
    void end_subnegotiation();
    static bool take_local(std::uint8_t option);
    static bool take_remote(std::uint8_t option);

    State state_ = State::kData;
    std::uint8_t verb_ = 0;
    bool after_cr_ = false;  // text mode from the server: a NUL after CR is dropped
    std::array<std::uint8_t, kMaxSubnegotiation> sub_{};
    std::size_t sub_length_ = 0;
    bool sub_overflow_ = false;
    std::array<OptionState, 256> local_{};
    std::array<OptionState, 256> remote_{};
    std::array<std::uint8_t, 256> answers_{};
    std::vector<ComPortAnswer> com_port_answers_;
};

}  // namespace comm::telnet
