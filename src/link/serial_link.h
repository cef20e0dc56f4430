// The link: the serial port, the link thread that owns every read and write on it, and the
// shared state through which the GUI thread hands over what to send and learns what arrived.
// Notifications go out through a poster that the host provides; the link never touches a
// window.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/link_api.h"
#include "link/serial_port.h"
#include "link/text_framer.h"
#include "link/ubx_recogniser.h"

namespace comm {

// The pace of the link thread. The defaults fit 9600 baud; tests widen them to make timing
// cases robust on a loaded machine.
struct LinkTiming {
    // The silence after the last received byte before a pending transmission is written: two
    // character times at 9600 baud (10 bits a byte).
    std::chrono::microseconds idle_gap{2084};
    // The quiet after the latest send before it is written. A GUI handler makes its sends
    // within microseconds of each other, so two sends in one handler put only the second on
    // the line, as one pending transmission that the second replaces.
    std::chrono::microseconds send_settle{1000};
    // The read time-out of an idle line, and the wait after a failed read.
    std::chrono::microseconds read_timeout{20000};
};

class SerialLink final : public LinkApi {
public:
    using Poster = std::function<void(ui::WindowId, ui::Message)>;  // must be thread-safe
    // Shows the open failure; called on the GUI thread with the box's text and caption.
    using ErrorBox = std::function<void(const std::string& text, const std::string& caption)>;

    SerialLink(Poster poster, ErrorBox error_box,
               std::function<std::unique_ptr<SerialPort>()> make_port, LinkTiming timing = {});
    ~SerialLink() override;

    bool send_command(std::string_view text) override;
    bool send_raw(std::string_view text) override;
    bool send_frame(std::span<const std::uint8_t> frame, ReplyFilter filter) override;
    int rx_mode() const override { return rx_mode_.load(std::memory_order_acquire); }
    void set_rx_mode(int mode) override { rx_mode_.store(mode, std::memory_order_release); }
    int prompt_switch() const override { return prompt_.load(std::memory_order_acquire); }
    void set_prompt_switch(int v) override { prompt_.store(v, std::memory_order_release); }
    ui::WindowId active_dialog() const override { return active_.load(std::memory_order_acquire); }
    void set_active_dialog(ui::WindowId d) override { active_.store(d, std::memory_order_release); }
    ui::WindowId main_panel() const override { return panel_.load(std::memory_order_acquire); }
    void set_main_panel(ui::WindowId p) override { panel_.store(p, std::memory_order_release); }
    bool send_pending() const override { return pending_.load(std::memory_order_acquire); }
    bool port_open() const override { return open_.load(std::memory_order_acquire); }
    std::string port_name() const override { return port_name_; }
    void set_port_name(std::string_view name) override;
    bool open_link() override;
    bool close_link() override;
    void mark_closed() override;

    // For tests and benchmarks: the link thread has ended (it has posted link stopped).
    bool thread_finished() const { return finished_.load(std::memory_order_acquire); }

private:
    void thread_main();
    void receive(std::uint8_t byte, TextFramer& text, UbxRecogniser& ubx);
    std::chrono::microseconds wait_before_write(std::int64_t last_byte_us) const;
    void transmit();
    void post(ui::WindowId to, ui::Message message);
    void wake_thread();
    void pause_after_failure();
    void join_thread();
    bool hand_over(std::string_view text, bool line_end);

    LinkTiming timing_;
    Poster poster_;
    ErrorBox error_box_;
    std::function<std::unique_ptr<SerialPort>()> make_port_;
    std::string port_name_ = "COM1";  // GUI thread only

    std::unique_ptr<SerialPort> port_;  // owned by the link thread while it runs
    std::mutex port_mutex_;             // guards wake() against the thread closing the port
    std::thread thread_;
    std::mutex pause_mutex_;  // with pause_cv_: the pause after a failure ends on a wake-up
    std::condition_variable pause_cv_;
    bool woken_ = false;

    std::atomic<bool> open_{false};  // the port counts as open (until mark_closed)
    std::atomic<bool> run_{false};
    std::atomic<bool> finished_{true};
    std::atomic<bool> pending_{false};
    std::atomic<int> rx_mode_{kRxText};
    std::atomic<int> prompt_{0};
    std::atomic<ui::WindowId> active_{ui::kNoWindow};
    std::atomic<ui::WindowId> panel_{ui::kNoWindow};

    // Transmit buffers and the reply filter: filled by the GUI thread, copied by the link
    // thread, both under tx_mutex_.
    std::mutex tx_mutex_;
    std::string text_tx_;
    std::vector<std::uint8_t> binary_tx_;
    std::atomic<std::uint32_t> filter_{0};
    std::atomic<std::int64_t> last_send_us_{0};  // steady clock, microseconds
};

}  // namespace comm
