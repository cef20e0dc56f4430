// The link thread and the operations that open, close and feed it.
#include "link/serial_link.h"

#include <algorithm>
#include <array>
#include <optional>

#include "link/device_names.h"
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
           (static_cast<std::uint32_t>(f.id_b) << 16) |
           (static_cast<std::uint32_t>(f.acknowledgements) << 24);
}

ReplyFilter unpack(std::uint32_t v) {
    return ReplyFilter{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                       static_cast<std::uint8_t>(v >> 16), ((v >> 24) & 1) != 0};
}

// Bytes taken from the port per read. The framers still see them one at a time.
constexpr std::size_t kReadChunk = 256;

}  // namespace

SerialLink::SerialLink(EventSink events, ErrorBox error_box,
                       std::function<std::unique_ptr<SerialPort>()> make_port, LinkTiming timing)
    : timing_(timing),
      events_(std::move(events)),
      error_box_(std::move(error_box)),
      make_port_(std::move(make_port)) {}

SerialLink::~SerialLink() {
    *self_ = nullptr;
    write_at_stop_.store(pending_.load(std::memory_order_acquire), std::memory_order_release);
    run_.store(false, std::memory_order_release);
    wake_thread();
    join_thread();
}

void SerialLink::set_port_name(std::string_view name) {
    // Kept whole: a device path (a /dev/serial/by-id link, say) cut short would open nothing,
    // or the wrong device.
    port_name_ = std::string(name);
}

bool SerialLink::send_command(std::string_view text) { return stage_text(text, true); }

bool SerialLink::send_raw(std::string_view text) { return stage_text(text, false); }

bool SerialLink::stage_text(std::string_view text, bool line_end) {
    if (!port_open()) return false;
    // Built in place and wiped when replaced: a text may be the boot loader's access sequence.
    if (staged_text_)
        WipeString(*staged_text_);
    else
        staged_text_.emplace();
    staged_text_->reserve(kMaxRawLength + 1);
    staged_text_->assign(text.substr(0, line_end ? kMaxCommandLength : kMaxRawLength));
    if (line_end) staged_text_->append("\r\n");
    stage();
    return true;
}

bool SerialLink::send_frame(std::span<const std::uint8_t> frame, ReplyFilter filter) {
    if (!port_open() || frame.size() > kBinaryTransmitCapacity) return false;
    staged_binary_.emplace(frame.begin(), frame.end());
    // The filter and the mode belong to the request and change with it; the frame itself is
    // handed over with the pending flag.
    filter_.store(pack(filter), std::memory_order_release);
    rx_mode_.store(kRxUbx, std::memory_order_release);
    stage();
    return true;
}

void SerialLink::stage() {
    if (!release_queued_) staged_since_us_ = steady_us();
    if (!after_handler_) {
        release_staged();
        return;
    }
    if (release_queued_) return;  // a later send of the same handler replaces this one
    release_queued_ = true;
    after_handler_([self = std::weak_ptr<SerialLink*>(self_)] {
        if (auto alive = self.lock(); alive && *alive) (*alive)->release_staged();
    });
}

void SerialLink::release_staged() {
    release_queued_ = false;
    if (!staged_text_ && !staged_binary_) return;
    {
        std::lock_guard lock(tx_mutex_);
        if (staged_text_) {
            WipeString(text_tx_);
            text_tx_.assign(*staged_text_);
            WipeString(*staged_text_);
        }
        if (staged_binary_) binary_tx_ = std::move(*staged_binary_);
        staged_text_.reset();
        staged_binary_.reset();
        // A send that replaces one still waiting keeps the first one's place in time, so that
        // repeated sends cannot hold a transmission back beyond the longest hold.
        if (!pending_.load(std::memory_order_acquire))
            pending_since_us_.store(staged_since_us_, std::memory_order_release);
        pending_.store(true, std::memory_order_release);
    }
    wake_thread();
}

