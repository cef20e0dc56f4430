// The fixture of the receiver engine's conversation tests: the engine over a run and a script
// walk of the test's own, its reactions taken as the dialog takes them (the sends handed to a
// recording link, the steps it posts handed back right after the event that posted them, the
// fields and the groups of controls kept as the dialog would show them, the 250 ms timer on a
// virtual clock), the operator's boxes and buttons, and the receiver's replies through the
// reply filter as the link thread applies it. No dialog and no host: the conversation only.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "gnss/receiver_controls.h"
#include "gnss/receiver_engine.h"
#include "gnss/receiver_link.h"
#include "gnss/script_walker.h"
#include "link/link_api.h"
#include "support/fake_link.h"
#include "support/receiver_replies.h"

namespace testing_support {

// What the engine hands the link, recorded; nothing goes out while the port is closed.
class RecordingLink final : public comm::LinkApi {
public:
    bool send_command(std::string_view text) override { return take(Sent::kCommand, text); }
    bool send_raw(std::string_view text) override { return take(Sent::kRaw, text); }
    bool send_frame(std::span<const std::uint8_t> frame, comm::ReplyFilter filter) override {
        if (!open_ || frame.size() > comm::kBinaryTransmitCapacity) return false;
        filter_ = filter;
        rx_mode_ = comm::kRxUbx;
        sent_.push_back({Sent::kFrame, std::string(frame.begin(), frame.end()), filter, 0});
        return true;
    }
    int rx_mode() const override { return rx_mode_; }
    void set_rx_mode(int mode) override { rx_mode_ = mode; }
    int prompt_switch() const override { return 0; }
    void set_prompt_switch(int) override {}
    comm::Addressee active_dialog() const override { return {}; }
    void set_active_dialog(comm::Addressee) override {}
    comm::Addressee main_panel() const override { return {}; }
    void set_main_panel(comm::Addressee) override {}
    bool port_open() const override { return open_; }
    std::string port_name() const override { return "COM1"; }
    void set_port_name(std::string_view) override {}
    bool open_link() override { return open_ = true; }
    bool close_link() override { return !(open_ = false); }
    void mark_closed() override { open_ = false; }

    const std::vector<Sent>& sent() const { return sent_; }
    std::string last_text() const {
        for (auto it = sent_.rbegin(); it != sent_.rend(); ++it)
            if (it->kind != Sent::kFrame) return it->bytes;
        return {};
    }
    void set_port_open(bool open) { open_ = open; }
    // Whether a frame of `cls` and `id` passes the reply filter last set.
    bool passes(std::uint8_t cls, std::uint8_t id) const {
        return (cls == filter_.cls && (id == filter_.id_a || id == filter_.id_b)) ||
               (filter_.acknowledgements && cls == comm::kUbxClassAck);
    }

private:
    bool take(Sent::Kind kind, std::string_view text) {
        if (!open_) return false;
        sent_.push_back({kind, std::string(text), {}, 0});
        return true;
    }
    std::vector<Sent> sent_;
    int rx_mode_ = comm::kRxText;
    bool open_ = true;
    comm::ReplyFilter filter_{};
};

// The boxes, buttons and fields of the run as the dialog would show them: the template's
// states first (Stop GNSS, Start GNSS, Save in flash and Back to Pelta disabled), then each
// field the engine writes and each group of controls it enables or disables.
class RunControls {
public:
    bool enabled(int control) const {
        auto it = enabled_.find(control);
        return it == enabled_.end() ? true : it->second;
    }
    bool checked(int control) const {
        auto it = checked_.find(control);
        return it != checked_.end() && it->second;
    }
    void set_checked(int control, bool on) { checked_[control] = on; }
    void set_enabled(int control, bool on) { enabled_[control] = on; }
    std::string text(int control) const {
        auto it = texts_.find(control);
        return it == texts_.end() ? std::string() : it->second;
    }
    void set_text(int control, std::string text) { texts_[control] = std::move(text); }
    bool timer_running(int) const { return timer_; }
    void set_timer(bool on) { timer_ = on; }
    void reset() {
        enabled_ = {{gnss::kRcvStopGnss, false},
                    {gnss::kRcvStartGnss, false},
                    {gnss::kRcvSaveInFlash, false},
                    {gnss::kRcvBackToClock, false}};
        checked_.clear();
        texts_.clear();
        timer_ = false;
    }

private:
    std::map<int, bool> enabled_, checked_;
    std::map<int, std::string> texts_;
    bool timer_ = false;
};

class ReceiverEngineTest : public ::testing::Test {
protected:
    // A fresh run and walk, as when the program starts.
    void reset() {
        run_ = gnss::ReceiverRun{};
        walk_ = gnss::ScriptWalk{};
    }

