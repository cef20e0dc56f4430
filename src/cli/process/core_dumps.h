// Keeping the program out of core dumps: the boot loader's access sequence passes through its
// memory during an update, and a dump (a crash, Ctrl-\ before it is held off, a debugger's
// gcore by another user) would carry it to disk. Called by the entry point as it starts.
#pragma once

namespace cli {

// Sets the core file size limit to zero and, on Linux, marks the process as not dumpable
// (which also keeps other processes of the same user from attaching to it). Best effort: a
// refusal changes nothing else.
void DisableCoreDumps();

}  // namespace cli
