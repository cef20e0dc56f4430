// A script given to the run.
#include "gnss/receiver_run.h"

namespace gnss {

// Keeps one replacement for the run's script, as text or as entries: storing either clears the
// other, and one whose length reaches kScriptBufferSize is refused before anything changes.
bool GiveScript(ui::Host& host, std::string script) {
    if (script.size() >= kScriptBufferSize) return false;
    receiver_run(host).given_script = std::move(script);
    receiver_run(host).given_entries.clear();
    return true;
}

bool GiveEntries(ui::Host& host, std::vector<ConfigFileEntry> entries) {
    if (ScriptLength(entries) >= kScriptBufferSize) return false;
    receiver_run(host).given_entries = std::move(entries);
    receiver_run(host).given_script.clear();
    return true;
}

}  // namespace gnss
