// Walking a configuration script entry by entry, in a text or in a file's entries.
#include "gnss/script_walker.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "gnss/receiver_scripts.h"
#include "numbers/number_rules.h"

namespace gnss {

namespace {

// Past the found "CFG", the next search starts after the shortest name (7 characters) and its
// " - ": hex digits and blanks never spell "CFG", so it finds the next entry's name.
constexpr std::size_t kSearchSkip = 10;

// Positions of an entry's bytes, counted from the blank after its name.
constexpr std::size_t kLengthLowAt = 9;
// After the blank come "- " and two-digit bytes, three characters apart: class at 3, id at 6, then
// the length, low byte first. A change of spacing has to move these offsets and kPerByte together.
constexpr std::size_t kLengthHighAt = 12;
constexpr std::size_t kPayloadAt = 15;
constexpr std::size_t kPerByte = 3;

std::string_view Text(const ScriptWalk& w) { return {w.buffer.data(), w.length}; }

// Does no bounds check: the caller must know that at + 1 is still inside the text.
std::uint8_t HexPair(std::string_view text, std::size_t at) {
    return static_cast<std::uint8_t>(16 * numbers::HexDigitValue(text[at]) +
                                     numbers::HexDigitValue(text[at + 1]));
}

// The entry whose name begins at `start`: where its name ends (the blank) and its payload
// length. Nothing when the script ends before the length field.
struct EntryHead {
    std::size_t blank;
    std::size_t payload_length;
};

std::optional<EntryHead> ReadHead(std::string_view text, std::size_t start) {
    std::size_t blank = text.find(' ', start);
    // The second digit of the length's high byte is the furthest character read, and class and id
    // lie before it, so this one test covers them for NextCfgMessage too.
    if (blank == std::string_view::npos || blank + kLengthHighAt + 1 >= text.size())
        return std::nullopt;
    // Low byte first: "2C 01" gives 44 + 256 * 1 = 300.
    std::size_t n =
        HexPair(text, blank + kLengthLowAt) + 256u * HexPair(text, blank + kLengthHighAt);
    return EntryHead{blank, n};
}

// The script holds all `n` payload bytes of the entry whose name ends at `blank`.
bool HoldsPayload(std::string_view text, std::size_t blank, std::size_t n) {
    // The test for 0 comes first because n - 1 would wrap round in unsigned arithmetic. With n = 2
    // the last digit is at blank + 15 + 3 + 1, so blank + 19 must lie inside the text.
    return n == 0 || blank + kPayloadAt + kPerByte * (n - 1) + 1 < text.size();
}

}  // namespace

void LoadScript(ScriptWalk& walk, int selector) { LoadScriptText(walk, BuiltinScript(selector)); }

namespace {

// Leaves the expected record alone: it stays that of an earlier script until ReadExpectedVersion
// succeeds.
void Started(ScriptWalk& w) {
    w.cursor = 0;
    w.entry_name = "START";
    w.entry_offset = 0;
}

// With the cursor back at 0, a further call would produce the first CFG entry again, so a caller
// has to stop at kEnd.
WalkResult Ended(ScriptWalk& w) {
    w.cursor = 0;
    w.entry_name = "END";
    w.entry_offset = 0;
    return WalkResult::kEnd;
}

bool IsCfg(const ConfigFileEntry& e) { return e.name.starts_with("CFG"); }

WalkResult NextCfgEntry(ScriptWalk& w, UbxFrame& frame) {
    const std::vector<ConfigFileEntry>& entries = w.entries;
    std::size_t offset = 0;
    // The walk keeps no running offset; it is summed anew from the entries before the cursor and
    // then from those skipped below.
    for (std::size_t i = 0; i < std::min(w.cursor, entries.size()); ++i)
        offset += ScriptCharacters(entries[i]);
    std::size_t at = w.cursor;
    for (; at < entries.size() && !IsCfg(entries[at]); ++at)
        offset += ScriptCharacters(entries[at]);
    if (at >= entries.size()) return Ended(w);
    const ConfigFileEntry& e = entries[at];
    // Moved on before the build, so that a refused entry is passed over and not met again.
    w.cursor = at + 1;
    w.entry_name = e.name.substr(0, kEntryNameLimit);
    w.entry_offset = 0;
    if (!BuildUbxFrame(e.msg_class, e.msg_id, e.payload, frame)) return WalkResult::kRefused;
    w.entry_offset = offset;
    return WalkResult::kBuilt;
}

bool ReadVersionEntry(ScriptWalk& w) {
    auto version = std::find_if(w.entries.begin(), w.entries.end(),
                                [](const ConfigFileEntry& e) { return e.name == "MON-VER"; });
    if (version == w.entries.end()) {
        w.entry_name = "ERROR";
        w.entry_offset = 0;
        return false;
    }
    VersionRecord record;
    record.length = std::min(version->payload.size(), kVersionRecordCapacity);
    std::copy_n(version->payload.begin(), record.length, record.bytes.begin());
    w.expected = record;
    return true;
}

}  // namespace

bool LoadScriptText(ScriptWalk& w, std::string_view text) {
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    if (text.size() >= kScriptBufferSize) return false;
    std::copy(text.begin(), text.end(), w.buffer.begin());
    w.buffer[text.size()] = '\0';
    w.length = text.size();
    w.source = ScriptSource::kText;
    w.entries.clear();
    Started(w);
    return true;
}

bool LoadScriptEntries(ScriptWalk& w, std::vector<ConfigFileEntry> entries) {
    // Tested before the move, so a refusal leaves the loaded script in place.
    if (ScriptLength(entries) >= kScriptBufferSize) return false;
    w.entries = std::move(entries);
    w.source = ScriptSource::kEntries;
    w.buffer[0] = '\0';
    w.length = 0;
    Started(w);
    return true;
}

WalkResult NextCfgMessage(ScriptWalk& w, UbxFrame& frame) {
    if (w.source == ScriptSource::kEntries) return NextCfgEntry(w, frame);
    std::string_view text = Text(w);
    std::size_t found = w.cursor < text.size() ? text.find("CFG", w.cursor) : text.npos;
    if (found == text.npos) return Ended(w);
    // Set before the entry is checked, so a refused one is not found again. It can land past the
    // end of the text, which the next call takes as the end.
    w.cursor = found + kSearchSkip;

    std::size_t name_end = std::min(text.find(' ', found), text.size());
    w.entry_name = std::string(text.substr(found, std::min(name_end - found, kEntryNameLimit)));
    w.entry_offset = 0;

    std::optional<EntryHead> head = ReadHead(text, found);
    // The head must exist before its length is read, and the limit of 120 keeps the writes below
    // inside the frame: 6 + 120 + 2 = 128 bytes.
    if (!head || head->payload_length > kUbxMaxPayload ||
        !HoldsPayload(text, head->blank, head->payload_length))
        return WalkResult::kRefused;

    const std::size_t blank = head->blank;
    const std::size_t n = head->payload_length;
    UbxFrame built;
    built.bytes[0] = kUbxSync1;
    built.bytes[1] = kUbxSync2;
    for (std::size_t i = 0; i < 4; ++i)
        built.bytes[2 + i] = HexPair(text, blank + 3 + kPerByte * i);
    for (std::size_t k = 0; k < n; ++k)
        built.bytes[6 + k] = HexPair(text, blank + kPayloadAt + kPerByte * k);
    // Covers class, id, both length bytes and the payload. With n = 6 that is bytes[2] to
    // bytes[11]; the checksum goes to bytes[12] and bytes[13], and the length is 14.
    UbxChecksum(&built.bytes[2], n + 4);
    built.length = n + kUbxOverhead;
    frame = built;
    w.entry_offset = found;
    return WalkResult::kBuilt;
}

bool ReadExpectedVersion(ScriptWalk& w) {
    if (w.source == ScriptSource::kEntries) return ReadVersionEntry(w);
    std::string_view text = Text(w);
    // Searches from the start whatever the cursor is, so the record can be read at any point of
    // the walk.
    std::size_t found = text.find("MON-VER");
    std::optional<EntryHead> head;
    if (found != text.npos) head = ReadHead(text, found);
    // Cut before HoldsPayload is asked, so an entry that states more than 290 bytes needs only its
    // first 290 in the script.
    std::size_t n = head ? std::min(head->payload_length, kVersionRecordCapacity) : 0;
    if (!head || !HoldsPayload(text, head->blank, n)) {
        w.entry_name = "ERROR";
        w.entry_offset = 0;
        return false;
    }
    VersionRecord record;
    for (std::size_t k = 0; k < n; ++k)
        record.bytes[k] = HexPair(text, head->blank + kPayloadAt + kPerByte * k);
    record.length = n;
    w.expected = record;
    return true;
}

}  // namespace gnss
