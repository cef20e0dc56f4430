// The serving loop.
//
// When the program closes the device, the master reports POLLHUP for as long as no slave is
// open, so poll() on it would return at once and spin. In that state alone the loop waits on
// its wake pipe with a short time-out and looks at the master again (HangupRecheck), and
// drops what the clock sends meanwhile, as a real line does when nobody listens. Holding a
// slave open here would avoid the short wait, but everything the clock sent while the
// program was away would then sit in the pty and reach the program stale when it reopens
// the device (a beating line taken for the answer to its first "ID").
#include "sim/line_server.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <optional>

namespace sim {

namespace {

// 10 bits a byte at 9600 baud.
constexpr std::chrono::nanoseconds kByteTime{1041667};
constexpr Millis kHangupRecheck{20};
constexpr std::size_t kLongestBacklog = 64 * 1024;

Options sane(Options o) {
    o.beat_interval_ms = std::max(o.beat_interval_ms, 10);
    if (o.nav_interval_ms > 0) o.nav_interval_ms = std::max(o.nav_interval_ms, 10);
    if (o.faults.noise_interval_ms > 0)
        o.faults.noise_interval_ms = std::max(o.faults.noise_interval_ms, 10);
    o.erase_delay_ms = std::max(o.erase_delay_ms, 0);
    o.record_delay_ms = std::max(o.record_delay_ms, 0);
    o.loader_escape_window_ms = std::max(o.loader_escape_window_ms, 0);
    o.byte_gap_ms = std::max(o.byte_gap_ms, 0);
    if (o.nmea_interval_ms > 0) o.nmea_interval_ms = std::max(o.nmea_interval_ms, 10);
    return o;
}

}  // namespace

LineServer::LineServer(Options options) : options_(sane(std::move(options))) {}

std::chrono::nanoseconds LineServer::byte_time() const {
    return std::max<std::chrono::nanoseconds>(kByteTime, Millis(options_.byte_gap_ms));
}

LineServer::~LineServer() {
    if (wake_read_ >= 0) ::close(wake_read_);
    if (wake_write_ >= 0) ::close(wake_write_);
}

std::string LineServer::open() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return {};
    wake_read_ = fds[0];
    wake_write_ = fds[1];
    if (!endpoint_.open()) return {};
    const TimePoint now = SteadyClock::now();
    if (!transcript_.open(options_.transcript_path, now)) {
        endpoint_.close();
        return {};
    }
    device_ = std::make_unique<ClockDevice>(options_, now);
    last_out_ = now - kByteTime;
    publish();
    return endpoint_.device_path();
}

void LineServer::wake() {
    char c = 1;
    ssize_t ignored = ::write(wake_write_, &c, 1);  // a full pipe wakes the loop all the same
    (void)ignored;
}

void LineServer::post(Request request) {
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(request));
    }
    wake();
}

void LineServer::request_stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake();
}

Summary LineServer::summary() const {
    std::lock_guard lock(mutex_);
    return summary_;
}

ReceiverConfig LineServer::received_cfg() const {
    std::lock_guard lock(mutex_);
    return received_cfg_;
}

bool LineServer::wait_for(const std::function<bool(const Summary&)>& condition,
                          std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return published_.wait_for(lock, timeout, [&] { return condition(summary_); });
}

void LineServer::publish() {
    Summary s = device_ ? device_->counters() : Summary{};
    s.bytes_sent = bytes_sent_;
    s.bytes_dropped = bytes_dropped_;
    s.unplugged = unplugged_;
    s.line_quiet = hung_up_ && in_.empty();
    // The record changes with a CFG frame only, and its list only grows: just what is new
    // goes out, so a publish after every byte costs nothing while no frame completes.
    std::optional<ReceiverConfig> changed;
    if (device_ && device_->receiver_config().frames_taken() != cfg_taken_published_) {
        const ReceiverConfig& record = device_->receiver_config();
        changed.emplace();
        changed->frames.assign(
            record.frames.begin() + static_cast<std::ptrdiff_t>(cfg_listed_published_),
            record.frames.end());
        changed->frames_not_kept = record.frames_not_kept;
        changed->held = record.held;
        cfg_taken_published_ = record.frames_taken();
        cfg_listed_published_ = record.frames.size();
    }
    {
        std::lock_guard lock(mutex_);
        summary_ = std::move(s);
        if (changed) {
            for (CfgFrame& f : changed->frames) received_cfg_.frames.push_back(std::move(f));
            received_cfg_.frames_not_kept = changed->frames_not_kept;
            received_cfg_.held = std::move(changed->held);
        }
    }
    published_.notify_all();
}

