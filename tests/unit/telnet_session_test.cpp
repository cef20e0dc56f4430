// The Telnet side of an RFC 2217 port: what the client answers to the openings of the two
// servers it is used with, the IAC escape both ways, subnegotiations cut anywhere, and that no
// request storm can make it answer without end.
#include "link/telnet_session.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using comm::telnet::ComPortAnswer;
using comm::telnet::OptionState;
using comm::telnet::Session;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;

struct Fed {
    Bytes data;
    Bytes out;
};

// Feeds `in` in pieces of `chunk` bytes (0: whole).
Fed feed(Session& s, const Bytes& in, std::size_t chunk = 0) {
    Fed fed;
    if (chunk == 0) chunk = in.size() ? in.size() : 1;
    for (std::size_t at = 0; at < in.size(); at += chunk) {
        std::size_t n = std::min(chunk, in.size() - at);
        Bytes data(n);
        std::size_t got = s.receive(std::span(in.data() + at, n), data.data(), fed.out);
        fed.data.insert(fed.data.end(), data.begin(), data.begin() + static_cast<long>(got));
    }
    return fed;
}

Session started() {
    Session s;
    Bytes out;
    s.begin(out);
    EXPECT_EQ(out, (Bytes{IAC, WILL, 0, IAC, WILL, 44, IAC, DO, 0}));
    return s;
}

TEST(TelnetSession, AnswersTheOpeningOfBothServersAndTakesTheComPortOption) {
    struct Case {
        const char* server;
        Bytes opening;  // as the server sends it when the connection opens, then its answers
        Bytes answer;   // what the client sends back
    };
    for (const Case& c : {
             // WILL SGA, DO SGA, WILL ECHO, DONT ECHO, DO BINARY, WILL BINARY, DO COM-PORT
             Case{"ser2net",
                  {IAC, WILL, 3,  IAC, DO,  3,    IAC, WILL, 1,  IAC, DONT,
                   1,   IAC,  DO, 0,   IAC, WILL, 0,   IAC,  DO, 44},
                  {IAC, DO, 3, IAC, WILL, 3, IAC, DONT, 1}},
             // WILL ECHO, WILL SGA, DO BINARY, WILL COM-PORT, then DO COM-PORT, WILL BINARY
             Case{
                 "the python example server",
                 {IAC, WILL, 1, IAC, WILL, 3, IAC, DO, 0, IAC, WILL, 44, IAC, DO, 44, IAC, WILL, 0},
                 {IAC, DONT, 1, IAC, DO, 3, IAC, DONT, 44}},
         }) {
        Session s = started();
        Fed fed = feed(s, c.opening);
        EXPECT_EQ(fed.out, c.answer) << c.server;
        EXPECT_TRUE(fed.data.empty()) << c.server;
        EXPECT_EQ(s.local(44), OptionState::kYes) << c.server;
        EXPECT_EQ(s.local(0), OptionState::kYes) << c.server;
        EXPECT_EQ(s.remote(0), OptionState::kYes) << c.server;
        EXPECT_EQ(s.remote(1), OptionState::kNo) << c.server << ": the server's echo is refused";
    }
}

TEST(TelnetSession, ARefusedComPortOptionIsSeenAsRefused) {
    Session s = started();
    Fed fed = feed(s, {IAC, DONT, 44, IAC, WONT, 0});
    EXPECT_EQ(s.local(44), OptionState::kNo);
    EXPECT_EQ(s.remote(0), OptionState::kNo);
    EXPECT_TRUE(fed.out.empty()) << "a refusal of our own request is not answered";
}

TEST(TelnetSession, DataAndProtocolComeApartTheSameWayInPiecesOfAnySize) {
    // "AB", an escaped 0xFF, a NOP, a subnegotiation answer carrying 0xFF in its value, a
    // request and a UBX-like run of 0xFF bytes: cut at every size from 1 to 7 and whole.
    Bytes in{'A',  'B', IAC, IAC, IAC,  241, 'C',  IAC,  SB,  44,  101, 0,   0,    IAC, IAC,
             0x80, IAC, SE,  IAC, WILL, 3,   0xB5, 0x62, IAC, IAC, IAC, IAC, '\r', 0,   '\n'};
    Bytes data{'A', 'B', 0xFF, 'C', 0xB5, 0x62, 0xFF, 0xFF, '\r', 0, '\n'};
    for (std::size_t chunk = 0; chunk <= 7; ++chunk) {
        Session s = started();
        feed(s, {IAC, WILL, 0, IAC, DO, 0});  // binary both ways: the NUL after CR is data
        Fed fed = feed(s, in, chunk);
        EXPECT_EQ(fed.data, data) << "chunk " << chunk;
        EXPECT_EQ(fed.out, (Bytes{IAC, DO, 3})) << "chunk " << chunk;
        std::vector<ComPortAnswer> answers = s.take_answers();
        ASSERT_EQ(answers.size(), 1u) << "chunk " << chunk;
        EXPECT_EQ(answers[0].command, 1);
        EXPECT_EQ(answers[0].value, 0x0000FF80u) << "IAC IAC inside a value is one 0xFF";
        EXPECT_EQ(answers[0].length, 4);
    }
}

