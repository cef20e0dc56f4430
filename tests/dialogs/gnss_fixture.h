// The fixture of the receiver configuration tests: dialog 168 open on the headless host with
// the recording link, the run and the script walk reset, the receiver's replies (version
// records, datum, acknowledgements) built here from the published values, and drivers to the
// usual points of a run. What was sent is read back incrementally.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "exchange/program_link.h"
#include "gnss/receiver_config_dialog.h"
#include "gnss/receiver_controls.h"
#include "gnss/receiver_run.h"
#include "gnss/script_walker.h"
#include "support/dialog_fixture.h"
#include "support/receiver_replies.h"

namespace testing_support {

class ReceiverDialogTest : public DialogTest {
protected:
    // A new program object for the host: the run, its walk and its polls start afresh, as
    // they do when the program starts.
    void reset() {
        program_ = std::make_unique<ui::ProgramState>();
        exchange::use_link(*program_, &link);
        host.use_program(*program_);
    }

    // Opens the dialog and lets the posted start run.
    void open_dialog() {
        open(gnss::kReceiverConfigTemplate, gnss::ReceiverConfigDialog);
        host.pump();
    }

    const gnss::ReceiverRun& run() { return gnss::receiver_run(host); }
    int state() { return run().rcv_state; }
    void tick(int count = 1) { ticks(count, gnss::RCV_TICK_MS); }
    void post(int command) {
        host.post(opened_, ui::command_message(command));
        host.pump();
    }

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

    // The receiver's replies, through the link's reply filter as the link thread applies it.
    void version_reply(const std::string& payload) {
        link.deliver_frame(0x0A, 0x04, WithChecksum(payload));
    }
    void datum_reply(const std::string& payload) {
        link.deliver_frame(0x06, 0x06, WithChecksum(payload));
    }
    void datum(unsigned number) {
        std::string p(52, '\0');
        p[0] = static_cast<char>(number & 0xFF);
        p[1] = static_cast<char>(number >> 8);
        datum_reply(p);
    }
    // ACK-ACK (ok) or ACK-NAK for the message of class `cls` and id `id`.
    void ack_for(std::uint8_t cls, std::uint8_t id, bool ok = true) {
        link.deliver_frame(
            0x05, ok ? 0x01 : 0x00,
            WithChecksum(std::string{static_cast<char>(cls), static_cast<char>(id)}));
    }
    // Acknowledges the frame sent last.
    void ack(bool ok = true) {
        const std::string& f = last_frame();
        ack_for(static_cast<std::uint8_t>(f[2]), static_cast<std::uint8_t>(f[3]), ok);
    }
    void nak() { ack(false); }

    std::string last_frame() {
        for (auto it = link.sent().rbegin(); it != link.sent().rend(); ++it)
            if (it->kind == Sent::kFrame) return it->bytes;
        return {};
    }

    std::vector<std::string> history() { return {run().history.begin(), run().history.end()}; }
    std::string bottom() { return run().history.back(); }

    bool run_buttons_enabled() {
        return dlg().enabled(gnss::kRcvContinue) && dlg().enabled(gnss::kRcvStep) &&
               dlg().enabled(gnss::kRcvRepeat);
    }
    bool run_buttons_disabled() {
        return !dlg().enabled(gnss::kRcvContinue) && !dlg().enabled(gnss::kRcvStep) &&
               !dlg().enabled(gnss::kRcvRepeat);
    }

    // ---- Drivers ----

    // Opened, "@@@@" and "@@@@GPS" sent, MON-VER poll out (state 1070).
    void to_version_poll() {
        open_dialog();
        tick(4);
        sent();
    }
    // The version check passed; the dialog waits for the operator.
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
    // Ctrl held at the start: the service controls are enabled.
    void open_with_ctrl() {
        host.set_ctrl(true);
        open_dialog();
        host.set_ctrl(false);
    }

private:
    std::size_t seen_ = 0;
    std::unique_ptr<ui::ProgramState> program_;
};

}  // namespace testing_support