bool SerialLink::open_link() {
    int code = 0;
    std::string why;
    std::string reason;
    std::vector<std::string> notes;
    if (!finished_.load(std::memory_order_acquire) || port_open()) {
        // The previous link thread still holds the device: it is in use.
        code = 1;
    } else {
        join_thread();
        auto port = make_port_();
        code = port ? port->open(port_name_) : 1;
        if (code != 0 && port) {
            why = port->open_failure();
            reason = port->open_reason();
        }
        if (code == 0) {
            notes = port->open_notes();
            silence_ = std::max(timing_.silence_before_send, port->delivery_gap());
            std::lock_guard lock(port_mutex_);
            port_ = std::move(port);
        }
    }
    if (code != 0) {
        // The box holds the whole port name, then what the port knows of the cause, and on a
        // line of its own why the system refused the device.
        std::string text =
            "Error " + std::to_string(code) + " open " + operator_port_name(port_name_);
        if (!why.empty()) text += ": " + why;
        if (!reason.empty()) text += "\n" + reason;
        if (error_box_) error_box_(text, "RS232");
        return false;
    }
    if (open_note_)
        for (const std::string& note : notes) open_note_(port_name_, note);
    thread_port_name_ = port_name_;
    if (staged_text_) WipeString(*staged_text_);
    staged_text_.reset();
    staged_binary_.reset();
    pending_.store(false, std::memory_order_release);
    write_at_stop_.store(false, std::memory_order_release);
    open_.store(true, std::memory_order_release);
    run_.store(true, std::memory_order_release);
    finished_.store(false, std::memory_order_release);
    thread_ = std::thread([this] { thread_main(); });
    return true;
}

bool SerialLink::close_link() {
    if (!port_open() || !run_.load(std::memory_order_acquire)) return false;
    write_at_stop_.store(pending_.load(std::memory_order_acquire), std::memory_order_release);
    run_.store(false, std::memory_order_release);
    // The thread leaves its wait at once and closes the device itself, so the descriptor is
    // never closed while the thread may still use it.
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
    pause_cv_.wait_for(lock, timing_.failure_pause, [this] { return woken_; });
    woken_ = false;
}

void SerialLink::join_thread() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void SerialLink::post(Addressee to, LinkEvent event) {
    if (to != kNobody && events_) events_(to, std::move(event));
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
    // A failed or short write is not repeated. A device that has gone is noticed through the
    // next wait; a send the port took only part of is announced to its sender, which would
    // otherwise learn of it only through a time-out, if at all.
    if (!bytes.empty()) {
        WriteOutcome w = port_->write(bytes);
        if (w.count < bytes.size() && w.status != PortStatus::kGone) {
            last_cut_.store(static_cast<std::uint64_t>(w.count) << 32 | bytes.size(),
                            std::memory_order_release);
            sends_cut_.fetch_add(1, std::memory_order_acq_rel);
            post(active_dialog(),
                 LinkEvent{LinkEventKind::kSendCut, static_cast<std::uint32_t>(w.count),
                           static_cast<std::uint32_t>(bytes.size()), thread_port_name_});
        }
    }
    WipeBytes(bytes);
    writes_.fetch_add(1, std::memory_order_relaxed);
}

SendCut SerialLink::last_send_cut() const {
    std::uint64_t v = last_cut_.load(std::memory_order_acquire);
    return SendCut{static_cast<std::size_t>(v >> 32), static_cast<std::size_t>(v & 0xFFFFFFFF)};
}

std::int64_t SerialLink::write_due(std::int64_t last_byte_us, bool answer_complete) const {
    if (answer_complete) return 0;
    return std::min(
        last_byte_us + silence_.count(),
        pending_since_us_.load(std::memory_order_acquire) + timing_.longest_hold.count());
}

