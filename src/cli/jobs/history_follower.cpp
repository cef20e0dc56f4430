// Following the history field: a change either adds to the bottom line (a verdict appended)
// or scrolls the lines up (a new line at the bottom); anything else is taken as all new.
#include "cli/jobs/history_follower.h"

#include <algorithm>

namespace cli {

std::array<std::string, HistoryFollower::kLines> split_history(std::string_view shown) {
    std::vector<std::string> parts;
    if (!shown.empty()) {
        std::size_t start = 0;
        for (;;) {
            std::size_t end = shown.find("\r\n", start);
            if (end == std::string_view::npos) {
                parts.emplace_back(shown.substr(start));
                break;
            }
            parts.emplace_back(shown.substr(start, end - start));
            start = end + 2;
        }
    }
    std::array<std::string, HistoryFollower::kLines> lines{};
    std::size_t take = std::min(parts.size(), lines.size());
    for (std::size_t i = 0; i < take; ++i)
        lines[lines.size() - take + i] = std::move(parts[parts.size() - take + i]);
    return lines;
}

std::vector<std::string> HistoryFollower::completed(std::string line) {
    bool given_out = bottom_flushed_ && line == flushed_;
    bottom_flushed_ = false;
    if (given_out || line.empty()) return {};
    return {std::move(line)};
}

std::vector<std::string> HistoryFollower::follow(std::string_view shown) {
    std::array<std::string, kLines> now = split_history(shown);
    if (now == lines_) return {};
    const std::size_t last = kLines - 1;

    // A verdict appended: the upper lines stay, the bottom one grows.
    if (std::equal(now.begin(), now.begin() + last, lines_.begin()) &&
        now[last].starts_with(lines_[last])) {
        lines_ = std::move(now);
        return {};
    }

    std::vector<std::string> done;
    // Scrolled by `k` lines: the old bottom line (grown, perhaps) sits k lines higher.
    for (std::size_t k = 1; k < kLines; ++k) {
        if (!std::equal(now.begin(), now.begin() + (last - k), lines_.begin() + k) ||
            !now[last - k].starts_with(lines_[last]))
            continue;
        done = completed(now[last - k]);
        for (std::size_t j = last - k + 1; j < last; ++j)
            if (!now[j].empty()) done.push_back(now[j]);
        lines_ = std::move(now);
        return done;
    }

    // Cleared, or four new lines at once: the old bottom line is complete, and so is every
    // line shown above the new bottom.
    done = completed(lines_[last]);
    for (std::size_t j = 0; j < last; ++j)
        if (!now[j].empty()) done.push_back(now[j]);
    lines_ = std::move(now);
    return done;
}

std::vector<std::string> HistoryFollower::flush() {
    const std::string& line = bottom();
    if (line.empty() || (bottom_flushed_ && line == flushed_)) return {};
    bottom_flushed_ = true;
    flushed_ = line;
    return {line};
}

}  // namespace cli
