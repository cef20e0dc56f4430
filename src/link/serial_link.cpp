// The link thread and the operations that open, close and feed it.
#include "link/serial_link.h"

#include <algorithm>
#include <optional>

#include "link/text_framer.h"
#include "link/ubx_recogniser.h"
#include "link/wipe.h"

namespace comm {

namespace {

std::int64_t steady_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::uint32_t pack(ReplyFilter f) {
    return static_cast<std::uint32_t>(f.cls) | (static_cast<std::uint32_t>(f.id_a) << 8) |
           (static_cast<std::uint32_t>(f.id_b) << 16);
}

ReplyFilter unpack(std::uint32_t v) {
    return ReplyFilter{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                       static_cast<std::uint8_t>(v >> 16)};
}

}  // namespace

SerialLink::SerialLink(Poster poster, ErrorBox error_box,
                       std::function<std::unique_ptr<SerialPort>()> make_port, LinkTiming timing)
    : timing_(timing),
      poster_(std::move(poster)),
      error_box_(std::move(error_box)),
      make_port_(std::move(make_port)) {}

SerialLink::~SerialLink() {
    run_.store(false, std::memory_order_release);
    wake_thread();
    join_thread();
}

void SerialLink::set_port_name(std::string_view name) {
    // Kept whole: a device path (a /dev/serial/by-id link, say) cut short would open nothing,
    // or the wrong device.
    port_name_ = std::string(name);
}

bool SerialLink::hand_over(std::string_view text, bool line_end) {
    if (!port_open()) return false;
    {
        std::lock_guard lock(tx_mutex_);
        text_tx_.assign(text.substr(0, line_end ? kMaxCommandLength : kMaxRawLength));
        if (line_end) text_tx_ += "\r\n";
        last_send_us_.store(steady_us(), std::memory_order_release);
        pending_.store(true, std::memory_order_release);
    }
    wake_thread();
    return true;
}

bool SerialLink::send_command(std::string_view text) { return hand_over(text, true); }

bool SerialLink::send_raw(std::string_view text) { return hand_over(text, false); }

bool SerialLink::send_frame(std::span<const std::uint8_t> frame, ReplyFilter filter) {
    if (!port_open() || frame.size() > kBinaryTransmitCapacity) return false;
    {
        std::lock_guard lock(tx_mutex_);
        binary_tx_.assign(frame.begin(), frame.end());
        filter_.store(pack(filter), std::memory_order_release);
        rx_mode_.store(kRxUbx, std::memory_order_release);
        last_send_us_.store(steady_us(), std::memory_order_release);
        pending_.store(true, std::memory_order_release);
    }
    wake_thread();
    return true;
}

bool SerialLink::open_link() {
    int code = 0;
    if (!finished_.load(std::memory_order_acquire) || port_open()) {
        // The previous link thread still holds the device: it is in use.
        code = 1;
    } else {
        join_thread();
        auto port = make_port_();
        code = port ? port->open(port_name_) : 1;
        if (code == 0) {
            port_ = std::move(port);
        }
    }
    if (code != 0) {
        if (error_box_)
            error_box_("Error " + std::to_string(code) + " open " + port_name_, "RS232");
        return false;
    }
    open_.store(true, std::memory_order_release);
    run_.store(true, std::memory_order_release);
    finished_.store(false, std::memory_order_release);
    thread_ = std::thread([this] { thread_main(); });
    return true;
}

bool SerialLink::close_link() {
    if (!port_open() || !run_.load(std::memory_order_acquire)) return false;
    run_.store(false, std::memory_order_release);
    // The thread leaves its read at once and closes the device itself, so the descriptor is
    // never closed while the thread may still read it.
    wake_thread();
    return true;
}

void SerialLink::mark_closed() {
    open_.store(false, std::memory_order_release);
    if (finished_.load(std::memory_order_acquire)) join_thread();
}

void SerialLink::wake_thread() {
    {
        std::lock_guard lock(pause_mutex_);
        woken_ = true;
    }
    pause_cv_.notify_all();
    std::lock_guard lock(port_mutex_);
    if (port_) port_->wake();
}

void SerialLink::pause_after_failure() {
    std::unique_lock lock(pause_mutex_);
    pause_cv_.wait_for(lock, timing_.read_timeout, [this] { return woken_; });
    woken_ = false;
}

void SerialLink::join_thread() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void SerialLink::post(ui::WindowId to, ui::Message message) {
    if (to != ui::kNoWindow && poster_) poster_(to, std::move(message));
}

void SerialLink::transmit() {
    std::vector<std::uint8_t> bytes;
    {
        std::lock_guard lock(tx_mutex_);
        int mode = rx_mode();
        if (mode == kRxText) {
            bytes.assign(text_tx_.begin(), text_tx_.end());
            // A text may be the boot loader's access sequence: no copy of it outlives its
            // write.
            WipeString(text_tx_);
        } else if (mode == kRxUbx) {
            bytes = binary_tx_;
        }
        pending_.store(false, std::memory_order_release);
    }
    // A failed or short write is not repeated: the dialog waiting for an answer notices
    // through its own time-out.
    if (!bytes.empty()) (void)port_->write(bytes);
    WipeBytes(bytes);
}

std::chrono::microseconds SerialLink::wait_before_write(std::int64_t last_byte_us) const {
    std::int64_t now = steady_us();
    std::int64_t since_byte = now - last_byte_us;
    std::int64_t since_send = now - last_send_us_.load(std::memory_order_acquire);
    std::int64_t wait = std::max<std::int64_t>(timing_.idle_gap.count() - since_byte,
                                               timing_.send_settle.count() - since_send);
    return std::chrono::microseconds(std::max<std::int64_t>(wait, 0));
}

void SerialLink::thread_main() {
    TextFramer text;
    UbxRecogniser ubx;
    post(main_panel(), ui::Message{ui::kLinkStarted, 0, 0, {}});

    std::int64_t last_byte_us = steady_us() - timing_.read_timeout.count();
    std::uint8_t buffer[256];
    while (run_.load(std::memory_order_acquire)) {
        // With nothing to send the thread sleeps until a byte arrives or it is woken.
        std::optional<std::chrono::microseconds> timeout;
        if (pending_.load(std::memory_order_acquire)) {
            auto wait = wait_before_write(last_byte_us);
            if (wait.count() == 0) {
                transmit();
                continue;
            }
            timeout = wait;
        }
        WaitResult r = port_->wait(timeout);
        if (r == WaitResult::kReadable) {
            ReadOutcome got = port_->read_available(buffer);
            if (got.count > 0) last_byte_us = steady_us();
            for (std::size_t i = 0; i < got.count; ++i) receive(buffer[i], text, ubx);
            if (got.status == PortStatus::kOk) continue;
        }
        if (r == WaitResult::kGone || r == WaitResult::kTransient || r == WaitResult::kReadable) {
            // A failed wait or read returns at once (an unplugged adapter reports an error on
            // every call): pause so the loop does not spin, unless woken.
            pause_after_failure();
            // Nothing will arrive: a pending send goes out now.
            if (pending_.load(std::memory_order_acquire)) transmit();
        }
    }
    {
        std::lock_guard lock(port_mutex_);
        port_->close();
        port_.reset();
    }
    finished_.store(true, std::memory_order_release);
    post(main_panel(), ui::Message{ui::kLinkStopped, 0, 0, {}});
}

void SerialLink::receive(std::uint8_t b, TextFramer& text, UbxRecogniser& ubx) {
    int mode = rx_mode();
    if (mode == kRxUbx) {
        if (auto ev = ubx.feed(b, unpack(filter_.load(std::memory_order_acquire)))) {
            ui::Message m{ev->matched ? ui::kReplyFrame : ui::kOtherFrame, ev->cls, ev->id, {}};
            if (ev->matched) m.text.assign(reinterpret_cast<const char*>(ev->data), ev->length);
            post(active_dialog(), std::move(m));
        }
    } else if (mode == kRxText) {
        TextEvents evs = text.feed(b, prompt_switch());
        for (std::size_t i = 0; i < evs.count; ++i) {
            const TextEvent& ev = evs.events[i];
            unsigned id = ev.kind == TextEvent::kPrompt ? ui::kPromptReceived : ui::kLineReceived;
            post(main_panel(), ui::Message{id, 0, 0, ev.line});
            // A line cut at the length limit goes to the main panel alone.
            if (ev.kind != TextEvent::kCutLine)
                post(active_dialog(), ui::Message{id, 0, 0, ev.line});
        }
    }
}

}  // namespace comm
