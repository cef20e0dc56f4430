// The steps of the command-and-answer pattern on a dialog, written once: registering as the
// active dialog, the field markers, sending a command (and knowing of a beating left on),
// reading an entry field, the Enter key through the hidden default button, and the two ways
// out. The small command dialogs run their conversations through the command engine
// (command_engine.h, its dialog side command_dialog.h), which uses these steps; a dialog whose
// conversation is its own (the memory read, the monitor, the parameter editor, the update)
// uses them directly:
//
//   case ui::kInitDialog:
//       ShowMarker(d, {1001, 1002}, kAwaiting);    // value fields wait for their answer
//       RegisterAsActive(d);                       // the link now posts its lines here
//       SendCommand(d, "XY?");
//   case ui::kLineReceived:
//       if (!ExactAnswer(m.text, 3)) return true;  // every other line is ignored
//   case ui::kCommand:
//       switch (CommandOf(m)) {
//           case kBid: return RouteEnter(d, kEnterTable);  // hidden default button
//           case ui::kIdCancel: EndDialog(d); ...          // "Return"; the close box, left
//       }                                                  // unhandled, arrives here too
//
// The markers and the acceptance tests are the engine's (command_engine.h); typed numbers and
// hex digits are read with numbers/number_rules.h.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "exchange/command_engine.h"
#include "ui/dialog.h"

namespace exchange {

// ---- Field markers (command_engine.h names them) -------------------------------------------

// Shows `text` in each of `fields` (kAwaiting, kSelected, or "" for entry and derived fields).
void ShowMarker(ui::Dialog& d, std::initializer_list<int> fields, std::string_view text);

// ---- Link ---------------------------------------------------------------------------------

// Makes `d` the dialog the link posts its notifications to. Nothing clears it when the
// dialog ends; the next dialog to register replaces it.
void RegisterAsActive(ui::Dialog& d);

// Hands one command line (without its line end) to the link. While the port is closed nothing
// is sent; the dialogs do not look at that, their fields simply go on waiting.
// A beating command is remembered in the program object of `d`'s host (ClockLeftBeating).
void SendCommand(ui::Dialog& d, std::string_view command);
void SendCommand(ui::Host& host, std::string_view command);  // a job's, with no dialog

// ---- The clock's beating output ----------------------------------------------------------

// Whether the last beating command the program sent through SendCommand was one that starts
// beating ("BT1" to "BTZ") rather than "BT0": the clock goes on beating after "Return, let
// beat" until a dialog stops it. It lives in the program object of `host`.
bool ClockLeftBeating(ui::Host& host);

// The text a dialog shows in its status field when it stops the beating before it asks.
inline constexpr std::string_view kBeatingStopped = "BT0 sent: the clock was beating";

// For a dialog that takes the next line as its answer: when the program left the clock
// beating, sends "BT0" and returns true; the dialog then lets the last beat lines pass before
// it asks. Returns false, sending nothing, otherwise. The second form also shows
// kBeatingStopped in `status_field`.
bool StopBeatingLeftOn(ui::Dialog& d);
bool StopBeatingLeftOn(ui::Dialog& d, int status_field);

// ---- Messages and fields ------------------------------------------------------------------

// The command number of a kCommand message.
using ui::CommandOf;

// The text of an entry field, cut to the `limit` characters the field holds.
std::string ReadField(const ui::Dialog& d, int control, std::size_t limit);

// ---- The Enter key --------------------------------------------------------------------------

inline constexpr int kAnyFocus = -1;    // an EnterRoute that matches whatever has the focus
inline constexpr int kKeepFocus = -1;   // an EnterRoute that leaves the focus where it is
inline constexpr int kPostNothing = 0;  // an EnterRoute that only moves the focus

// One row of a dialog's Enter table: with the focus in `focus_in`, move the focus to
// `focus_to` and post the command `posts` to the dialog itself.
struct EnterRoute {
    int focus_in;
    int posts;
    int focus_to;
};

// The handler of a hidden default button: the first row that matches the control with the
// focus is applied; with no matching row nothing happens. A table whose last row is
// {kAnyFocus, kPostNothing, c} moves the focus to c whatever had it. Returns true (the
// button's command is handled either way).
bool RouteEnter(ui::Dialog& d, std::span<const EnterRoute> table);

// ---- Ways out -------------------------------------------------------------------------------

// Ends the dialog with result 1, which no caller uses.
void EndDialog(ui::Dialog& d);
// For the dialogs that opened with a beating command: stops the clock's beating output
// ("BT0") and then ends the dialog.
void StopBeatingAndEnd(ui::Dialog& d);

}  // namespace exchange
