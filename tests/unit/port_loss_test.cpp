// When a port whose driver speaks through error codes has lost its device: only the driver's
// word counts, an early empty read is read again, and a failure whose device still answers
// passes unless such failures keep coming.
#include "link/port_loss.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using comm::PortLossJudge;
using comm::PortStatus;

// One thing the port saw, and what the judge must make of it.
struct Event {
    // The kind picks which judge method the event is played into; kTransferred and kTimedOut give
    // no verdict to compare, so their other fields are ignored.
    enum Kind { kEarlyEmpty, kFailed, kTransferred, kTimedOut } kind;
    // Only kFailed hands this to the judge; an early empty read has no error to interpret.
    bool error_means_gone = false;
    bool device_gone = false;
    PortStatus expected = PortStatus::kOk;
};

struct Case {
    const char* name;
    std::vector<Event> events;
};

// Builds count failures of which the last must be judged kGone: the loop starts at 1, so it adds
// count - 1 transient ones. For 3 that gives transient, transient, gone.
std::vector<Event> failures_with_the_device_there(int count) {
    std::vector<Event> events;
    for (int i = 1; i < count; ++i)
        events.push_back({Event::kFailed, true, false, PortStatus::kTransient});
    events.push_back({Event::kFailed, true, false, PortStatus::kGone});
    return events;
}

TEST(PortLossJudge, DecidesALossOnlyFromWhatTheDriverReports) {
    // This run stops one failure short of the limit, so its last verdict, which the helper set to
    // kGone, has to be turned back to kTransient. The failure after the transfer would be number
    // kFailuresBeforeGone if the count had not started again, and would then be judged kGone.
    std::vector<Event> failures_then_a_byte =
        failures_with_the_device_there(PortLossJudge::kFailuresBeforeGone - 1);
    failures_then_a_byte.back().expected = PortStatus::kTransient;
    failures_then_a_byte.push_back({Event::kTransferred});
    failures_then_a_byte.push_back({Event::kFailed, true, false, PortStatus::kTransient});

    const Case cases[] = {
        {"an early empty read is read again at once, a second one after a pause",
         {{Event::kEarlyEmpty, false, false, PortStatus::kOk},
          {Event::kEarlyEmpty, false, false, PortStatus::kTransient},
          {Event::kEarlyEmpty, false, false, PortStatus::kTransient}}},
        {"a byte between early empty reads starts the count again",
         {{Event::kEarlyEmpty, false, false, PortStatus::kOk},
          {Event::kTransferred},
          {Event::kEarlyEmpty, false, false, PortStatus::kOk}}},
        {"so does a read that ran to its time-out",
         {{Event::kEarlyEmpty, false, false, PortStatus::kOk},
          {Event::kTimedOut},
          {Event::kEarlyEmpty, false, false, PortStatus::kOk}}},
        {"an early empty read whose device the driver reports gone",
         {{Event::kEarlyEmpty, false, true, PortStatus::kGone}}},
        {"a failure whose error and device both say gone",
         {{Event::kFailed, true, true, PortStatus::kGone}}},
        {"a failure of another kind passes, whatever else",
         {{Event::kFailed, false, false, PortStatus::kTransient},
          {Event::kFailed, false, true, PortStatus::kTransient}}},
        {"a gone error while the device still answers passes, until they keep coming",
         failures_with_the_device_there(PortLossJudge::kFailuresBeforeGone)},
        {"a transfer in between starts that count again", failures_then_a_byte},
    };
    // Each case gets a new judge because the judge counts from call to call; a shared one would
    // begin a case with the failures or empty reads of the case before. Within a case the order of
    // the events matters for the same reason.
    for (const Case& c : cases) {
        PortLossJudge judge;
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            const Event& e = c.events[i];
            switch (e.kind) {
                case Event::kEarlyEmpty:
                    // The case name and the event's index go into the message because one
                    // assertion serves all the cases and its own position would not tell which
                    // step failed.
                    EXPECT_EQ(judge.early_empty_read(e.device_gone), e.expected)
                        << c.name << ", event " << i;
                    break;
                case Event::kFailed:
                    EXPECT_EQ(judge.transfer_failed(e.error_means_gone, e.device_gone), e.expected)
                        << c.name << ", event " << i;
                    break;
                case Event::kTransferred:
                    judge.transferred();
                    break;
                case Event::kTimedOut:
                    judge.read_timed_out();
                    break;
            }
        }
    }
}

}  // namespace
