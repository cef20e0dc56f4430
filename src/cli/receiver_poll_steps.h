// The steps with which the receiver jobs poll the receiver's settings through the receiver
// dialog once its run is idle (gnss/receiver_poll.h), and the printing of a verification.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/reporter.h"
#include "cli/script.h"
#include "gnss/receiver_poll.h"

namespace cli::jobs {

struct PollOutcome {
    bool polled = false;  // the polls ran to their end
    std::vector<gnss::PollResult> results;
};

// Starts the polls of `settings()` when `wanted()` holds as the step comes, and waits until
// every poll is answered or given up; `outcome` then holds the replies.
void add_polls(std::vector<Step>& steps, std::string words, std::function<bool()> wanted,
               std::function<std::vector<gnss::PolledSetting>()> settings,
               std::shared_ptr<PollOutcome> outcome);

struct Verification {
    int verified = 0;
    int differing = 0;
    int unanswered = 0;
    bool clean() const { return differing == 0 && unanswered == 0; }
};

// One line per setting: VERIFIED, DIFFERS with the differing bytes, or NO ANSWER; then the
// totals.
Verification print_verification(Reporter& reporter, const std::vector<gnss::PollResult>& results);

}  // namespace cli::jobs
