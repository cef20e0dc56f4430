// Fuzzes the Telnet side of an RFC 2217 port with what a server may send: option requests,
// subnegotiations cut anywhere, IAC escapes and endless option storms. The first byte picks the
// size of the pieces the rest is fed in. Invariants: no piece yields more data than it held;
// pieces and the whole give the same data, answers and COM-PORT answers; the answers stay within
// the storm limit; what the client escapes comes back whole through a second session.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "link/telnet_session.h"

namespace {

using comm::telnet::Session;

struct Result {
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> out;
    std::vector<comm::telnet::ComPortAnswer> answers;
};

Result run(const std::uint8_t* in, std::size_t size, std::size_t chunk) {
    Session s;
    Result r;
    s.begin(r.out);
    std::vector<std::uint8_t> piece;
    for (std::size_t at = 0; at < size; at += chunk) {
        std::size_t n = chunk < size - at ? chunk : size - at;
        piece.assign(in + at, in + at + n);
        // In place, as the port decodes.
        std::size_t got = s.receive(piece, piece.data(), r.out);
        if (got > n) std::abort();
        r.data.insert(r.data.end(), piece.begin(), piece.begin() + static_cast<long>(got));
        std::vector<comm::telnet::ComPortAnswer> a = s.take_answers();
        if (a.size() > Session::kMaxAnswersKept) std::abort();
        r.answers.insert(r.answers.end(), a.begin(), a.end());
    }
    return r;
}

bool same(const Result& a, const Result& b) {
    if (a.data != b.data || a.out != b.out || a.answers.size() != b.answers.size()) return false;
    for (std::size_t i = 0; i < a.answers.size(); ++i)
        if (a.answers[i].command != b.answers[i].command ||
            a.answers[i].value != b.answers[i].value || a.answers[i].length != b.answers[i].length)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t chunk = 1 + data[0] % 16;
    ++data;
    --size;
    Result whole = run(data, size, size ? size : 1);
    Result pieces = run(data, size, chunk);
    // Whole answers may be kept up to the limit per call; compare only when neither was cut.
    if (whole.answers.size() < Session::kMaxAnswersKept && !same(whole, pieces)) std::abort();
    // Three bytes an answer, a few answers per option and side, the opening's nine bytes.
    if (whole.out.size() > 9 + 3 * Session::kMaxAnswersPerOption * 256) std::abort();

    // What the client sends is read back whole by a peer in binary mode.
    Session sender, receiver;
    std::vector<std::uint8_t> ignored;
    const std::uint8_t binary[] = {255, 253, 0, 255, 251, 0};
    sender.begin(ignored);
    receiver.begin(ignored);
    std::vector<std::uint8_t> scratch(sizeof binary);
    (void)sender.receive(binary, scratch.data(), ignored);
    (void)receiver.receive(binary, scratch.data(), ignored);
    std::vector<std::uint8_t> wire;
    sender.escape(std::span(data, size), wire);
    std::vector<std::uint8_t> back(wire.size());
    std::size_t got = receiver.receive(wire, back.data(), ignored);
    if (got != size || !std::equal(back.begin(), back.begin() + static_cast<long>(got), data))
        std::abort();
    return 0;
}
