// The recording link of the dialog tests.
#include "support/fake_link.h"

namespace testing_support {

// Plays the link for dialog tests without a port: sends are appended to a list, and the deliver
// methods post messages to the host's queue and pump it. The two sides share state: send_frame
// stores the filter that deliver_frame matches against, and the prompt switch decides whether
// deliver_prompt posts. Opening and closing just move flags, and a send on a closed link returns
// false and records nothing.
bool FakeLink::send_command(std::string_view text) {
    if (!open_) return false;
    // In receive mode 3 the link writes the binary buffer instead of any text.
    if (rx_mode_ == comm::kRxUbx) {
        sent_.push_back(Sent{Sent::kFrame, "", filter_, prompt_});
        return true;
    }
    sent_.push_back(
        Sent{Sent::kCommand, std::string(text.substr(0, comm::kMaxCommandLength)), {}, prompt_});
    return true;
}

bool FakeLink::send_raw(std::string_view text) {
    if (!open_) return false;
    if (rx_mode_ == comm::kRxUbx) {
        sent_.push_back(Sent{Sent::kFrame, "", filter_, prompt_});
        return true;
    }
    sent_.push_back(
        Sent{Sent::kRaw, std::string(text.substr(0, comm::kMaxRawLength)), {}, prompt_});
    return true;
}

// The receive mode stays at kRxUbx afterwards, so text sent before set_rx_mode changes it is
// recorded as a frame with empty bytes.
bool FakeLink::send_frame(std::span<const std::uint8_t> frame, comm::ReplyFilter filter) {
    if (!open_ || frame.size() > comm::kBinaryTransmitCapacity) return false;
    filter_ = filter;
    rx_mode_ = comm::kRxUbx;
    sent_.push_back(Sent{Sent::kFrame, std::string(frame.begin(), frame.end()), filter, prompt_});
    return true;
}

// Counts down even though it is const: after set_send_pending_for_looks(2) it answers true, true,
// and then whatever send_pending_ holds.
bool FakeLink::send_pending() const {
    if (pending_looks_ > 0) {
        --pending_looks_;
        return true;
    }
    return send_pending_;
}

bool FakeLink::open_link() {
    ++open_calls_;
    if (open_failure_ != 0) {
        int code = open_failure_;
        // Cleared before the message box, so the failure hits one open and the next succeeds.
        open_failure_ = 0;
        host_.message_box("Error " + std::to_string(code) + " open " + port_name_, "RS232",
                          ui::kMbOk | ui::kMbIconError);
        return false;
    }
    open_ = true;
    stopping_ = false;
    return true;
}

bool FakeLink::close_link() {
    ++close_calls_;
    if (!open_ || stopping_) return false;
    // The port still counts as open here; open_ falls later, through mark_closed or
    // deliver_stopped. A second close in between returns false.
    stopping_ = true;
    return true;
}

std::vector<std::string> FakeLink::sent_texts() const {
    std::vector<std::string> out;
    for (const Sent& s : sent_)
        if (s.kind != Sent::kFrame) out.push_back(s.bytes);
    return out;
}

std::string FakeLink::last_text() const {
    for (auto it = sent_.rbegin(); it != sent_.rend(); ++it)
        if (it->kind != Sent::kFrame) return it->bytes;
    return {};
}

void FakeLink::post_text(unsigned id, const std::string& line) {
    if (panel_ != ui::kNoWindow) host_.post(panel_, ui::Message{id, 0, 0, line});
    if (active_ != ui::kNoWindow) host_.post(active_, ui::Message{id, 0, 0, line});
    host_.pump();
}

void FakeLink::deliver_line(const std::string& line) { post_text(ui::kLineReceived, line); }

void FakeLink::deliver_prompt() {
    if (prompt_ == 1) post_text(ui::kPromptReceived, "");
}

void FakeLink::deliver_frame(std::uint8_t cls, std::uint8_t id, const std::string& bytes) {
    // With a filter of class 1 and ids 2 and 3, frame 1/3 arrives as kReplyFrame with its bytes,
    // while 1/4 arrives as kOtherFrame with empty text.
    bool match = (cls == filter_.cls && (id == filter_.id_a || id == filter_.id_b)) ||
                 (filter_.acknowledgements && cls == comm::kUbxClassAck);
    ui::Message m{match ? ui::kReplyFrame : ui::kOtherFrame, cls, id, match ? bytes : ""};
    if (active_ != ui::kNoWindow) host_.post(active_, m);
    host_.pump();
}

void FakeLink::deliver_started() {
    open_ = true;
    stopping_ = false;
    ui::Message m{ui::kLinkStarted, 0, 0, {}};
    host_.post(panel_ != ui::kNoWindow ? panel_ : active_, m);
    host_.pump();
}

void FakeLink::deliver_port_lost() {
    host_.post(panel_, ui::Message{ui::kPortLost, 0, 0, port_name_});
    deliver_stopped();
}

void FakeLink::deliver_stopped() {
    stopping_ = false;
    ui::Message m{ui::kLinkStopped, 0, 0, {}};
    // With a main panel, open_ is left for mark_closed to clear; without one it is cleared here,
    // before the dialog gets the message.
    if (panel_ != ui::kNoWindow) {
        host_.post(panel_, m);
    } else {
        open_ = false;
        host_.post(active_, m);
    }
    host_.pump();
}

}  // namespace testing_support
