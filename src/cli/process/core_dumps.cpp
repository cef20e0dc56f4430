// Turning off core dumps of this process.
#include "cli/process/core_dumps.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#endif
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace cli {

#ifdef _WIN32
void DisableCoreDumps() {
    // No fault dialog and no report of a crash, whose dump would carry the process's memory.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
}
#else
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
#endif

}  // namespace cli
