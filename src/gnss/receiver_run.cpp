// A script given to the run, and the polls' hand-over to the link.
#include "gnss/receiver_run.h"

#include "exchange/program_link.h"
#include "gnss/receiver_view.h"

namespace gnss {

void SendPoll(ui::Dialog& d, const UbxFrame& frame, comm::ReplyFilter filter) {
    ReceiverRun& run = receiver_run(d.host());
    // A new frame for the transmit buffer: its copies and answers are counted from none.
    run.transmit = frame;
    run.copies_sent = run.answers_taken = 0;
    // Frame, filter, receive mode 3, then the pending flag (the link's send_frame keeps the
    // order).
    run.filter = filter;
    exchange::link_of(d).set_rx_mode(comm::kRxUbx);
    ShowReceiveMode(d, exchange::link_of(d).rx_mode());
    if (run.transmit.empty()) return;
    exchange::link_of(d).send_frame(run.transmit.wire(), run.filter);
    ++run.copies_sent;
}

bool GiveScript(ui::Host& host, std::string script) {
    if (script.size() >= kScriptBufferSize) return false;
    receiver_run(host).given_script = std::move(script);
    receiver_run(host).given_entries.clear();
    return true;
}

bool GiveEntries(ui::Host& host, std::vector<ConfigFileEntry> entries) {
    if (ScriptLength(entries) >= kScriptBufferSize) return false;
    receiver_run(host).given_entries = std::move(entries);
    receiver_run(host).given_script.clear();
    return true;
}

}  // namespace gnss
