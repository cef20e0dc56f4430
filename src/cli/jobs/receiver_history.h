// The receiver run's history as a job prints it: told each change the run makes to its four
// history lines, it gives back every line that has completed (a newer line came, or the history
// was cleared), so that each step is printed once with its verdicts; a job also flushes the
// bottom line where the run waits or ends. Pure; where the lines go is the job's.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gnss/receiver_engine.h"

namespace cli::jobs {

class ReceiverHistory {
public:
    // The lines completed by this change, oldest first (empty lines are left out).
    std::vector<std::string> change(const gnss::RcvHistoryChange& change);

    // The bottom line, once, when it has not been given out yet (the run waits, or has ended,
    // so it will not grow). A later growth of that line gives it out again whole.
    std::vector<std::string> flush();

    // The bottom line as it stands.
    const std::string& bottom() const { return bottom_; }

private:
    std::vector<std::string> complete();

    std::string bottom_;
    std::optional<std::string> flushed_;  // the bottom line as flush() last gave it out
};

}  // namespace cli::jobs
