// A link that records what the dialogs hand to it and lets a test deliver what the clock
// would send, through the same host queue the real link thread posts to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "link/link_api.h"
#include "ui/headless/headless_host.h"

namespace testing_support {

struct Sent {
    enum Kind { kCommand, kRaw, kFrame } kind;
    std::string bytes;  // command: without CR LF; frame: the frame bytes
    comm::ReplyFilter filter{};
    int prompt_switch = 0;  // the prompt switch when the send was made

    bool operator==(const Sent&) const = default;
};

class FakeLink final : public comm::LinkApi {
public:
    explicit FakeLink(ui::headless::HeadlessHost& host) : host_(host) {}

    // ---- LinkApi ----
    bool send_command(std::string_view text) override;
    bool send_raw(std::string_view text) override;
    bool send_frame(std::span<const std::uint8_t> frame, comm::ReplyFilter filter) override;
    int rx_mode() const override { return rx_mode_; }
    void set_rx_mode(int mode) override { rx_mode_ = mode; }
    int prompt_switch() const override { return prompt_; }
    void set_prompt_switch(int v) override { prompt_ = v; }
    ui::WindowId active_dialog() const override { return active_; }
    void set_active_dialog(ui::WindowId d) override { active_ = d; }
    ui::WindowId main_panel() const override { return panel_; }
    void set_main_panel(ui::WindowId p) override { panel_ = p; }
    bool port_open() const override { return open_; }
    std::string port_name() const override { return port_name_; }
    void set_port_name(std::string_view name) override { port_name_ = std::string(name); }
    bool open_link() override;
    bool close_link() override;
    void mark_closed() override { open_ = false; }
    bool send_pending() const override;

    // ---- What was sent ----
    const std::vector<Sent>& sent() const { return sent_; }
    // The texts of the command and raw sends, in order (commands without CR LF).
    std::vector<std::string> sent_texts() const;
    std::string last_text() const;
    void clear_sent() { sent_.clear(); }

    // ---- What the clock sends (posted, then the host queue is pumped) ----
    // A text line: to the main panel, then the active dialog, as the link thread does.
    void deliver_line(const std::string& line);
    // A prompt "*" while the prompt switch is on (ignored otherwise, as the framer does).
    void deliver_prompt();
    // A UBX frame: 1029 with its payload and checksum bytes when it matches the last reply
    // filter, 1030 otherwise.
    void deliver_frame(std::uint8_t cls, std::uint8_t id, const std::string& payload_and_checksum);
    // Link started / link stopped as the link thread posts them (to the main panel), or
    // straight to the active dialog when there is no main panel.
    void deliver_started();
    void deliver_stopped();
    // The device has gone: port lost (with the port name) and then link stopped, to the main
    // panel, as the link thread posts them after closing the port itself.
    void deliver_port_lost();

    // ---- Behaviour ----
    void set_port_open(bool open) { open_ = open; }
    // What send_pending() says: a send not yet written by the link thread.
    void set_send_pending(bool pending) { send_pending_ = pending; }
    // send_pending() says true to the next `looks` questions only, then false: the link
    // thread writes the send between two looks of whoever asks, and says nothing when done.
    void set_send_pending_for_looks(int looks) { pending_looks_ = looks; }
    void fail_next_open(int code) { open_failure_ = code; }
    int open_calls() const { return open_calls_; }
    int close_calls() const { return close_calls_; }
    bool stopping() const { return stopping_; }

private:
    void post_text(unsigned id, const std::string& line);

    ui::headless::HeadlessHost& host_;
    std::vector<Sent> sent_;
    int rx_mode_ = comm::kRxText;
    int prompt_ = 0;
    ui::WindowId active_ = ui::kNoWindow;
    ui::WindowId panel_ = ui::kNoWindow;
    bool open_ = true;
    bool stopping_ = false;
    bool send_pending_ = false;
    mutable int pending_looks_ = 0;
    std::string port_name_ = "COM1";
    comm::ReplyFilter filter_{};
    int open_failure_ = 0;
    int open_calls_ = 0;
    int close_calls_ = 0;
};

}  // namespace testing_support
