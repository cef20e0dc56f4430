// Fuzzes the reading of a receiver configuration file: any text. Invariants: a file that is
// taken has its version record first and every entry on a line of the file; its entries load
// and walk to their end with every frame whole; and they walk call for call as the same entries
// written out as a one-line script text do (result, name, offset, frame, version record).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "gnss/config_file.h"
#include "gnss/script_walker.h"
#include "gnss/ubx_frame.h"

namespace {

bool SameFrame(const gnss::UbxFrame& a, const gnss::UbxFrame& b) {
    return std::ranges::equal(a.wire(), b.wire());
}

bool SameRecord(const gnss::VersionRecord& a, const gnss::VersionRecord& b) {
    return a.length == b.length && a.bytes == b.bytes;
}

}  // namespace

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
    if (file.entries.front().name != "MON-VER") std::abort();

    const std::string script = gnss::ScriptText(file.entries);
    if (script.size() != gnss::ScriptLength(file.entries)) std::abort();
    gnss::ScriptWalk by_entries;
    gnss::ScriptWalk by_text;
    // A file taken fits the script buffer as a text.
    if (!gnss::LoadScriptEntries(by_entries, file.entries) ||
        !gnss::LoadScriptText(by_text, script))
        std::abort();
    if (gnss::ReadExpectedVersion(by_entries) != gnss::ReadExpectedVersion(by_text) ||
        !SameRecord(by_entries.expected, by_text.expected))
        std::abort();
    for (std::size_t entries = 0;; ++entries) {
        if (entries > file.entries.size() + 1) std::abort();
        gnss::UbxFrame frame;
        gnss::UbxFrame frame_of_text;
        gnss::WalkResult result = gnss::NextCfgMessage(by_entries, frame);
        if (gnss::NextCfgMessage(by_text, frame_of_text) != result ||
            by_entries.entry_name != by_text.entry_name ||
            by_entries.entry_offset != by_text.entry_offset || !SameFrame(frame, frame_of_text))
            std::abort();
        if (result == gnss::WalkResult::kEnd) break;
        if (result != gnss::WalkResult::kBuilt || !gnss::UbxFrameIsValid(frame.wire()))
            std::abort();
    }
    return 0;
}
