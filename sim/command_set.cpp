// The command set. Names are matched exactly and case-sensitively; a field that is not
// exactly the width the command takes is refused with "?", as is an unknown command. A
// setting answers with the value now in force, in the same width as its query.
#include "sim/command_set.h"

#include <chrono>

#include "sim/sim_text.h"

namespace sim {

namespace {

// substr cuts the count to what is there, so a text shorter than the prefix compares unequal
// instead of throwing.
bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Deterministic wobble for measured values, so that successive lines differ a little.
int wobble(std::int64_t second, int spread, int salt) {
    // The unsigned 64-bit product wraps without undefined behaviour. The same second and salt give
    // the same value again, and each measured quantity uses its own salt so that they do not move
    // together.
    std::uint64_t x =
        static_cast<std::uint64_t>(second) * 2654435761u + static_cast<unsigned>(salt) * 40503u;
    x ^= x >> 13;
    // The remainder runs from 0 to 2 * spread, so the result stays within -spread..spread. For
    // second 0, spread 20 and salt 1, x is 40503, then 40499 after the shift; modulo 41 leaves 32,
    // and the result is 12.
    return static_cast<int>(x % static_cast<std::uint64_t>(2 * spread + 1)) - spread;
}

// The checksum is the XOR of the body alone. Callers therefore pass the text without "$" and "*",
// which are added here; no line end is added.
std::string nmea(std::string body) {
    unsigned sum = 0;
    for (unsigned char c : body) sum ^= c;
    return "$" + body + format_text("*%02X", sum);
}

}  // namespace

// The system clock is read once, here, and tied to start; later times are reckoned from that pair.
// In each row of the table the printf width must agree with the digit count, plus one where the
// setting has a sign, or an answer would not have the width of its query.
CommandSet::CommandSet(const Options& options, TimePoint start)
    : id_text_(options.id_text),
      serial_text_(options.serial_text),
      status_override_(options.status_override),
      start_(start),
      time_(std::chrono::duration_cast<std::chrono::seconds>(
                std::chrono::system_clock::now().time_since_epoch())
                .count(),
            start),
      settings_{{
          {"DE", 9, false, 0, 999999999, 0, "%09ld"},
          {"PW", 9, false, 0, 999999999, 100000, "%09ld"},
          {"TW", 3, false, 0, 255, 10, "%03ld"},
          {"AW", 3, false, 0, 255, 50, "%03ld"},
          {"TC", 6, false, 0, 999999, 0, "%06ld"},
          {"CO", 3, true, -128, 127, 0, "%+04ld"},
          {"FC", 5, true, -32768, 32767, 0, "%+06ld"},
      }} {
    // One loop serves both memories because they have the same size. The cast keeps the low eight
    // bits: index 7 gives 270 in ram_, stored as 0x0E. The tuning word has to be written after
    // this fill, which would overwrite it.
    for (std::size_t i = 0; i < ram_.size(); ++i) {
        ram_[i] = static_cast<std::uint8_t>(i * 37 + 11);
        eeprom_[i] = static_cast<std::uint8_t>(i * 53 + 7);
    }
    // The stored DDS tuning word, most significant byte first: 10 MHz.
    eeprom_[0x0D] = 0x2A;
    eeprom_[0x0E] = 0xAA;
    eeprom_[0x0F] = 0xAA;
    eeprom_[0x10] = 0xAB;
}

// Only the parameter table is reloaded. Numeric settings, switches and the time of day keep what
// earlier commands gave them.
void CommandSet::on_reset() { parameters_.reload_ram(); }

// Fractions of a second are cut off, so everything derived from this count stays the same for a
// whole second.
std::int64_t CommandSet::seconds_since_start(TimePoint now) const {
    return std::chrono::duration_cast<std::chrono::seconds>(now - start_).count();
}

// An unknown name yields 0, which a caller cannot tell from a stored zero, so pass only names from
// the table.
long CommandSet::setting(std::string_view name) const {
    for (const auto& s : settings_)
        if (name == s.name) return s.value;
    return 0;
}

// The order is the priority: an override digit wins over everything, and freezing hides tracking
// and sync. Sync counts only while tracking is on, so TR0 with SY1 still gives '4'. An override
// that is not a digit is ignored.
char CommandSet::status() const {
    if (status_override_ >= '0' && status_override_ <= '9') return status_override_;
    if (frozen_) return '7';
    if (tracking_ && sync_) return '3';
    if (tracking_) return '2';
    return '4';
}

// The word is put together from eeprom_ at each call, with no second copy to keep in step. The
// bytes are widened before the shift so that the top one cannot run into a sign bit.
std::uint32_t CommandSet::dds() const {
    return (std::uint32_t{eeprom_[0x0D]} << 24) | (std::uint32_t{eeprom_[0x0E]} << 16) |
           (std::uint32_t{eeprom_[0x0F]} << 8) | std::uint32_t{eeprom_[0x10]};
}

// Whole names and the BT, MA and FREEZE families are tried first, then a chain of parsers. An
// answer still empty at the end becomes "?". Reset and beat requests return early with an action
// and no answer, and the caller has to carry them out.
CommandOutcome CommandSet::handle(std::string_view line, TimePoint now) {
    CommandOutcome out;
    std::optional<std::string> answer;
    if (line == "ID") {
        answer = id_text_;
    } else if (line == "SN") {
        answer = serial_text_;
    } else if (line == "ST") {
        answer = std::string(1, status());
    } else if (line == "RESET") {
        out.action = CommandOutcome::Action::kReset;
        return out;
    } else if (starts_with(line, "BT") && line.size() == 3) {
        char kind = line[2];
        if (kind == '0') {
            // No acknowledgement: the beat lines are the answer, and BT0 ends them silently.
            out.action = CommandOutcome::Action::kStopBeat;
            return out;
        }
        // Any other kind leaves the answer empty and skips the parser chain, so "BTC" is refused.
        if ((kind >= '1' && kind <= '9') || kind == 'A' || kind == 'B' || kind == 'R' ||
            kind == 'Z') {
            out.action = CommandOutcome::Action::kBeat;
            out.beat_kind = kind;
            return out;
        }
    } else if (starts_with(line, "MA")) {
        answer = parameters_.answer(line);
    } else if (line == "M") {
        answer = monitor_line(now);
    } else if (line == "VS") {
        // The stability of PPSREF is known only while the clock tracks it.
        answer = tracking_
                     ? format_text("%.2f", 2.0 + wobble(seconds_since_start(now), 40, 3) / 100.0)
                     : std::string("?");
    } else if (line == "VT") {
        // This reads the stored TC value, so "TC000300" makes VT answer 000300.
        const long time_constant = setting("TC");
        answer = format_text("%06ld", time_constant ? time_constant : 600L);  // 0: adaptive
    } else if (starts_with(line, "FREEZE")) {
        // Any other field leaves the answer empty and frozen_ as it was.
        std::string_view arg = line.substr(6);
        if (arg == "?") {
            answer = frozen_ ? "1" : "0";
        } else if (arg == "0" || arg == "1") {
            frozen_ = arg == "1";
            answer = std::string(arg);
        }
    } else {
        // A parser returns nothing both for a foreign name and for a bad field, so a refused line
        // moves on to the next one. dds_word stays last because it checks only the leading T,
        // which TC, TD, TR and TW share.
        if (!answer) answer = numeric(line);
        if (!answer) answer = pulse_rate(line);
        if (!answer) answer = switch_command(line);
        if (!answer) answer = time_or_date(line, now);
        if (!answer) answer = memory_read(line);
        if (!answer) answer = dds_word(line);
    }
    if (!answer) {
        out.unknown = true;
        answer = "?";
    } else if (*answer == "?") {
        // A handler may answer "?" itself, as VS does while tracking is off; that counts as not
        // understood too.
        out.unknown = true;
    }
    out.answer = std::move(answer);
    return out;
}

// The first matching name decides. All names have two letters, which is why the field starts at
// index 2.
std::optional<std::string> CommandSet::numeric(std::string_view line) {
    for (auto& s : settings_) {
        if (!starts_with(line, s.name)) continue;
        std::string_view arg = line.substr(2);
        // The query fills the setting's field with '?', its sign place too or not: "FC??????"
        // and "CO+???" both ask.
        std::string_view marks = arg;
        if (s.with_sign && !marks.empty() && (marks[0] == '+' || marks[0] == '-'))
            marks.remove_prefix(1);
        const std::size_t field = s.width + (s.with_sign ? 1 : 0);
        if (arg.size() == field && all_of_char(marks, '?')) return format_text(s.format, s.value);
        long v = 0;
        // The range is checked before anything is stored, so a refused value such as CO+128 leaves
        // the old one in force.
        if (!parse_fixed_decimal(arg, s.width, s.with_sign, v) || v < s.min || v > s.max)
            return std::nullopt;
        s.value = v;
        return format_text(s.format, s.value);
    }
    return std::nullopt;
}

std::optional<std::string> CommandSet::pulse_rate(std::string_view line) {
    if (!starts_with(line, "PP")) return std::nullopt;
    std::string_view arg = line.substr(2);
    if (arg.size() != 6) return std::nullopt;
    if (!all_of_char(arg, '?')) {
        long period = 0, offset = 0;
        // Both halves must pass before either is stored. PP010005 sets period 10 and offset 5 and
        // answers 010005.
        if (!parse_fixed_decimal(arg.substr(0, 3), 3, false, period) ||
            !parse_fixed_decimal(arg.substr(3), 3, false, offset) || period > 255 || offset > 255)
            return std::nullopt;
        pulse_period_ = period;
        pulse_offset_ = offset;
    }
    return format_text("%03ld%03ld", pulse_period_, pulse_offset_);
}

std::optional<std::string> CommandSet::switch_command(std::string_view line) {
    if (line.size() != 3) return std::nullopt;
    const char c = line[2];
    if (starts_with(line, "TR") || starts_with(line, "SY")) {
        // The reference lets one piece of code set or query either switch; '?' changes nothing and
        // falls through to the answer.
        bool& flag = line[0] == 'T' ? tracking_ : sync_;
        if (c == '0' || c == '1')
            flag = c == '1';
        else if (c != '?')
            return std::nullopt;
        return std::string(flag ? "1" : "0");
    }
    if (starts_with(line, "FS")) {
        // 9 asks for the mode; 2 and 3 save a frequency now and leave the mode as it is.
        if (c == '0' || c == '1')
            save_mode_ = c - '0';
        else if (c != '9' && c != '2' && c != '3')
            return std::nullopt;
        // The answer is the mode, not the digit sent: FS2 while the mode is 1 answers "1".
        return format_text("%d", save_mode_);
    }
    return std::nullopt;
}

std::optional<std::string> CommandSet::time_or_date(std::string_view line, TimePoint now) {
    const bool time_of_day = starts_with(line, "TD");
    if (!time_of_day && !starts_with(line, "DT")) return std::nullopt;
    std::string_view arg = line.substr(2);
    if (time_of_day) {
        int h = 0, m = 0, s = 0;
        // An empty field is a query. After a setting, the answer is read back from the clock at
        // the same moment, so it shows the new value.
        if (!arg.empty()) {
            if (!parse_time_of_day(arg, h, m, s)) return std::nullopt;
            time_.set_time_of_day(h, m, s, now);
        }
        return format_time_of_day(time_.now(now));
    }
    int y = 0, mo = 0, d = 0;
    if (!arg.empty()) {
        if (!parse_date(arg, y, mo, d)) return std::nullopt;
        time_.set_date(y, mo, d, now);
    }
    return format_date(time_.now(now));
}

std::optional<std::string> CommandSet::memory_read(std::string_view line) const {
    // Exactly two characters follow the letter, so a parsed position cannot exceed 0xFF, the last
    // index of either memory. At start-up R07 answers 0E and L0D answers 2A.
    if (line.size() != 3 || (line[0] != 'R' && line[0] != 'L')) return std::nullopt;
    std::uint32_t position = 0;
    if (!parse_hex(line.substr(1), position)) return std::nullopt;
    const auto& memory = line[0] == 'R' ? ram_ : eeprom_;
    return format_text("%02X", static_cast<unsigned>(memory[position]));
}

// "T" with the tuning word in hexadecimal. "TC", "TD", "TR" and "TW" with a valid field of
// their own were taken before; a word such as C0123456 still reaches this point, because
// "TC" takes exactly six decimal digits.
std::optional<std::string> CommandSet::dds_word(std::string_view line) {
    if (line.empty() || line[0] != 'T') return std::nullopt;
    std::uint32_t word = 0;
    if (!parse_hex(line.substr(1), word)) return std::nullopt;
    // These are the bytes dds() and the L reads look at, so a new word shows up in both. A word
    // that does not parse returns before any of them changes.
    eeprom_[0x0D] = static_cast<std::uint8_t>(word >> 24);
    eeprom_[0x0E] = static_cast<std::uint8_t>(word >> 16);
    eeprom_[0x0F] = static_cast<std::uint8_t>(word >> 8);
    eeprom_[0x10] = static_cast<std::uint8_t>(word);
    return format_text("%08X", static_cast<unsigned>(dds()));
}

std::string CommandSet::monitor_line(TimePoint now) const {
    static const int kBase[8] = {0x8C, 0x5A, 0xB4, 0x96, 0x7F, 0x3C, 0x48, 0x00};
    const auto second = seconds_since_start(now);
    std::string line;
    for (int i = 0; i < 8; ++i) {
        // The last value stays at 00; the others move by at most 3 around their base. At second 0
        // the first one is 0x8C - 3, printed as "89 ".
        int v = kBase[i] + (i == 7 ? 0 : wobble(second, 3, i));
        line += format_text("%02X ", static_cast<unsigned>(v & 0xFF));
    }
    return line;  // eight values, each followed by one blank: 24 characters
}

// Calendar fields come from time_, which TD and DT move, while the measured values and the R and G
// counts follow the seconds since start and ignore such a change.
std::string CommandSet::beat_line(char kind, TimePoint now) const {
    const CivilTime t = time_.now(now);
    const auto second = seconds_since_start(now);
    const int phase_ns = wobble(second, 20, 1);
    const int comparator = 120 + wobble(second, 9, 2);
    const std::string hhmmss = format_text("%02d%02d%02d", t.hour, t.minute, t.second);
    const std::string ddmmyy = format_text("%02d%02d%02d", t.day, t.month, t.year % 100);
    switch (kind) {
        case '1':
            return format_text("%+06d", phase_ns);
        case '2':
            return format_text("PC %+05d", comparator);
        case '3':
            return format_text("%+06d %+05d", phase_ns, comparator);
        case '4':
            return format_time_of_day(t);
        case '5':
            return format_text("%c TR%d SY%d FR%d", status(), tracking_ ? 1 : 0, sync_ ? 1 : 0,
                               frozen_ ? 1 : 0);
        case '6':
            // Kind 6 is a valid beat whose line is empty.
            return "";
        case '7':
            return format_date(t) + " " + format_time_of_day(t) + " " + status();
        case '8':
            // With phase_ns within -20..20 the fraction lies between 480000 and 520000, so it is
            // never negative and fits its nine digits. A phase of 12 prints as 000512000.
            return format_text("R %010lld.%09d", static_cast<long long>(second),
                               500000 + phase_ns * 1000);
        case '9':
            return format_text("G %010lld.%09d", static_cast<long long>(second),
                               120000000 + comparator * 1000);
        case 'A':
            return nmea("PZELA," + hhmmss + "," + ddmmyy +
                        format_text(",%+06d,%c", phase_ns, status()));
        case 'B':
            // TC goes out as stored, so 0 appears as 000000 here, whereas VT replaces it with 600.
            return nmea(format_text("PZELB,%+06ld,%+06d,%06ld,%c", setting("FC"), comparator,
                                    setting("TC"), status()));
        case 'R':
            // Only the time and date vary; the rest of the sentence is constant text.
            return nmea("GPRMC," + hhmmss + ".00,A,4807.0380,N,01131.0000,E,0.0,0.0," + ddmmyy +
                        ",,,A");
        case 'Z':
            return nmea("GPZDA," + hhmmss +
                        format_text(".00,%02d,%02d,%04d,00,00", t.day, t.month, t.year));
        default:
            return "";
    }
}

}  // namespace sim
