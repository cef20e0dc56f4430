// The link: the serial port, the link thread that owns every read and write on it, and the
// shared state through which the GUI thread hands over what to send and learns what arrived.
// Its events go out through a sink that the host provides; the link never touches a window.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "link/link_api.h"
#include "link/serial_port.h"
#include "link/text_framer.h"
#include "link/ubx_recogniser.h"

namespace comm {

// When a pending transmission goes out. It goes out at once when the last byte received
// completed an answer (a line's CR, a prompt while the prompt switch is on, the last byte of a
// UBX frame in receive mode 3) and nothing has arrived since; otherwise after a silence of
// kSilenceBeforeSend; and in any case no later than kLongestHold after the send.
//
// The read time-out of the port: a pause this long means the clock has finished talking. USB
// serial adapters hand received bytes over in bursts, typically every 16 ms (their latency
// timer), so a shorter silence can fall between two bursts of one answer.
inline constexpr std::chrono::microseconds kSilenceBeforeSend{20000};
// However the line behaves, a send waits no longer than one 250 ms tick of the update and
// receiver dialogs: a receiver that streams frames without a gap can never keep the run from
// switching the clock back out of pass-through.
inline constexpr std::chrono::microseconds kLongestHold{250000};
// After a failed wait or read, the pause before the port is asked again, so that a port that
// fails at once on every call does not make the thread spin. A wake-up ends the pause early.
inline constexpr std::chrono::microseconds kFailurePause{20000};

// The pace of the link thread; tests widen the figures to make timing cases robust on a
// loaded machine.
struct LinkTiming {
    std::chrono::microseconds silence_before_send = kSilenceBeforeSend;
    std::chrono::microseconds longest_hold = kLongestHold;
    std::chrono::microseconds failure_pause = kFailurePause;
};

class SerialLink final : public LinkApi {
public:
    // Shows the open failure; called on the GUI thread with the box's text and caption.
    using ErrorBox = std::function<void(const std::string& text, const std::string& caption)>;
    // Runs a task on the GUI thread after the handler that is running now has returned.
    using AfterHandler = std::function<void(std::function<void()>)>;
    // Told, on the GUI thread, what an open that succeeded has to say (a terminal server that
    // did not confirm a setting), with the port's name.
    using OpenNote = std::function<void(const std::string& port_name, const std::string& note)>;

    SerialLink(EventSink events, ErrorBox error_box,
               std::function<std::unique_ptr<SerialPort>()> make_port, LinkTiming timing = {});
    ~SerialLink() override;

    // With this set, what a GUI handler sends is handed to the link thread only when the
    // handler has returned, so two sends in one handler put only the second on the line
    // however quickly the line is ready. Without it every send is handed over at once.
    void set_after_handler(AfterHandler after_handler) {
        after_handler_ = std::move(after_handler);
    }

    void set_open_note(OpenNote open_note) { open_note_ = std::move(open_note); }

    bool send_command(std::string_view text) override;
    bool send_raw(std::string_view text) override;
    bool send_frame(std::span<const std::uint8_t> frame, ReplyFilter filter) override;
    int rx_mode() const override { return rx_mode_.load(std::memory_order_acquire); }
    void set_rx_mode(int mode) override { rx_mode_.store(mode, std::memory_order_release); }
    int prompt_switch() const override { return prompt_.load(std::memory_order_acquire); }
    void set_prompt_switch(int v) override { prompt_.store(v, std::memory_order_release); }
    Addressee active_dialog() const override { return active_.load(std::memory_order_acquire); }
    void set_active_dialog(Addressee d) override { active_.store(d, std::memory_order_release); }
    Addressee main_panel() const override { return panel_.load(std::memory_order_acquire); }
    void set_main_panel(Addressee p) override { panel_.store(p, std::memory_order_release); }
    // GUI thread: also true for a send of the running handler not yet handed over.
    bool send_pending() const override {
        return staged_text_ || staged_binary_ || pending_.load(std::memory_order_acquire);
    }
    unsigned sends_cut() const override { return sends_cut_.load(std::memory_order_acquire); }
    SendCut last_send_cut() const override;
    bool port_open() const override { return open_.load(std::memory_order_acquire); }
    std::string port_name() const override { return port_name_; }
    void set_port_name(std::string_view name) override;
    bool open_link() override;
    bool close_link() override;
    void mark_closed() override;

