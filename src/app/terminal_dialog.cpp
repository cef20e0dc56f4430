// The Terminal: the operator types any command for the clock; the last four commands sent and
// the last four lines received are shown, each group in its own fixed-pitch field.
#include <array>
#include <string>

#include "app/link_dialogs.h"
#include "exchange/program_link.h"
#include "link/link_api.h"

namespace app {

namespace {

enum Control {
    kSend = 1,
    kCommandField = 1003,
    kSentLines = 1002,
    kReceivedLines = 1001,
    kReturn = 2
};

constexpr std::size_t kSentWidth = 46;
constexpr std::size_t kReceivedWidth = 66;

// Kept by the dialog while it is open.
struct TerminalHistory {
    std::array<std::string, 4> sent;      // oldest first
    std::array<std::string, 4> received;  // oldest first
};

void push(std::array<std::string, 4>& lines, std::string line) {
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) lines[i] = std::move(lines[i + 1]);
    lines.back() = std::move(line);
}

std::string joined(const std::array<std::string, 4>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

}  // namespace

bool TerminalDialog(ui::Dialog& d, const ui::Message& m) {
    TerminalHistory& h = d.state<TerminalHistory>();
    switch (m.id) {
        case ui::kInitDialog:
            // The fixed-pitch font comes with the template's field styles.
            d.set_text(kReceivedLines, "");
            d.set_text(kSentLines, "");
            d.set_text(kCommandField, "ID");
            h = TerminalHistory{};
            exchange::link_of(d).set_active_dialog(d.id());
            return true;
        case ui::kLineReceived:
            push(h.received, m.text.substr(0, kReceivedWidth));
            d.set_text(kReceivedLines, joined(h.received));
            return true;
        case ui::kCommand:
            switch (ui::CommandOf(m)) {
                case kSend: {
                    std::string command = d.text(kCommandField).substr(0, kSentWidth);
                    push(h.sent, command);
                    exchange::link_of(d).send_command(command);
                    d.set_text(kSentLines, joined(h.sent));
                    d.set_text(kCommandField, "");
                    d.set_focus(kCommandField);
                    return true;
                }
                case kReturn:
                    d.end(1);
                    return true;
                default:
                    return false;
            }
        default:
            return false;
    }
}

}  // namespace app
