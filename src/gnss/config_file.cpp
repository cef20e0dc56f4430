// Reading and writing the maker's configuration file format; see config_file.h.
#include "gnss/config_file.h"

#include <charconv>
#include <span>

#include "gnss/script_walker.h"
#include "gnss/ubx_frame.h"

namespace gnss {

namespace {

// Turns configuration text into checked entries, and entries back into text. ReadConfigFile cuts
// the text into lines and the lines into entries; TakeEntry checks each one and appends it. The
// first fault ends the reading through Refuse, which leaves a reason and no entries. Order
// matters, because the entries already taken decide whether a version record is due. The limits on
// the whole file, entry count and then script length, are tested last.
constexpr std::size_t kShortestName = 7;  // "CFG-ANT", "MON-VER"
constexpr std::size_t kWalkerSkip = 10;   // the shortest name and " - "
constexpr std::uint8_t kClassCfg = 0x06, kClassMon = 0x0A, kIdMonVer = 0x04;
constexpr std::size_t kLongestScript = kScriptBufferSize - 1;

bool Blank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string_view> Tokens(std::string_view line) {
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && Blank(line[i])) ++i;
        std::size_t start = i;
        while (i < line.size() && !Blank(line[i])) ++i;
        // Blanks at the end of a line leave start at its end; the test keeps them from adding an
        // empty token.
        if (i > start) tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

std::optional<std::uint8_t> HexPair(std::string_view token) {
    if (token.size() != 2) return std::nullopt;
    unsigned value = 0;
    auto [end, ec] = std::from_chars(token.data(), token.data() + 2, value, 16);
    // from_chars stops at the first character that is no hex digit, so "4G" yields 4 without an
    // error. Comparing the end pointer refuses it. Lower-case digits pass.
    if (ec != std::errc() || end != token.data() + 2) return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

// Upper-case letters and digits with one hyphen inside, 7 to 15 characters. The walker finds
// entries by "CFG" and searches on from 10 characters past the one it found, so a name must
// not hold another "CFG" from its tenth character on.
std::optional<std::string> NameFault(std::string_view name) {
    if (name.size() < kShortestName || name.size() > kEntryNameLimit)
        return "the name " + std::string(name) + " is not 7 to 15 characters long";
    std::size_t hyphens = 0;
    for (char c : name) {
        if (c == '-')
            ++hyphens;
        else if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return "the name " + std::string(name) +
                   " is not upper-case letters and digits with one hyphen";
    }
    if (hyphens != 1 || name.front() == '-' || name.back() == '-')
        return "the name " + std::string(name) +
               " is not upper-case letters and digits with one hyphen";
    // For a name shorter than ten characters the search begins past its end and finds nothing.
    if (name.find("CFG", kWalkerSkip) != std::string_view::npos)
        return "the name " + std::string(name) + " holds \"CFG\" from its tenth character on";
    return std::nullopt;
}

std::string HexText(std::uint8_t b) {
    static const char kDigits[] = "0123456789ABCDEF";
    return {kDigits[b >> 4], kDigits[b & 0x0F]};
}

// Checks one entry (its tokens from the name on) and adds it to `file`.
std::optional<std::string> TakeEntry(std::span<const std::string_view> tokens, std::size_t line,
                                     ConfigFile& file) {
    // The caller passes at least one token; the name is copied because the tokens are views into
    // the file text.
    const std::string name(tokens[0]);
    if (auto fault = NameFault(name)) return fault;
    if (tokens.size() < 2 || tokens[1] != "-")
        return name + ": the name is not followed by \" - \"";
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 2; i < tokens.size(); ++i) {
        std::optional<std::uint8_t> b = HexPair(tokens[i]);
        if (!b)
            return name + ": \"" + std::string(tokens[i]) + "\" is not a byte of two hex digits";
        bytes.push_back(*b);
    }
    // Must come before the entry is built, which reads bytes 0 and 1 and starts the payload at
    // byte 4. Exactly four bytes are accepted and give an empty payload.
    if (bytes.size() < 4) return name + ": the entry ends before its class, id and length";
    ConfigFileEntry entry{line, name, bytes[0], bytes[1], {bytes.begin() + 4, bytes.end()}};
    // The low byte comes first: 06 00 is 6, and 2C 01 is 44 + 256 = 300.
    const std::size_t length = bytes[2] + 256u * bytes[3];
    if (length != entry.payload.size())
        return name + ": the length field says " + std::to_string(length) +
               " payload bytes, the entry gives " + std::to_string(entry.payload.size());

    const bool version = name == "MON-VER";
    // Tested before the entry is appended, so an empty list means this is the first entry of the
    // file.
    if (file.entries.empty() && !version)
        return name + ": the first entry must be the version record MON-VER";
    if (version) {
        if (!file.entries.empty()) return "MON-VER: a second version record";
        if (entry.msg_class != kClassMon || entry.msg_id != kIdMonVer)
            return "MON-VER: class and id are not 0A 04";
    } else {
        if (!name.starts_with("CFG-"))
            return name + ": not a configuration message (only MON-VER and CFG entries are taken)";
        if (entry.msg_class != kClassCfg)
            return name + ": a CFG entry of class " + HexText(entry.msg_class) + ", not 06";
        // Applies to CFG entries; the version record is not held to the frame limit.
        if (length > kUbxMaxPayload)
            return name + ": its frame of " + std::to_string(length + kUbxOverhead) +
                   " bytes does not fit the 128-byte transmit buffer";
    }
    // Reached when every check has passed, so the list holds accepted entries only.
    file.entries.push_back(std::move(entry));
    return std::nullopt;
}

// Line and reason are taken by value: the caller may form them from an entry that the clear below
// destroys.
void Refuse(ConfigFile& file, std::size_t line, std::string reason) {
    file.fault = ConfigFileFault{line, std::move(reason)};
    file.entries.clear();
}

}  // namespace

std::string ConfigFileLine(std::string_view name, std::uint8_t msg_class, std::uint8_t msg_id,
                           const std::vector<std::uint8_t>& payload) {
    std::string line(name);
    // The two length bytes go out low byte first, the order in which TakeEntry reads them back.
    // They can express up to 65,535 payload bytes.
    line += " - " + HexText(msg_class) + " " + HexText(msg_id) + " " +
            HexText(static_cast<std::uint8_t>(payload.size() & 0xFF)) + " " +
            HexText(static_cast<std::uint8_t>(payload.size() >> 8));
    for (std::uint8_t b : payload) line += " " + HexText(b);
    return line;
}

// Counts what ConfigFileLine would write without building it, so the two must change together.
// CFG-RATE with 6 payload bytes takes 8 + 14 + 18 + 2 = 42 characters.
std::size_t ScriptCharacters(const ConfigFileEntry& entry) {
    constexpr std::size_t kHead = 3 + 11;  // " - " and "CL ID LL LH" after the name
    constexpr std::size_t kPerByte = 3;    // " PP"
    constexpr std::size_t kSeparator = 2;  // the two blanks before the next entry
    return entry.name.size() + kHead + kPerByte * entry.payload.size() + kSeparator;
}

std::size_t ScriptLength(std::span<const ConfigFileEntry> entries) {
    std::size_t length = 0;
    for (const ConfigFileEntry& e : entries) length += ScriptCharacters(e);
    return length;
}

std::string ScriptText(std::span<const ConfigFileEntry> entries) {
    std::string text;
    text.reserve(ScriptLength(entries));
    // The last entry gets its two blanks as well, which keeps the text as long as ScriptLength
    // says.
    for (const ConfigFileEntry& e : entries)
        text += ConfigFileLine(e.name, e.msg_class, e.msg_id, e.payload) + "  ";
    return text;
}

ConfigFile ReadConfigFile(std::string_view text) {
    ConfigFile file;
    // A text editor may have put a UTF-8 byte order mark in front.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // Left in place, the mark would stick to the first token and NameFault would refuse the name.
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    std::size_t number = 0;
    std::size_t last_line = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a line feed the rest of the text is the last line, and emptying text ends the
        // loop. A line feed at the very end adds no further line to the count.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::vector<std::string_view> tokens = Tokens(line);
        // A "#" counts as a comment when it begins the first token, so an indented one is skipped
        // too. After an entry on the same line it is taken as a byte and refused.
        if (tokens.empty() || tokens[0].starts_with('#')) continue;
        // Remembers the last line that held entries, so a fault about too few of them does not
        // point at trailing blanks or comments.
        last_line = number;
        // A new entry starts at every name (a token with a hyphen other than the separator),
        // so a one-line script reads entry by entry.
        std::size_t first = 0;
        // The loop runs one step past the last token to hand over the final entry. In "MON-VER -
        // 0A 04 00 00 CFG-ANT - ..." token 6 is a name, so tokens 0 to 5 go to TakeEntry and first
        // becomes 6. Token 0 opens an entry whatever it looks like, which leaves a bad name to
        // NameFault.
        for (std::size_t i = 1; i <= tokens.size(); ++i) {
            bool starts_entry = i < tokens.size() && tokens[i] != "-" &&
                                tokens[i].find('-') != std::string_view::npos;
            if (i < tokens.size() && !starts_entry) continue;
            std::span<const std::string_view> entry(tokens.data() + first, i - first);
            if (auto fault = TakeEntry(entry, number, file)) {
                Refuse(file, number, *fault);
                return file;
            }
            first = i;
        }
    }
    // Must stay ahead of the next test, where size() - 1 on an empty list would wrap round to a
    // huge number.
    if (file.entries.empty()) {
        Refuse(file, number, "no entries: the file holds neither MON-VER nor CFG messages");
        return file;
    }
    // The first entry is known to be MON-VER, so the rest are CFG entries; five entries in all are
    // just enough.
    if (file.entries.size() - 1 < kFileMinimumCfgEntries) {
        Refuse(file, last_line,
               "only " + std::to_string(file.entries.size() - 1) +
                   " configuration entries: a run needs at least 4 (it takes an end after 5 "
                   "steps or fewer for a walk by hand, with neither save nor report)");
        return file;
    }
    std::size_t script_length = 0;
    for (const ConfigFileEntry& e : file.entries) {
        script_length += ScriptCharacters(e);
        // Testing after each addition lets the fault name the entry that crosses the limit.
        if (script_length > kLongestScript) {
            Refuse(file, e.line,
                   e.name +
                       ": the entries up to here take more than 7,999 characters as a "
                       "script, more than the script buffer holds");
            return file;
        }
    }
    return file;
}

}  // namespace gnss