    // A fresh engine, as the dialog makes one when it opens, with the boxes as the dialog
    // ticks them; the start it posts runs.
    void open_run() {
        engine_ = std::make_unique<gnss::ReceiverEngine>(run_, walk_);
        controls_.reset();
        controls_.set_checked(gnss::kRcvScript1, true);
        controls_.set_checked(gnss::kRcvStopOnError, true);
        controls_.set_checked(gnss::kRcvSaveInFlash, true);
        controls_.set_checked(gnss::kRcvBackToClock, true);
        controls_.set_timer(true);
        open_ = true;
        next_tick_ = now_ + gnss::RCV_TICK_MS;
        take(engine_->open());
    }
    // Ctrl held at the start: the service controls are enabled.
    void open_with_ctrl() {
        ctrl_ = true;
        open_run();
        ctrl_ = false;
    }
    bool is_open() const { return open_; }

    const gnss::ReceiverRun& run() const { return run_; }
    gnss::ScriptWalk& script_walk() { return walk_; }
    int state() const { return run_.rcv_state; }
    const gnss::ReceiverEngine& engine() const { return *engine_; }
    const RunControls& dlg() const { return controls_; }
    std::string text(int control) const { return controls_.text(control); }

    // ---- The operator and the time ----

    // A button pressed: a check box or radio button changes as it does in the dialog (an
    // automatic box toggles, a radio button ticks and unticks its group, ASCII flips the
    // receive mode); any other control is the engine's command. Nothing happens to a
    // control that is disabled.
    void click(int control) {
        if (!controls_.enabled(control)) return;
        switch (control) {
            case gnss::kRcvStopOnWarning:
            case gnss::kRcvStopOnError:
            case gnss::kRcvSaveInFlash:
            case gnss::kRcvBackToClock:
                controls_.set_checked(control, !controls_.checked(control));
                return;
            case gnss::kRcvAscii:
                take(engine_->toggle_receive_mode(link.rx_mode()));
                return;
            default:
                break;
        }
        for (int c : gnss::kRcvScriptButtons) {
            if (c != control) continue;
            for (int other : gnss::kRcvScriptButtons) controls_.set_checked(other, other == c);
            return;
        }
        post(control);
    }
    // A command posted to the run (a step button, hidden or not).
    void post(int command) { take(engine_->command(command, boxes())); }
    void set_ctrl(bool down) { ctrl_ = down; }
    // A box or radio button set as a service setting would set it, without a click.
    void set_checked(int control, bool on) { controls_.set_checked(control, on); }

    // The virtual clock: the timer fires every 250 ms from the opening until the run closes.
    void advance(unsigned long long ms) {
        const unsigned long long until = now_ + ms;
        while (open_ && next_tick_ <= until) {
            now_ = next_tick_;
            next_tick_ += gnss::RCV_TICK_MS;
            take(engine_->tick());
        }
        now_ = until;
    }
    void tick(int count = 1) {
        for (int i = 0; i < count; ++i) advance(gnss::RCV_TICK_MS);
    }
    unsigned long long now_ms() const { return now_; }

    // ---- The clock and the receiver ----

    void line(const std::string& text) { take(engine_->line(text)); }
    // A UBX frame through the reply filter: the reply handling, or the other frame's field.
    void deliver_frame(std::uint8_t cls, std::uint8_t id, const std::string& payload) {
        if (link.passes(cls, id))
            take(engine_->reply_frame(cls, id, payload));
        else
            take(engine_->other_frame(cls, id));
    }
    void version_reply(const std::string& payload) {
        deliver_frame(0x0A, 0x04, WithChecksum(payload));
    }
    void datum_reply(const std::string& payload) {
        deliver_frame(0x06, 0x06, WithChecksum(payload));
    }
    void datum(unsigned number) {
        std::string p(52, '\0');
        p[0] = static_cast<char>(number & 0xFF);
        p[1] = static_cast<char>(number >> 8);
        datum_reply(p);
    }
    // ACK-ACK (ok) or ACK-NAK for the message of class `cls` and id `id`.
    void ack_for(std::uint8_t cls, std::uint8_t id, bool ok = true) {
        deliver_frame(0x05, ok ? 0x01 : 0x00,
                      WithChecksum(std::string{static_cast<char>(cls), static_cast<char>(id)}));
    }
    // Acknowledges the frame sent last.
    void ack(bool ok = true) {
        const std::string& f = last_frame();
        ack_for(static_cast<std::uint8_t>(f[2]), static_cast<std::uint8_t>(f[3]), ok);
    }
    void nak() { ack(false); }

