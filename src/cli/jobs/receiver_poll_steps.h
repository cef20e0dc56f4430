// The steps with which the receiver jobs poll the receiver's settings through the receiver
// run's window once the run is idle (gnss/receiver_poll.h), and the printing of a verification.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/process/reporter.h"
#include "cli/steps/script.h"
#include "gnss/receiver_poll.h"

namespace cli::jobs {

struct PollOutcome {
    bool polled = false;  // the polls ran to their end
    std::vector<gnss::PollResult> results;
};

// Starts the polls of `settings` when `wanted()` holds as the step comes, through the window
// `window` gives (the receiver run's, which hands them its ticks and reply frames), and waits
// until every poll is answered or given up; `outcome` then holds the replies.
void add_polls(std::vector<Step>& steps, std::string words, std::function<bool()> wanted,
               std::function<ui::Dialog*(RunContext&)> window,
               std::vector<gnss::PolledSetting> settings, std::shared_ptr<PollOutcome> outcome);

struct Verification {
    int verified = 0;
    int differing = 0;  // a reply that differs, or came corrupted
    int unanswered = 0;
    int refused = 0;  // the receiver refused the poll
    bool clean() const { return differing == 0 && unanswered == 0 && refused == 0; }
};

// One line per setting: VERIFIED, DIFFERS with the differing bytes, DIFFERS (corrupted reply),
// NOT VERIFIED: refused by the receiver, or NO ANSWER; then the totals.
Verification print_verification(Reporter& reporter, const std::vector<gnss::PollResult>& results);

// The answered polls as a file of the maker's format: the version record first, then one line
// per setting, CR LF line ends. `left_out` gets a sentence for each setting that is not in it
// (unanswered, refused, corrupted, or too long to be sent back in one frame).
std::string dump_text(const std::vector<gnss::PollResult>& results,
                      std::vector<std::string>& left_out);

}  // namespace cli::jobs