void SerialLink::thread_main() {
    TextFramer text;
    UbxRecogniser ubx;
    post(main_panel(), LinkEvent{LinkEventKind::kStarted, 0, 0, {}});

    // The line counts as silent since before the open.
    std::int64_t last_byte_us = steady_us() - silence_.count();
    bool answer_complete = false;
    bool gone = false;
    std::array<std::uint8_t, kReadChunk> buffer{};
    while (run_.load(std::memory_order_acquire)) {
        // With nothing to send there is no time-out: the thread sleeps until a byte arrives,
        // it is woken, or the device fails.
        std::optional<std::chrono::microseconds> timeout;
        if (pending_.load(std::memory_order_acquire)) {
            std::int64_t wait = write_due(last_byte_us, answer_complete) - steady_us();
            if (wait <= 0) {
                transmit();
                continue;
            }
            timeout = std::chrono::microseconds(wait);
        }
        WaitResult r = port_->wait(timeout);
        PortStatus status = PortStatus::kOk;
        if (r == WaitResult::kReadable) {
            // The receive mode a dialog sets applies to the bytes read after it: what is read
            // together was on the line before anyone could act on a part of it. Looked at byte
            // by byte, the tail of one read could go another way than its head once a dialog
            // switches on a reply that the head completes (the acknowledgement that follows a
            // polled setting would reach the text lines, as the switch back to the clock sets
            // text mode, and stand before the clock's answer).
            const int mode = rx_mode();
            ReadOutcome got = port_->read_available(buffer);
            if (got.count > 0) last_byte_us = steady_us();
            for (std::size_t i = 0; i < got.count; ++i) {
                ByteEffect effect = receive(buffer[i], mode, text, ubx);
                if (effect != ByteEffect::kKeeps)
                    answer_complete = effect == ByteEffect::kCompletes;
            }
            status = got.status;
        } else if (r == WaitResult::kGone) {
            status = PortStatus::kGone;
        } else if (r == WaitResult::kTransient) {
            status = PortStatus::kTransient;
        }
        if (status == PortStatus::kGone) {
            gone = true;
            break;
        }
        // A passing failure changes nothing, but the port is not asked again at once.
        if (status == PortStatus::kTransient) pause_after_failure();
    }
    // A transmission handed over before the stop still goes out, however the line behaves:
    // the receiver dialog closes two ticks after it hands over the switch back out of
    // pass-through, and a line that holds that send up to the longest hold must not lose it
    // to a close that comes first.
    if (!gone && write_at_stop_.load(std::memory_order_acquire) &&
        pending_.load(std::memory_order_acquire))
        transmit();
    {
        std::lock_guard lock(port_mutex_);
        port_->close();
        port_.reset();
    }
    if (gone) {
        // As Close Port would: the run flag drops, and the port counts as open until the
        // main panel has handled link stopped.
        run_.store(false, std::memory_order_release);
        post(main_panel(),
             LinkEvent{LinkEventKind::kPortLost, 0, 0, operator_port_name(thread_port_name_)});
    }
    finished_.store(true, std::memory_order_release);
    post(main_panel(), LinkEvent{LinkEventKind::kStopped, 0, 0, {}});
}

SerialLink::ByteEffect SerialLink::receive(std::uint8_t b, int mode, TextFramer& text,
                                           UbxRecogniser& ubx) {
    if (mode == kRxUbx) {
        auto ev = ubx.feed(b, unpack(filter_.load(std::memory_order_acquire)));
        if (!ev) return ByteEffect::kContinues;
        LinkEvent e{ev->matched ? LinkEventKind::kReplyFrame : LinkEventKind::kOtherFrame,
                    ev->cls,
                    ev->id,
                    {}};
        if (ev->matched) e.data.assign(reinterpret_cast<const char*>(ev->data), ev->length);
        post(active_dialog(), std::move(e));
        return ByteEffect::kCompletes;
    }
    if (mode != kRxText) return ByteEffect::kContinues;
    // The LF of a CR LF line end adds nothing to an answer that its CR completed.
    ByteEffect effect = b == '\n' ? ByteEffect::kKeeps : ByteEffect::kContinues;
    TextEvents evs = text.feed(b, prompt_switch());
    // Both addressees as the line ends: the main panel may take the line and a dialog open
    // and register before the second post, and that dialog must not take a line that
    // answered the panel (the identification's last answer as the update's "ID" answer).
    const Addressee panel = main_panel();
    const Addressee active = active_dialog();
    for (std::size_t i = 0; i < evs.count; ++i) {
        const TextEvent& ev = evs.events[i];
        LinkEventKind kind =
            ev.kind == TextEvent::kPrompt ? LinkEventKind::kPrompt : LinkEventKind::kLine;
        post(panel, LinkEvent{kind, 0, 0, ev.line});
        // A line cut at the length limit goes to the main panel alone, and is no answer's end.
        if (ev.kind != TextEvent::kCutLine) {
            post(active, LinkEvent{kind, 0, 0, ev.line});
            effect = ByteEffect::kCompletes;
        } else if (effect == ByteEffect::kKeeps) {
            effect = ByteEffect::kContinues;
        }
    }
    return effect;
}

}  // namespace comm
