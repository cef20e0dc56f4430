// The seven built-in receiver configuration scripts, one per receiver variant and choice of
// satellite systems. A script is one line of text: entries "NAME - CC II LL LH PP PP ... "
// (class, id, payload length low and high byte, payload; every byte two upper-case hex digits
// and a blank), an extra blank after each entry. The first entry is the MON-VER record the
// receiver must report; every later one is a CFG message, in sending order. Walking a script
// into frames is left to script_walker.h.
#pragma once

#include <string_view>

namespace gnss {

inline constexpr int kScriptCount = 7;

// The script number a selector stands for: 2 to 7 select that script, every other value 1.
int ScriptNumberOf(int selector);

// The text of built-in script `selector` exactly as the program holds and loads it (the
// command line prints and sends the same text).
std::string_view BuiltinScript(int selector);

}  // namespace gnss
