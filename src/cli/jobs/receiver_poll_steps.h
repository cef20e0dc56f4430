// The steps with which the receiver jobs poll the receiver's settings once its run is idle: the
// poll engine (gnss/poll_engine.h) driven directly, on the same link and with the same 250 ms
// tick as the run, through a window of the job's own that the link addresses while the polls
// are out; and the verification and the dump, built from the polls' typed results.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/process/reporter.h"
#include "cli/steps/script.h"
#include "gnss/poll_engine.h"
#include "link/link_events.h"
#include "ui/message.h"

namespace cli::jobs {

// The polls of one step: the engine and the window the link addresses while they are out, then
// their results.
struct PollOutcome {
    bool polled = false;  // the polls ran to their end
    std::vector<gnss::PollResult> results;

    std::unique_ptr<gnss::PollEngine> engine;
    ui::WindowId window = ui::kNoWindow;
    comm::Addressee handed_back = comm::kNobody;  // whom the link addressed before the polls
    bool under_way() const { return engine && engine->under_way(); }
};

// Starts the polls of `settings` when `wanted()` holds as the step comes, while `run_open()`
// says the receiver run has not closed (the clock is still in pass-through), and waits until
// every poll is answered or given up; `outcome` then holds the results. A wind-down waits for
// `outcome->under_way()` to end before it presses Return.
void add_polls(std::vector<Step>& steps, std::string words, std::function<bool()> wanted,
               std::function<bool()> run_open, std::vector<gnss::PolledSetting> settings,
               gnss::PollPurpose purpose, std::shared_ptr<PollOutcome> outcome);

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
