// The program that the texts naming a command name ("zelmon update --force"), so that an
// operator can type what they say on the platform at hand.
#pragma once

#include <string>
#include <string_view>

namespace cli {

// On Windows the console program zelmon-cli.exe, whatever program prints the text: the shell
// does not wait for the desktop program zelmon.exe, so a command typed as zelmon.exe would not
// show its output. Elsewhere the program's own name when it is zelmon or zelmon-cli (both
// run every job), else zelmon.
std::string command_program_for(std::string_view own_name, bool windows);

// The same for this process.
std::string command_program();

}  // namespace cli
