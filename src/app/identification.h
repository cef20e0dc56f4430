// The main panel's conversation with the clock, with no window in it: when the link starts
// and on Refresh it asks "ID", "SN" and "ST" in turn, takes each line that comes as the answer
// to the question asked (whatever command the line answers: there is no time-out), and names
// the model that the identification answer's first ten characters give in the model table. It
// gives back for each event the question to send, the fields and the main window title that
// change, and keeps what it found out as a typed result that the jobs read. It sends nothing
// itself and knows no dialog: the panel (main_panel.cpp) maps it to its fields.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The identification step: which answer the next line is taken as.
inline constexpr int IDENT_IDLE = 0;      // lines only show in the trace field
inline constexpr int IDENT_AWAIT_ST = 1;  // the status
inline constexpr int IDENT_AWAIT_SN = 2;  // the serial number
inline constexpr int IDENT_AWAIT_ID = 3;  // the identification

inline constexpr std::string_view IDENT_AWAITED_TEXT = "?";  // what a field shows until its answer

enum class IdentQuestion { kNone, kId, kSerialNumber, kStatus };

// What the panel has found out about the clock on the port since the questions were last
// asked: each answer as it came, and the model's title when the identification names a model
// of the table.
struct ClockIdentity {
    std::optional<std::string> identification;  // the answer to "ID"
    std::optional<std::string> serial_number;   // to "SN"
    std::optional<std::string> status;          // to "ST"
    std::optional<std::string> model_title;

    bool known_model() const { return model_title.has_value(); }
    // The main window's title: the model's, or the unidentified device's.
    std::string title() const;
    // The first of the three questions still without its answer; kNone once all have one.
    IdentQuestion unanswered() const;
    bool answered() const { return unanswered() == IdentQuestion::kNone; }
    // How many of the three questions have their answer (0 to 3): it grows by one with each
    // answer, and falls to 0 when the questions are asked afresh.
    unsigned answers() const;
};

enum class IdentField { kIdentification, kSerialNumber, kStatus };
struct IdentShow {
    IdentField field;
    std::string text;
};

// What one event asks of the link, the panel's fields and the main window.
struct IdentReaction {
    std::optional<std::string> send;  // a command line, CR LF appended by the link
    std::vector<IdentShow> shows;     // in the order they change
    std::optional<std::string> title;
};

// What the identification keeps. It lives as long as the program, as the panel does, in the
// program object (the panel's part of it), where the jobs read the identity.
struct IdentificationState {
    int ident_step = IDENT_IDLE;  // 3 awaiting the ID answer, 2 SN, 1 ST, 0 idle
    ClockIdentity identity;
};

// The conversation over the state it is handed, which outlives it.
class IdentificationEngine {
public:
    explicit IdentificationEngine(IdentificationState& state) : state_(state) {}

    // The questions are asked afresh (the link has started, or Refresh found the port open):
    // what was known of the clock is forgotten and "ID" goes out.
    IdentReaction start();
    // The clock may no longer be the one identified (the panel opens, Refresh with the port
    // closed, the port lost): every field shows "?" and the title names no device. The step
    // stays; the next start sets it.
    IdentReaction forget();
    // A line from the link, taken as the answer the step awaits.
    IdentReaction line(std::string_view text);

    int ident_step() const { return state_.ident_step; }
    const ClockIdentity& identity() const { return state_.identity; }

private:
    IdentificationState& state_;
};

}  // namespace app
