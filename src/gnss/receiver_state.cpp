// How the receiver run's switch back went.
#include "gnss/receiver_state.h"

namespace gnss {

SwitchBack SwitchBackOutcome(const ReceiverRun& run) {
    if (!run.switch_back_sent) return SwitchBack::kNotSent;
    return run.switch_back_answered ? SwitchBack::kAnswered : SwitchBack::kUnanswered;
}

namespace {

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// An NMEA sentence ends in '*' and its checksum of two hexadecimal digits. A text that ends so
// is the receiver's: a whole sentence, one glued after the printable bytes of a frame, or the
// tail of one begun while the link still read frames; two such digits alone are the shortest
// tail.
bool EndsLikeASentence(std::string_view text) {
    const std::size_t n = text.size();
    if (n < 2 || !IsHexDigit(text[n - 2]) || !IsHexDigit(text[n - 1])) return false;
    return n == 2 || text[n - 3] == '*';
}

}  // namespace

std::optional<std::string_view> SwitchBackAnswer(std::string_view line) {
    constexpr std::size_t kShortest = 2;
    std::size_t start = line.size();
    while (start > 0 && line[start - 1] >= 0x20 && line[start - 1] <= 0x7E) --start;
    std::string_view text = line.substr(start);
    if (text.size() < kShortest || text.front() == '$' || EndsLikeASentence(text))
        return std::nullopt;
    return text;
}

}  // namespace gnss
