// Turning off core dumps of this process.
#include "cli/core_dumps.h"

#include <sys/resource.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace cli {

void DisableCoreDumps() {
    struct rlimit none {};
    none.rlim_cur = 0;
    none.rlim_max = 0;
    ::setrlimit(RLIMIT_CORE, &none);
#ifdef __linux__
    // A zero limit does not stop a core handler that pipes the dump elsewhere
    // (kernel.core_pattern "|..."): only a process that is not dumpable is left out.
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
}

}  // namespace cli
