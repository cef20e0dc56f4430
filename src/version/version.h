// The program's version, as --version prints it and the About box shows it.
#pragma once

#include <string>
#include <string_view>

#include "version/project_version.h"

namespace version {

// The commit the program was built from ("3f2a9c1d0b7e", "3f2a9c1d0b7e-modified" when the
// sources differed from it), or "" when it is not known.
const char* build_commit();

// "1.0 (commit 3f2a9c1d0b7e)", or "1.0" when the commit is not known.
std::string text();

// The line --version prints: the program's name and text(), "zelmon-cli 1.0 (commit ...)".
std::string line(std::string_view program);

// The name a program was started as, for its usage and version texts: the last component of
// argv[0] ("/usr/bin/zelmon-cli" -> "zelmon-cli", "C:\...\zelmon-cli.exe" -> "zelmon-cli.exe"),
// or `fallback` when argv[0] is missing or empty.
std::string program_name(const char* argv0, std::string_view fallback);

}  // namespace version