void LineServer::set_faults(Faults faults) {
    if (faults.noise_interval_ms > 0)
        faults.noise_interval_ms = std::max(faults.noise_interval_ms, 10);
    device_->set_faults(std::move(faults), SteadyClock::now());
}

void LineServer::send_line(const std::string& text) { device_->send_line(text); }

void LineServer::unplug() {
    if (unplugged_) return;
    const TimePoint now = SteadyClock::now();
    transcript_.note("unplugged", now);
    endpoint_.close();
    unplugged_ = true;
    bytes_dropped_ += out_.size();
    out_.clear();
    in_.clear();
}

void LineServer::run() {
    for (;;) {
        std::vector<Request> requests;
        {
            std::lock_guard lock(mutex_);
            if (stop_) break;
            requests.swap(requests_);
        }
        for (auto& r : requests) r(*this);
        const TimePoint now = SteadyClock::now();
        feed_due_input(now);
        device_->advance(now);
        take_device_output(now);
        // The counters are out before the answer is on the line: whoever reads the answer
        // finds the summary up to date with what caused it.
        publish();
        if (write_due_output(now)) publish();
        wait_for_work(now);
    }
    transcript_.close();
    // Requests that came too late are dropped; whoever waits on one is released by that.
    std::vector<Request> late;
    {
        std::lock_guard lock(mutex_);
        late.swap(requests_);
    }
    publish();
}

void LineServer::wait_for_work(TimePoint now) {
    std::optional<TimePoint> deadline = device_->next_deadline();
    auto consider = [&](TimePoint t) {
        if (!deadline || t < *deadline) deadline = t;
    };
    if (!out_.empty() && timed_output() && !write_blocked_ && connected()) consider(next_out_due_);
    if (!in_.empty()) consider(in_.front().due);
    if (hung_up_ && endpoint_.fd() >= 0) consider(now + kHangupRecheck);

    pollfd fds[2] = {{wake_read_, POLLIN, 0}, {-1, 0, 0}};
    nfds_t count = 1;
    if (connected()) {
        fds[1] = {endpoint_.fd(), static_cast<short>(POLLIN | (write_blocked_ ? POLLOUT : 0)), 0};
        count = 2;
    }
    timespec timeout{};
    timespec* timeout_ptr = nullptr;
    if (deadline) {
        auto left = std::max(std::chrono::nanoseconds(0),
                             std::chrono::duration_cast<std::chrono::nanoseconds>(*deadline - now));
        timeout.tv_sec = static_cast<time_t>(left.count() / 1000000000);
        timeout.tv_nsec = static_cast<long>(left.count() % 1000000000);
        timeout_ptr = &timeout;
    }
    int r = ::ppoll(fds, count, timeout_ptr, nullptr);
    if (r < 0) return;  // EINTR: look again
    const TimePoint after = SteadyClock::now();
    if (fds[0].revents & POLLIN) {
        char buf[64];
        while (::read(wake_read_, buf, sizeof buf) > 0) {
        }
        return;  // requests first: a switch made before a byte was sent applies to that byte
    }
    if (count == 2) {
        const short ev = fds[1].revents;
        if (ev & POLLOUT) {
            write_blocked_ = false;
            next_out_due_ = std::max(next_out_due_, after);
        }
        if (ev & POLLIN)
            read_input(after);
        else if (ev & (POLLHUP | POLLERR))
            hang_up(after);
    } else if (hung_up_ && endpoint_.fd() >= 0) {
        pollfd master{endpoint_.fd(), POLLIN, 0};
        if (::poll(&master, 1, 0) >= 0 && !(master.revents & POLLHUP)) {
            hung_up_ = false;
            transcript_.note("the device is open again", after);
            if (master.revents & POLLIN) read_input(after);
        }
    }
}