TEST(TelnetSession, InTextModeTheNulAfterACarriageReturnIsDropped) {
    Session s = started();  // the server has not agreed to binary
    Fed fed = feed(s, {'O', 'K', '\r', 0, 'X', '\r', '\n', 0});
    EXPECT_EQ(fed.data, (Bytes{'O', 'K', '\r', 'X', '\r', '\n', 0}));
}

TEST(TelnetSession, BrokenAndOverlongSubnegotiationsAreDroppedAndWhatFollowsIsKept) {
    Session s = started();
    const Bytes head{IAC, SB, 44, 105};
    const Bytes overlong(Session::kMaxSubnegotiation + 10, 1);  // far too long: dropped
    const Bytes tail{IAC, SE,  'a', IAC, SB, 44,  112, 3,   IAC, WILL,
                     3,   'b', IAC, SB,  44, 112, 3,   IAC, SE,  'c'};
    Bytes in;
    in.reserve(head.size() + overlong.size() + tail.size());
    in.insert(in.end(), head.begin(), head.end());
    in.insert(in.end(), overlong.begin(), overlong.end());
    in.insert(in.end(), tail.begin(), tail.end());
    // The second subnegotiation is cut by IAC WILL: dropped, the request still answered.
    Fed fed = feed(s, in);
    EXPECT_EQ(fed.data, (Bytes{'a', 'b', 'c'}));
    EXPECT_EQ(fed.out, (Bytes{IAC, DO, 3}));
    std::vector<ComPortAnswer> answers = s.take_answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].command, 12);
    EXPECT_EQ(answers[0].value, 3u);
}

TEST(TelnetSession, RequestsForTheStateAnOptionHasGetNoAnswerAndStormsEnd) {
    Session s = started();
    feed(s, {IAC, DO, 44, IAC, DO, 0, IAC, WILL, 0});
    // Agreed options asked for again: nothing, so two clients cannot loop.
    EXPECT_TRUE(feed(s, {IAC, DO, 44, IAC, DO, 0, IAC, WILL, 0, IAC, WONT, 5}).out.empty());
    // A server that flips an option or repeats a refused one without end.
    Bytes storm;
    for (int i = 0; i < 5000; ++i)
        storm.insert(storm.end(), {IAC, WILL, 3, IAC, WONT, 3, IAC, DO, 24, IAC, WILL, 31});
    Fed fed = feed(s, storm, 7);
    EXPECT_LE(fed.out.size(), 3u * 3 * Session::kMaxAnswersPerOption);
    EXPECT_TRUE(fed.data.empty());
    // The options the port needs stay as agreed.
    EXPECT_EQ(s.local(44), OptionState::kYes);
    EXPECT_EQ(s.remote(0), OptionState::kYes);
}

TEST(TelnetSession, EscapeDoublesIacAndInTextModeFollowsALoneCrWithNul) {
    Bytes in{'I', 'D', '\r', '\n', 0xB5, 0xFF, '\r', 'x', '\r'};
    Session text = started();
    Bytes out;
    text.escape(in, out);
    EXPECT_EQ(out, (Bytes{'I', 'D', '\r', '\n', 0xB5, 0xFF, 0xFF, '\r', 0, 'x', '\r', 0}));
    Session binary = started();
    feed(binary, {IAC, DO, 0});
    out.clear();
    binary.escape(in, out);
    EXPECT_EQ(out, (Bytes{'I', 'D', '\r', '\n', 0xB5, 0xFF, 0xFF, '\r', 'x', '\r'}));
}

TEST(TelnetSession, ComPortCommandsEscapeTheirValue) {
    Bytes out;
    Session::com_port_command(1, Bytes{0, 0, 0x25, 0x80}, out);
    EXPECT_EQ(out, (Bytes{IAC, SB, 44, 1, 0, 0, 0x25, 0x80, IAC, SE}));
    out.clear();
    Session::com_port_command(1, Bytes{0, 0, 0xFF, 0}, out);
    EXPECT_EQ(out, (Bytes{IAC, SB, 44, 1, 0, 0, IAC, IAC, 0, IAC, SE}));
}

}  // namespace