    // For tests and benchmarks: the link thread has ended (it has posted link stopped).
    bool thread_finished() const { return finished_.load(std::memory_order_acquire); }
    // For tests and benchmarks: transmissions written so far.
    unsigned long long writes() const { return writes_.load(std::memory_order_relaxed); }

private:
    // What one received byte did to the answer being received.
    enum class ByteEffect {
        kCompletes,  // it ended a line, a prompt or a frame
        kKeeps,      // it changed nothing (the LF after a CR)
        kContinues,  // it is part of something not yet complete
    };

    void thread_main();
    // `mode` is the receive mode as the bytes were read (see thread_main).
    ByteEffect receive(std::uint8_t byte, int mode, TextFramer& text, UbxRecogniser& ubx);
    std::int64_t write_due(std::int64_t last_byte_us, bool answer_complete) const;
    void transmit();
    void post(Addressee to, LinkEvent event);
    void wake_thread();
    void pause_after_failure();
    void join_thread();
    bool stage_text(std::string_view text, bool line_end);
    void stage();
    void release_staged();

    LinkTiming timing_;
    EventSink events_;
    ErrorBox error_box_;
    std::function<std::unique_ptr<SerialPort>()> make_port_;
    AfterHandler after_handler_;
    OpenNote open_note_;
    std::string port_name_ = "COM1";  // written by the GUI thread while no link thread runs
    std::string thread_port_name_;    // the name the running thread opened, for port lost

    std::unique_ptr<SerialPort> port_;  // owned by the link thread while it runs
    // The silence that ends an answer on this port: the read time-out, or longer where the
    // port delivers in segments. Set before the thread starts.
    std::chrono::microseconds silence_{kSilenceBeforeSend};
    std::mutex port_mutex_;  // guards wake() against the thread closing the port
    std::thread thread_;
    std::mutex pause_mutex_;  // with pause_cv_: the pause after a failure ends on a wake-up
    std::condition_variable pause_cv_;
    bool woken_ = false;

    std::atomic<bool> open_{false};  // the port counts as open (until mark_closed)
    std::atomic<bool> run_{false};
    std::atomic<bool> finished_{true};
    std::atomic<bool> pending_{false};
    // Whether a transmission was pending when the link was told to stop: it is written before
    // the port closes. What is sent after the stop is never written.
    std::atomic<bool> write_at_stop_{false};
    std::atomic<std::int64_t> pending_since_us_{0};  // steady clock, when the send was made
    std::atomic<int> rx_mode_{kRxText};
    std::atomic<int> prompt_{0};
    std::atomic<Addressee> active_{kNobody};
    std::atomic<Addressee> panel_{kNobody};
    std::atomic<unsigned long long> writes_{0};
    // The last send cut short, written and total packed (written << 32 | total), published
    // before the count.
    std::atomic<std::uint64_t> last_cut_{0};
    std::atomic<unsigned> sends_cut_{0};

    // Sends of the running GUI handler, not yet handed to the link thread (GUI thread only).
    std::optional<std::string> staged_text_;
    std::optional<std::vector<std::uint8_t>> staged_binary_;
    bool release_queued_ = false;
    std::int64_t staged_since_us_ = 0;
    // Lets a release task that outlives the link do nothing.
    std::shared_ptr<SerialLink*> self_ = std::make_shared<SerialLink*>(this);

    // Transmit buffers and the reply filter: filled by the GUI thread, copied by the link
    // thread, both under tx_mutex_.
    std::mutex tx_mutex_;
    std::string text_tx_;
    std::vector<std::uint8_t> binary_tx_;
    std::atomic<std::uint32_t> filter_{0};
};

}  // namespace comm
