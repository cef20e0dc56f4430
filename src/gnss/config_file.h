// Receiver configuration files in the receiver maker's text format: the version record
// (MON-VER) first, then one configuration message a line, "NAME - CL ID LL LH payload...", as
// in "CFG-RATE - 06 08 06 00 E8 03 01 00 01 00". A built-in-style script (entries on one line,
// two blanks between them) reads the same way. Blank lines and lines that begin with "#" are
// skipped. Every entry is checked before anything is sent: the name form, the hex pairs, the
// length field against the payload given and, for a configuration message, that its frame
// fits the 128-byte transmit buffer. The entries read are what the run walks
// (LoadScriptEntries); they are never written out as text to be read again. Writing the
// format back (ConfigFileLine) serves the receiver dump.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gnss {

// The run reads an "END" after five steps or fewer as a walk by hand (no save, no report):
// version, datum and three messages. A file for a whole run carries at least four.
inline constexpr std::size_t kFileMinimumCfgEntries = 4;

struct ConfigFileFault {
    std::size_t line = 0;  // 1-based; the line of the entry at fault
    std::string reason;
};

struct ConfigFileEntry {
    std::size_t line = 0;
    std::string name;
    std::uint8_t msg_class = 0;
    std::uint8_t msg_id = 0;
    std::vector<std::uint8_t> payload;
};

struct ConfigFile {
    std::optional<ConfigFileFault> fault;  // set: the file is refused, nothing else holds
    std::vector<ConfigFileEntry> entries;  // MON-VER first, then the CFG entries in order
};

// Takes a file only when its entries as a one-line script (ScriptLength) fit the 8,000-byte
// script buffer with its terminating zero, as a built-in script does.
ConfigFile ReadConfigFile(std::string_view text);

// The characters an entry takes in the built-in one-line form: its line (ConfigFileLine) and
// the two blanks after it. ScriptLength: all of them, the length of the whole text.
std::size_t ScriptCharacters(const ConfigFileEntry& entry);
std::size_t ScriptLength(std::span<const ConfigFileEntry> entries);
// The entries written in the built-in one-line form (ScriptLength characters), which
// LoadScriptText reads; for comparing the two ways of walking a file.
std::string ScriptText(std::span<const ConfigFileEntry> entries);

// One entry as a line of the maker's format, without line end: "CFG-RXM - 06 11 02 00 48 00".
std::string ConfigFileLine(std::string_view name, std::uint8_t msg_class, std::uint8_t msg_id,
                           const std::vector<std::uint8_t>& payload);

}  // namespace gnss
