// Operator scripts: the steps an operator takes at the screen, one per line, read from a text
// file. Running them is step_runner's; this file only turns text into steps.
//
// The language. A line holds one step; blank lines are skipped and `#` starts a comment that
// runs to the end of the line (outside quotes). Words are case-insensitive; texts are written
// between double quotes, with \" for a quote and \\ for a backslash. Controls are named by
// their number in the window in front: the dialog opened last, or the main panel when no
// dialog is open. A time is a number with the unit ms, s or min (a bare number is seconds).
//
//   menu 40031              choose a menu command by its number ...
//   menu "Update"           ... or by its exact menu text (" VS" begins with a blank)
//   click 1036              click a button, check box or radio button
//   type 1151 "5"           type a text into an edit field (it replaces the field's text)
//   enter                   press Enter in the dialog in front
//   escape                  press Escape in the dialog in front
//   close                   click the close box of the dialog in front
//   ctrl down | ctrl up     hold or release the Ctrl key
//   answer yes|no|ok ["T"]  answer the next message box (its text must be T when given)
//   wait 1033 "T" 5s        wait until the control shows exactly T, at most 5 s
//   wait 1033 prefix "T" 5s ... until its text begins with T
//   wait 1044 not "?" 5s    ... until its text is something other than T
//   wait title "T" 5s       ... the main window's title (prefix and not work here too)
//   print 1030              print the control's text (a progress bar: value/maximum)
//   print title             print the main window's title
//   sleep 2s                let the program run for a while
//
// A menu command that does not exist, or is grayed, is refused when the script is read.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

class RunContext;

enum class StepKind {
    kMenu,
    kClick,
    kType,
    kEnter,
    kEscape,
    kCloseBox,
    kCtrl,
    kAnswer,
    kWait,
    kPrint,
    kSleep,
    // The jobs' own steps, built in code and never read from a script.
    kWaitFor,  // wait until a condition of the job holds
    kCall,     // let the job look at the windows and decide
};

enum class Match { kExact, kPrefix, kNot };

// How a run ends early, or the verdict of a job.
struct Ending {
    int exit_code = 0;
    std::string message;
};

struct Step {
    StepKind kind = StepKind::kEnter;
    int line = 0;        // line of the script; 0 for a job's step
    std::string source;  // the step as written (a job's: what it does, in words)

    int number = 0;      // menu command or control number
    bool title = false;  // wait, print: the main window's title instead of a control
    std::string text;    // typed text, awaited text, expected message box text
    bool has_text = false;
    Match match = Match::kExact;
    bool down = false;                      // ctrl
    int answer = 0;                         // ui::kIdOk, kIdYes or kIdNo
    std::chrono::milliseconds duration{0};  // wait limit, sleep

    // kWaitFor: done() is asked whenever the program is idle; why() says, when the time runs
    // out, what the program showed instead.
    std::function<bool(RunContext&)> done;
    std::function<std::string(RunContext&)> why;
    // kWaitFor: when given, the limit counts from the last change of this count (a
    // conversation still under way keeps the wait going), not from the wait's start.
    std::function<unsigned(RunContext&)> progress;
    // kWaitFor: running out ends the wait and the run goes on; the step after looks at what
    // came.
    bool may_run_out = false;
    // kCall: returns an ending to stop the run there, nothing to go on.
    std::function<std::optional<Ending>(RunContext&)> call;
    // kCall: the call starts an update (a job's Update): the signals are held off before it.
    bool starts_update = false;
    // kCall: the call starts a receiver run (a job's own), whose start switches the clock into
    // pass-through: the signals are held off before it.
    bool starts_pass_through = false;
};

struct ScriptError {
    int line = 0;
    std::string message;
};

struct Script {
    std::vector<Step> steps;
    std::optional<ScriptError> error;  // the first fault; steps is empty then
};

Script parse_script(std::string_view text);

// One line of a script (without its line end). Blank and comment lines give no step.
std::optional<Step> parse_step(std::string_view line, int line_number, ScriptError& error);

// "5s", "500ms", "2.5s", "1min", "3" (seconds). False for anything else.
bool parse_duration(std::string_view word, std::chrono::milliseconds& out);

// The summary of the language for --help.
extern const char* const kScriptHelp;

}  // namespace cli
