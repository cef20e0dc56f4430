// The exit codes of the command-line runs: operator scripts and the jobs. The desktop program
// keeps its own (1 after a normal end, 0 when the window cannot be created).
#pragma once

namespace cli {

inline constexpr int kExitOk = 0;      // every step done; the job's verdict holds
inline constexpr int kExitFailed = 1;  // a verdict failed: a wait ran out, an unasked box...
inline constexpr int kExitUsage = 2;   // the command line or the script is wrong
inline constexpr int kExitNoPort = 3;  // the serial port could not be opened, or was lost

}  // namespace cli