void LineServer::read_input(TimePoint now) {
    std::uint8_t buf[512];
    ssize_t n = ::read(endpoint_.fd(), buf, sizeof buf);
    if (n < 0) {
        if (errno == EIO) hang_up(now);
        return;
    }
    for (ssize_t i = 0; i < n; ++i) {
        if (paced_input()) {
            // A byte is the clock's once its whole frame has crossed the line: one byte time
            // after it started, and it cannot start before the one ahead of it has ended.
            last_in_due_ = std::max(now, last_in_due_) + kByteTime;
            in_.push_back({buf[i], last_in_due_});
        } else {
            take_byte(buf[i], now);
        }
    }
    if (!paced_input()) transcript_.end_entry();
}

void LineServer::feed_due_input(TimePoint now) {
    bool any = false;
    while (!in_.empty() && in_.front().due <= now) {
        take_byte(in_.front().byte, now);
        in_.pop_front();
        any = true;
    }
    if (any && in_.empty()) transcript_.end_entry();
}

void LineServer::take_byte(std::uint8_t byte, TimePoint now) {
    if (device_->taking_secret() && byte != '\r')
        transcript_.add_masked(Transcript::Direction::kFromProgram, now);
    else
        transcript_.add(Transcript::Direction::kFromProgram,
                        std::string_view(reinterpret_cast<const char*>(&byte), 1), now);
    device_->receive(byte, now);
}

void LineServer::hang_up(TimePoint now) {
    if (hung_up_) return;
    hung_up_ = true;
    write_blocked_ = false;
    transcript_.note("the program closed the device", now);
    bytes_dropped_ += out_.size();
    out_.clear();
}

void LineServer::take_device_output(TimePoint now) {
    std::string& produced = device_->output();
    if (produced.empty()) return;
    if (!connected()) {
        bytes_dropped_ += produced.size();
        produced.clear();
        return;
    }
    // The program has a byte once its whole frame has crossed the line.
    if (out_.empty()) next_out_due_ = std::max(now, last_out_) + byte_time();
    std::size_t room = kLongestBacklog > out_.size() ? kLongestBacklog - out_.size() : 0;
    std::size_t take = std::min(room, produced.size());
    out_.append(produced, 0, take);
    bytes_dropped_ += produced.size() - take;
    produced.clear();
}

bool LineServer::write_due_output(TimePoint now) {
    if (out_.empty() || write_blocked_ || !connected()) return false;
    std::size_t count = out_.size();
    if (options_.byte_gap_ms > 0) {
        // One byte a write, each its gap after the one before however late the loop is.
        if (now < next_out_due_) return false;
        count = 1;
    } else if (options_.paced) {
        if (now < next_out_due_) return false;
        auto late = std::chrono::duration_cast<std::chrono::nanoseconds>(now - next_out_due_);
        count = std::min<std::size_t>(count, 1 + static_cast<std::size_t>(late / kByteTime));
    }
    ssize_t n = ::write(endpoint_.fd(), out_.data(), count);
    if (n < 0) {
        if (errno == EAGAIN)
            write_blocked_ = true;
        else if (errno == EIO)
            hang_up(now);
        return false;
    }
    const auto written = static_cast<std::size_t>(n);
    transcript_.add(Transcript::Direction::kToProgram, std::string_view(out_.data(), written), now);
    bytes_sent_ += written;
    out_.erase(0, written);
    last_out_ = now;
    if (options_.byte_gap_ms > 0)
        next_out_due_ = now + byte_time();
    else if (options_.paced)
        next_out_due_ += kByteTime * static_cast<long>(written);
    if (written < count) write_blocked_ = true;
    if (out_.empty()) transcript_.end_entry();
    return true;
}

}  // namespace sim
