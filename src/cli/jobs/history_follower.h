// Following the four history lines of the receiver configuration dialog as they scroll: told
// each text the history field shows, it gives back every line that has completed (moved up by
// a newer one), so that a job prints each step once with its verdict. Pure; which field it
// watches and where the lines go is the job's.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

class HistoryFollower {
public:
    static constexpr std::size_t kLines = 4;

    // The field's new text: four lines joined by CR LF, the newest at the bottom. Returns the
    // lines completed by this change, oldest first (empty lines are left out).
    std::vector<std::string> follow(std::string_view shown);

    // The bottom line, once, when it has not been given out yet (the dialog waits, or the run
    // has ended, so it will not grow). A later growth of that line gives it out again whole.
    std::vector<std::string> flush();

    // The bottom line as it stands.
    const std::string& bottom() const { return lines_[kLines - 1]; }

private:
    std::vector<std::string> completed(std::string line);

    std::array<std::string, kLines> lines_{};
    std::string flushed_;  // the bottom line as flush() last gave it out
    bool bottom_flushed_ = false;
};

// The four lines of the history field's text (fewer lines read as empty ones at the top).
std::array<std::string, HistoryFollower::kLines> split_history(std::string_view shown);

}  // namespace cli
