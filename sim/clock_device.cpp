// Mode routing. Command lines end with CR (an LF is ignored). "@@@@" at the start of a line
// is the pass-through escape: followed by "GPS" and CR it passes the port through to the
// receiver; followed by a line end alone it does nothing (the clock already has the port);
// followed by anything else, that is taken as a command. In pass-through the same four '@'
// between two receiver frames give the port back to the clock, which says so with a line of its
// own; inside a frame they are payload. The clock keeps quiet in pass-through: beating lines
// are suspended meanwhile.
#include "sim/clock_device.h"

#include <build_settings.h>

namespace sim {

namespace {

constexpr std::size_t kLongestLine = 128;
constexpr char kEscape[] = "@@@@";
// What the clock says as it takes its port back from the receiver.
constexpr char kBackFromPassThrough[] = "Pelta";

}  // namespace

ClockDevice::ClockDevice(Options options, TimePoint start)
    : options_(std::move(options)),
      faults_(options_.faults),
      commands_(options_, start),
      loader_(options_, faults_, counters_, out_),
      receiver_(options_, faults_, counters_, out_) {
    counters_.id_text = commands_.id_text();
    if (faults_.noise_interval_ms > 0) next_noise_ = start + Millis(faults_.noise_interval_ms);
}

void ClockDevice::set_faults(Faults faults, TimePoint now) {
    faults_ = std::move(faults);
    next_noise_.reset();
    if (faults_.noise_interval_ms > 0) next_noise_ = now + Millis(faults_.noise_interval_ms);
}

void ClockDevice::receive(std::uint8_t byte, TimePoint now) {
    ++counters_.bytes_received;
    switch (mode_) {
        case Mode::kClock:
            command_byte(byte, now);
            break;
        case Mode::kLoader:
            loader_.receive(byte, now);
            after_loader_event();
            break;
        case Mode::kPassThrough:
            pass_through_byte(byte, now);
            break;
    }
}

void ClockDevice::command_byte(std::uint8_t byte, TimePoint now) {
    if (byte == '\r') {
        command_line(now);
        return;
    }
    if (byte == '\n' || byte == 0) return;
    if (line_.size() >= kLongestLine) {
        line_too_long_ = true;
        return;
    }
    line_ += static_cast<char>(byte);
    if (!escaped_ && line_ == kEscape) {
        escaped_ = true;
        line_.clear();
    }
}

void ClockDevice::answer(std::string line, TimePoint now) {
    if (options_.answer_delay_ms <= 0 && delayed_.empty()) {
        out_ += line + options_.line_end;
        return;
    }
    delayed_.emplace_back(now + Millis(options_.answer_delay_ms), std::move(line));
}

bool ClockDevice::lost_on_the_way(const std::string& line) const {
    if (faults_.mute) return true;
    for (const auto& prefix : faults_.unanswered)
        if (!prefix.empty() && line.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
}

void ClockDevice::command_line(TimePoint now) {
    std::string line;
    line.swap(line_);
    const bool escaped = escaped_;
    const bool too_long = line_too_long_;
    escaped_ = line_too_long_ = false;
    if (too_long) {
        ++counters_.commands;
        ++counters_.unknown_commands;
        answer("?", now);
        return;
    }
    if (line.empty()) return;  // a bare line end, with or without the escape before it
    if (escaped && line == "GPS") {
        ++counters_.commands;
        mode_ = Mode::kPassThrough;
        counters_.mode = mode_;
        at_run_ = 0;
        receiver_.enter(now);
        return;
    }
    ++counters_.commands;
    counters_.last_command = line;
    // A fault that loses the line: the clock neither acts on it nor answers.
    if (lost_on_the_way(line)) return;
    // A fault that answers it with a line given.
    for (const GivenAnswer& given : faults_.answered_with) {
        if (given.prefix.empty() || line.compare(0, given.prefix.size(), given.prefix) != 0)
            continue;
        answer(given.answer, now);
        return;
    }
    CommandOutcome outcome = commands_.handle(line, now);
    if (outcome.unknown) ++counters_.unknown_commands;
    if (noise_before_answer_ && outcome.answer) {
        noise_before_answer_ = false;
        answer(noise_line(), now);
    }
    if (outcome.answer) answer(*outcome.answer, now);
    switch (outcome.action) {
        case CommandOutcome::Action::kNone:
            break;
        case CommandOutcome::Action::kReset:
            reset(now);
            break;
        case CommandOutcome::Action::kBeat:
            // The first line of the new kind goes out at once, then one a beat.
            beat_kind_ = outcome.beat_kind;
            out_ += commands_.beat_line(beat_kind_, now) + options_.line_end;
            next_beat_ = now + Millis(options_.beat_interval_ms);
            break;
        case CommandOutcome::Action::kStopBeat:
            beat_kind_ = 0;
            break;
    }
}

void ClockDevice::pass_through_byte(std::uint8_t byte, TimePoint now) {
    const bool between = receiver_.between_frames();
    receiver_.receive(byte, now);
    if (!between || byte != '@') {
        at_run_ = 0;
        return;
    }
    if (++at_run_ < 4) return;
    at_run_ = 0;
    if (faults_.ignore_switch_back) return;
    mode_ = Mode::kClock;
    counters_.mode = mode_;
    line_.clear();
    escaped_ = true;  // the line end that may follow is no command
    if (!faults_.mute && !faults_.mute_switch_back) answer(kBackFromPassThrough, now);
}

void ClockDevice::reset(TimePoint now) {
    ++counters_.resets;
    beat_kind_ = 0;
    commands_.on_reset();
    mode_ = Mode::kLoader;
    counters_.mode = mode_;
    loader_.enter(now);
    after_loader_event();
}

void ClockDevice::after_loader_event() {
    switch (loader_.take_start()) {
        case BootLoader::Start::kNone:
            return;
        case BootLoader::Start::kNew:
            commands_.set_id_text(build_settings::kUpdateVersionText);
            counters_.id_text = commands_.id_text();
            counters_.new_firmware_started = true;
            noise_before_answer_ = faults_.noise_after_start;
            break;
        case BootLoader::Start::kPrevious:
            break;
    }
    mode_ = Mode::kClock;
    counters_.mode = mode_;
    line_.clear();
    escaped_ = false;
}

std::string ClockDevice::noise_line() {
    static const char kChars[] = "!#%&()+-/:;<=>[]^_{|}~0123456789ABCDEFGHJKLMNPQRSTUVWXYZ ";
    noise_seed_ = noise_seed_ * 1103515245u + 12345u;
    std::size_t length = 4 + (noise_seed_ >> 16) % 27;
    std::string line;
    for (std::size_t i = 0; i < length; ++i) {
        noise_seed_ = noise_seed_ * 1103515245u + 12345u;
        line += kChars[(noise_seed_ >> 16) % (sizeof kChars - 1)];
    }
    return line;
}

void ClockDevice::advance(TimePoint now) {
    while (!delayed_.empty() && now >= delayed_.front().first) {
        if (mode_ == Mode::kClock) out_ += delayed_.front().second + options_.line_end;
        delayed_.pop_front();
    }
    if (beat_kind_ && now >= next_beat_) {
        if (mode_ == Mode::kClock) out_ += commands_.beat_line(beat_kind_, now) + options_.line_end;
        next_beat_ += Millis(options_.beat_interval_ms);
        if (next_beat_ <= now) next_beat_ = now + Millis(options_.beat_interval_ms);
    }
    if (next_noise_ && now >= *next_noise_) {
        if (mode_ == Mode::kClock) out_ += noise_line() + options_.line_end;
        next_noise_ = now + Millis(faults_.noise_interval_ms);
    }
    if (mode_ == Mode::kLoader) {
        loader_.advance(now);
        after_loader_event();
    } else if (mode_ == Mode::kPassThrough) {
        receiver_.advance(now);
    }
}

std::optional<TimePoint> ClockDevice::next_deadline() const {
    std::optional<TimePoint> next;
    auto consider = [&](std::optional<TimePoint> t) {
        if (t && (!next || *t < *next)) next = t;
    };
    if (beat_kind_) consider(next_beat_);
    if (!delayed_.empty()) consider(delayed_.front().first);
    consider(next_noise_);
    if (mode_ == Mode::kLoader) consider(loader_.next_deadline());
    if (mode_ == Mode::kPassThrough) consider(receiver_.next_deadline());
    return next;
}

}  // namespace sim
