// The update job's progress line: records sent out of the image's total, as a bar, with an
// estimate of the time left from the rate so far. Pure: it is told the count and the time.
#pragma once

#include <optional>
#include <string>

namespace cli {

// "0:07", "1:05", "1:02:03".
std::string clock_text(double seconds);

class RecordProgress {
public:
    // `terminal`: the line is redrawn in place, so it may be shown often; otherwise it is
    // shown at every tenth of the total and at the end.
    explicit RecordProgress(bool terminal) : terminal_(terminal) {}

    // The line to show now for `sent` of `total` records at `now` seconds, or nothing.
    std::optional<std::string> update(int sent, int total, double now);

    // The line that shows the final `sent` of `total`, or nothing when the line shown last
    // already does.
    std::optional<std::string> finish(int sent, int total);

    // The estimate of the time left, once a second of sending has given a rate.
    std::optional<double> seconds_left(int sent, int total, double now) const;

private:
    bool terminal_;
    bool started_ = false;
    int first_sent_ = 0;
    double first_time_ = 0;
    int last_sent_ = -1;
    double last_shown_ = -1;
    int last_tenth_ = -1;
    int shown_sent_ = -1;  // the count of the line shown last
};

std::string progress_line(int sent, int total, std::optional<double> seconds_left);

}  // namespace cli
