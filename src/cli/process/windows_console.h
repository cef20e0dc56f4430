// The console of a command-line run of the Windows desktop program (a GUI-subsystem program,
// which gets no console of its own).
#pragma once

namespace cli {

// When the standard output and error lead nowhere, attaches to the console of the parent
// process (cmd.exe, PowerShell) and sends them there; output already redirected to a file or
// a pipe stays where it goes. The console twin zelmon-cli.exe needs none of this.
void use_parent_console();

}  // namespace cli
