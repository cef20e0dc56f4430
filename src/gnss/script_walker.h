// The script walker: loads a configuration script, turns its CFG entries one after the other
// into ready UBX frames, and reads the version record that the script's MON-VER entry expects.
// A script is either a text in the built-in one-line form (the buffer) or the entries a
// configuration file was read into (config_file.h), walked as they are: the same frames, names,
// offsets and results as the file's entries written out as a one-line text would give. The
// walk (source, cursor and expected record) is the caller's: the receiver dialog's lives as
// long as the program, in its program object, so a new dialog finds the last walk where it
// was left. The script texts are in receiver_scripts.h; sending the frames is left to the run.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "gnss/config_file.h"
#include "gnss/ubx_frame.h"
#include "gnss/version_record.h"

namespace gnss {

inline constexpr std::size_t kScriptBufferSize = 8000;  // the text and its terminating zero
inline constexpr std::size_t kEntryNameLimit = 15;

enum class ScriptSource {
    kText,     // the buffer
    kEntries,  // a configuration file's entries
};

struct ScriptWalk {
    ScriptSource source = ScriptSource::kText;
    std::array<char, kScriptBufferSize> buffer{};  // a loaded text, zero-terminated
    std::size_t length = 0;                        // characters before the terminating zero
    std::vector<ConfigFileEntry> entries;          // loaded entries, MON-VER first
    // Text: where the search for the next CFG begins. Entries: the next entry to look at.
    std::size_t cursor = 0;
    VersionRecord expected;        // from the MON-VER entry
    std::string entry_name;        // the entry just produced, or "START", "END", "ERROR"
    std::size_t entry_offset = 0;  // its first character in the script; 0: no message built
};

// Loads built-in script `selector` (2 to 7, anything else script 1): cursor to the start,
// name "START", offset 0.
void LoadScript(ScriptWalk& walk, int selector);
// Loads a script text of the same format. A text that does not fit the buffer (8,000 bytes
// with the terminating zero) is refused and nothing changes. A zero byte ends the text.
bool LoadScriptText(ScriptWalk& walk, std::string_view text);
// Loads a configuration file's entries (ReadConfigFile), to be walked as they are. The limit is
// the text's: entries that would take 8,000 characters or more as a one-line script
// (ScriptLength) are refused and nothing changes. An entry's offset is where it would begin in
// that text, so an entry built is never at offset 0 behind the version record.
bool LoadScriptEntries(ScriptWalk& walk, std::vector<ConfigFileEntry> entries);

enum class WalkResult {
    kBuilt,    // the next CFG entry is in the frame; name and offset tell which
    kEnd,      // no CFG entry left: name "END", offset 0, cursor back to the start
    kRefused,  // the entry cannot be sent: its payload does not fit the 128-byte transmit
               // buffer, or its bytes run past the end of the script; name tells which entry,
               // offset 0, the frame is left as it was and the walk goes on after it
};

// Produces the next CFG entry after the cursor as a complete frame in `frame` (sync, class,
// id, length, payload, checksum). In a text, the entry is trusted as far as the script holds
// it: the " - " and the blanks are not checked and a character that is not a hex digit reads
// as 0. Of the entries, the next whose name begins with "CFG" is built from its class, id and
// payload.
WalkResult NextCfgMessage(ScriptWalk& walk, UbxFrame& frame);

// Fills the expected record (at most 290 bytes) from the script's MON-VER entry; cursor, name
// and offset stay. A script without a whole MON-VER entry gives name "ERROR", offset 0 and
// false, and the record keeps its previous contents.
bool ReadExpectedVersion(ScriptWalk& walk);

}  // namespace gnss
