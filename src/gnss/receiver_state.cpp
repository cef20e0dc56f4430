// How the receiver run's switch back went.
#include "gnss/receiver_state.h"

namespace gnss {

SwitchBack SwitchBackOutcome(const ReceiverRun& run) {
    if (!run.switch_back_sent) return SwitchBack::kNotSent;
    return run.switch_back_answered ? SwitchBack::kAnswered : SwitchBack::kUnanswered;
}

std::optional<std::string_view> SwitchBackAnswer(std::string_view line) {
    constexpr std::size_t kShortest = 2;
    std::size_t start = line.size();
    while (start > 0 && line[start - 1] >= 0x20 && line[start - 1] <= 0x7E) --start;
    std::string_view text = line.substr(start);
    if (text.size() < kShortest || text.front() == '$') return std::nullopt;
    return text;
}

}  // namespace gnss
