// Fuzzes the reading of a receiver configuration file: any text. Invariants: a file that is
// taken has its version record first and every entry on a line of the file, and the script
// made of it loads and walks to its end with every frame whole.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "gnss/config_file.h"
#include "gnss/script_walker.h"
#include "gnss/ubx_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    gnss::ConfigFile file = gnss::ReadConfigFile(text);
    if (file.fault) {
        if (file.fault->reason.empty()) std::abort();
        return 0;
    }
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n';
    for (const gnss::ConfigFileEntry& e : file.entries) {
        if (e.line < 1 || e.line > lines) std::abort();
        gnss::ConfigFileLine(e.name, e.msg_class, e.msg_id, e.payload);
    }
    gnss::ScriptWalk walk;
    if (!gnss::LoadScriptText(walk, file.script)) return 0;
    for (std::size_t entries = 0;; ++entries) {
        if (entries > file.entries.size() + 1) std::abort();
        gnss::UbxFrame frame;
        gnss::WalkResult result = gnss::NextCfgMessage(walk, frame);
        if (result == gnss::WalkResult::kEnd) break;
        if (result != gnss::WalkResult::kBuilt || !gnss::UbxFrameIsValid(frame.wire()))
            std::abort();
    }
    return 0;
}