    // ---- What went out ----

    // Everything sent since the last call. Commands end in CR LF as on the wire; frames are
    // their bytes.
    std::vector<Sent> sent() {
        std::vector<Sent> out(link.sent().begin() + static_cast<long>(seen_), link.sent().end());
        seen_ = link.sent().size();
        return out;
    }
    std::vector<std::string> sent_wire() {
        std::vector<std::string> out;
        for (const Sent& s : sent())
            out.push_back(s.kind == Sent::kCommand ? s.bytes + "\r\n" : s.bytes);
        return out;
    }
    std::vector<std::string> none() { return {}; }
    std::string last_frame() const {
        for (auto it = link.sent().rbegin(); it != link.sent().rend(); ++it)
            if (it->kind == Sent::kFrame) return it->bytes;
        return {};
    }

    std::vector<std::string> history() const { return {run_.history.begin(), run_.history.end()}; }
    std::string bottom() const { return run_.history.back(); }

    bool run_buttons_enabled() const {
        return dlg().enabled(gnss::kRcvContinue) && dlg().enabled(gnss::kRcvStep) &&
               dlg().enabled(gnss::kRcvRepeat);
    }
    bool run_buttons_disabled() const {
        return !dlg().enabled(gnss::kRcvContinue) && !dlg().enabled(gnss::kRcvStep) &&
               !dlg().enabled(gnss::kRcvRepeat);
    }

    // ---- Drivers ----

    // Opened, "@@@@" and "@@@@GPS" sent, MON-VER poll out (state 1070).
    void to_version_poll() {
        open_run();
        tick(4);
        sent();
    }
    // The version check passed; the run waits for the operator.
    void to_version_checked() {
        to_version_poll();
        version_reply(Lea010Record());
        sent();
    }
    // CONTINUE pressed and the datum passed: CFG-ANT is out, the run automatic.
    void to_first_message() {
        to_version_checked();
        click(gnss::kRcvContinue);
        datum(0);
        sent();
    }

    RecordingLink link;

private:
    gnss::RcvBoxes boxes() const {
        gnss::RcvBoxes b;
        b.selector = 1;
        int selector = 1;
        for (int c : gnss::kRcvScriptButtons) {
            if (controls_.checked(c)) {
                b.selector = selector;
                break;
            }
            ++selector;
        }
        b.stop_on_warning = controls_.checked(gnss::kRcvStopOnWarning);
        b.stop_on_error = controls_.checked(gnss::kRcvStopOnError);
        b.save_in_flash = controls_.checked(gnss::kRcvSaveInFlash);
        b.back_to_clock = controls_.checked(gnss::kRcvBackToClock);
        b.ctrl_down = ctrl_;
        return b;
    }

    // A reaction as the dialog applies it, then each step it posted, in order.
    void take(gnss::RcvReaction r) {
        std::deque<int> posted;
        for (;;) {
            if (gnss::PerformOnLink(*engine_, r, link))
                controls_.set_checked(gnss::kRcvAscii, link.rx_mode() == comm::kRxText);
            for (const gnss::RcvShow& s : r.shows)
                controls_.set_text(gnss::ControlOf(s.field), s.text);
            for (gnss::RcvControls group : r.controls)
                for (const auto& [control, on] : gnss::ControlChanges(group))
                    controls_.set_enabled(control, on);
            if (!r.history.empty()) {
                std::string shown;
                if (r.history.back().mode != gnss::kHistoryClear) {
                    for (std::size_t i = 0; i < run_.history.size(); ++i)
                        shown += (i ? "\r\n" : "") + run_.history[i];
                }
                controls_.set_text(gnss::kRcvHistory, shown);
            }
            if (r.close) {
                open_ = false;
                controls_.set_timer(false);
            }
            posted.insert(posted.end(), r.posts.begin(), r.posts.end());
            if (posted.empty() || !open_) return;
            const int next = posted.front();
            posted.pop_front();
            r = engine_->command(next, boxes());
        }
    }

    gnss::ReceiverRun run_;
    gnss::ScriptWalk walk_;
    std::unique_ptr<gnss::ReceiverEngine> engine_;
    RunControls controls_;
    bool ctrl_ = false;
    bool open_ = false;
    unsigned long long now_ = 0;
    unsigned long long next_tick_ = 0;
    std::size_t seen_ = 0;
};

}  // namespace testing_support
