// Fuzzes the operator script reader: any text. Invariants: a script with a fault keeps no
// steps and names a line inside the text; every step read names its line and keeps a time
// that a duration can have.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cli/steps/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    cli::Script script = cli::parse_script(text);
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n';
    if (script.error) {
        if (!script.steps.empty()) std::abort();
        if (script.error->line < 1 || static_cast<std::size_t>(script.error->line) > lines)
            std::abort();
        if (script.error->message.empty()) std::abort();
    }
    for (const cli::Step& step : script.steps) {
        if (step.line < 1 || static_cast<std::size_t>(step.line) > lines) std::abort();
        if (step.duration.count() < 0) std::abort();
    }
    std::chrono::milliseconds out{0};
    if (cli::parse_duration(text.substr(0, 32), out) && out.count() < 0) std::abort();
    return 0;
}
