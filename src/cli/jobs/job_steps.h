// The building blocks of the command-line jobs: steps made in code with a sentence for the
// echo (a job drives its engine through calls and waits, and presses no control of a dialog),
// and the steps every job that talks to the clock begins with (waiting for the clock's
// identification and printing it).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/identification.h"
#include "cli/steps/script.h"
#include "cli/steps/step_runner.h"

namespace cli::jobs {

Step ctrl(bool down, std::string words);
Step wait_for(std::string words, std::chrono::milliseconds limit,
              std::function<bool(RunContext&)> done, std::function<std::string(RunContext&)> why);
Step call(std::function<std::optional<Ending>(RunContext&)> action, std::string words = "");

// For the end of a verdict, from the link of the program `host` runs: "; 2 sends to the port
// were cut short (the last: the port took only 12 of 40 bytes ...)", or "" when the port took
// every send whole.
std::string sends_cut_note(ui::Host& host);

// How long the jobs wait for each of the main panel's three answers. They usually take a
// tenth of a second at 9600 baud; a clock busy with a periodic output may take longer, and
// the Update dialog itself takes an answer up to 2.75 s after its command.
inline constexpr std::chrono::seconds kIdentificationPatience{5};

// Waits until the main panel's identification has the clock's three answers, for as long as
// they keep coming: the wait runs out once kIdentificationPatience passes with no new answer.
// With `why`, running out fails the run saying it; without, the run goes on and the step after
// looks at what came.
Step identification_wait(const std::string& device,
                         std::function<std::string(RunContext&)> why = {});

// What the main panel found out: its three answers and the model's title.
using Identification = app::ClockIdentity;

// What a job makes of a clock that does not answer the main panel.
struct IdentificationRule {
    bool required = true;  // a few seconds without a new answer fail the job
    std::string hint;      // added to the failure (required) or to the notice (not required)
};

// Waits (while answers keep coming) until the main panel's identification has the clock's
// three answers, then prints them and the title and stores them in `found`.
void add_identification(std::vector<Step>& steps, const std::string& device,
                        std::shared_ptr<Identification> found, IdentificationRule rule = {});

}  // namespace cli::jobs
