// The progress line of the update job.
#include "cli/process/progress_bar.h"

#include <algorithm>
#include <cstdio>

#include "numbers/exact_rounding.h"

namespace cli {

namespace {
constexpr int kBarWidth = 30;
constexpr double kRedrawSeconds = 0.1;  // a terminal line is redrawn ten times a second at most
constexpr double kRateSeconds = 1.0;    // the rate is trusted after a second of sending
}  // namespace

std::string clock_text(double seconds) {
    // Rounding comes before the split into units, so 59.6 becomes 60 and reads "1:00", not "0:60";
    // a negative time counts as zero.
    long long s = numbers::Llround(std::max(0.0, seconds));
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
    return text;
}

std::string progress_line(int sent, int total, std::optional<double> seconds_left) {
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    int shown = std::clamp(sent, 0, std::max(total, 0));
    // Integer division rounds down, so the bar is full only at the whole count: 299 of 300 fills
    // 29 cells and reads 99%.
    int filled = total > 0 ? shown * kBarWidth / total : 0;
    int percent = total > 0 ? shown * 100 / total : 0;
    std::string bar = "[" + std::string(static_cast<std::size_t>(filled), '#') +
                      std::string(static_cast<std::size_t>(kBarWidth - filled), '-') + "]";
    char text[96];
    std::snprintf(text, sizeof text, " %d/%d records %3d%%", shown, total, percent);
    std::string line = bar + text;
    if (shown >= total && total > 0)
        line += "  done";
    else if (seconds_left)
        line += "  about " + clock_text(*seconds_left) + " left";
    return line;
}

std::optional<double> RecordProgress::seconds_left(int sent, int total, double now) const {
    if (!started_) return std::nullopt;
    double elapsed = now - first_time_;
    // The rate counts only what came after the run's first update: 10 records at 2 s and 110 at 7
    // s make 20 a second, so a total of 310 leaves 10 s.
    int done = sent - first_sent_;
    if (elapsed < kRateSeconds || done <= 0) return std::nullopt;
    double rate = done / elapsed;
    return std::max(0, total - sent) / rate;
}

std::optional<std::string> RecordProgress::update(int sent, int total, double now) {
    if (sent <= 0 || sent == last_sent_) return std::nullopt;
    if (!started_ || sent < last_sent_) {
        // A new programming run starts the count (and the rate) afresh.
        started_ = true;
        first_sent_ = sent;
        first_time_ = now;
        // Below every real value, so the first count of a run is shown, on a terminal or not.
        last_tenth_ = -1;
        last_shown_ = -1;
    }
    last_sent_ = sent;
    bool at_end = sent >= total;
    bool show = false;
    if (terminal_) {
        show = at_end || last_shown_ < 0 || now - last_shown_ >= kRedrawSeconds;
    } else {
        // Of 50 records, 4 are still tenth 0 and 5 reach tenth 1; a total of zero gives 10 at
        // once, so such a run shows a single line.
        int tenth = total > 0 ? std::min(sent, total) * 10 / total : 10;
        show = tenth > last_tenth_;
        if (show) last_tenth_ = tenth;
    }
    if (!show) return std::nullopt;
    last_shown_ = now;
    shown_sent_ = sent;
    return progress_line(sent, total, seconds_left(sent, total, now));
}

std::optional<std::string> RecordProgress::finish(int sent, int total) {
    // update() may have held back the last count, which leaves shown_sent_ behind it; only then is
    // a closing line due.
    if (sent == shown_sent_ || (sent <= 0 && shown_sent_ < 0)) return std::nullopt;
    shown_sent_ = sent;
    return progress_line(sent, total, std::nullopt);
}

}  // namespace cli
