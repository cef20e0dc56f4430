// Attaching to the parent's console.
#include <windows.h>

#include <cstdio>
#include <iostream>

#include "cli/process/windows_console.h"

namespace cli {

namespace {
bool leads_somewhere(DWORD which) {
    HANDLE h = GetStdHandle(which);
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}
}  // namespace

void use_parent_console() {
    bool out = leads_somewhere(STD_OUTPUT_HANDLE);
    bool err = leads_somewhere(STD_ERROR_HANDLE);
    if (out && err) return;
    // This fails when the parent has no console, and the streams are then left as they were.
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    // Writes that failed before the reopening leave error bits on the stream, and it would drop
    // all later output until they are cleared.
    if (!out && std::freopen("CONOUT$", "w", stdout)) std::cout.clear();
    if (!err && std::freopen("CONOUT$", "w", stderr)) std::cerr.clear();
}

}  // namespace cli
