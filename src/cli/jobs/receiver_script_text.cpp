// The receiver-script job: a built-in receiver configuration script, printed as it is loaded.
#include "cli/jobs/jobs.h"
#include "cli/process/exit_codes.h"
#include "gnss/receiver_scripts.h"

namespace cli::jobs {

int receiver_script(int script, Reporter& reporter) {
    if (script < 1 || script > gnss::kScriptCount) return kExitUsage;
    reporter.plain(gnss::BuiltinScript(script));
    return kExitOk;
}

}  // namespace cli::jobs
