// The identify job: the main panel's answers to "ID", "SN" and "ST", and the model's title,
// from its identification's result.
#include <memory>

#include "cli/jobs/job_steps.h"
#include "cli/jobs/jobs.h"
#include "cli/process/exit_codes.h"

namespace cli::jobs {

std::vector<Step> identify_job(const std::string& device) {
    auto found = std::make_shared<Identification>();
    std::vector<Step> steps;
    add_identification(steps, device, found);
    steps.push_back(call([found](RunContext& ctx) -> std::optional<Ending> {
        if (!found->known_model()) {
            ctx.reporter().plain("Verdict: the clock answered, but its identification " +
                                 quoted(found->identification.value_or("")) +
                                 " names no known model");
            return Ending{kExitFailed, ""};
        }
        ctx.reporter().plain("Verdict: identified");
        return Ending{kExitOk, ""};
    }));
    return steps;
}

}  // namespace cli::jobs
