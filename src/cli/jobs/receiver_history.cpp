// Following the receiver run's history change by change.
#include "cli/jobs/receiver_history.h"

namespace cli::jobs {

std::vector<std::string> ReceiverHistory::complete() {
    const bool given_out = flushed_ && *flushed_ == bottom_;
    // Reset even when nothing is returned, so the next line is still given out if its text equals
    // the flushed one.
    flushed_.reset();
    if (given_out || bottom_.empty()) return {};
    return {bottom_};
}

std::vector<std::string> ReceiverHistory::change(const gnss::RcvHistoryChange& c) {
    if (c.mode == gnss::kHistoryAppend) {
        bottom_ += c.text;
        return {};
    }
    // Must run before bottom_ is replaced, or the finished line would be lost.
    std::vector<std::string> done = complete();
    bottom_ = c.mode == gnss::kHistoryNewLine ? c.text : std::string();
    return done;
}

std::vector<std::string> ReceiverHistory::flush() {
    // Compares whole texts: after "A" was flushed, growth to "AB" gives out "AB".
    if (bottom_.empty() || (flushed_ && *flushed_ == bottom_)) return {};
    flushed_ = bottom_;
    return {bottom_};
}

}  // namespace cli::jobs
