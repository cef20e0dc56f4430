// Appending one line to a record file ("Mlog.txt", "zellog.txt") in the current working
// directory. What goes into a line, and what to do when it cannot be written, is left to the
// dialog that records.
#pragma once

#include <string_view>

namespace commands {

// Opens `file_name` (relative to the current working directory), creating it when missing,
// and appends `text` followed by CR LF. The file is never truncated. While the line is written
// the file is held exclusively (an exclusive lock on Linux, no sharing on Windows), so two
// writers never interleave their lines, and the line goes out whole or not at all. It never
// blocks: a lock held elsewhere is waited for 50 ms at most, and a name that is not a regular
// file (a FIFO, a directory, a device) takes no line. Returns false, with nothing written,
// when the file cannot be opened, is not a regular file, stays locked, or the write fails.
bool AppendLogLine(std::string_view text, const char* file_name);

}  // namespace commands
