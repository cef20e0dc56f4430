// Reading a child run's printed lines into its port's record, and the batch's summaries.
#include "cli/batch/batch_record.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "cli/process/command_name.h"
#include "cli/process/exit_codes.h"
#include "numbers/exact_rounding.h"
#include "plot/record_files.h"

namespace cli::batch {

namespace {

// substr cuts at the end of the text, so a line shorter than the prefix simply compares unequal.
bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// A line the reporter stamped ("[    12.345] text") without its stamp; other lines as they are.
std::string_view unstamped(std::string_view line) {
    // Only spaces, digits and dots may stand between the brackets. In "[    12.345] text" the
    // first other character is the "]" at 11, so the text from 13 on is returned; "[note] text"
    // stops at the "n" and is kept whole.
    if (starts_with(line, "[")) {
        std::size_t close = line.find("] ");
        if (close != std::string_view::npos && close < 16 &&
            line.find_first_not_of(" 0123456789.", 1) == close)
            return line.substr(close + 2);
    }
    return line;
}

// Removes spaces only, not tabs; a text of nothing but spaces gives "".
std::string trimmed(std::string_view text) {
    std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos) return "";
    std::size_t end = text.find_last_not_of(' ');
    return std::string(text.substr(begin, end - begin + 1));
}

// Reads "N/M records" out of a progress line; false when the line has none.
bool read_records(std::string_view line, unsigned& done, unsigned& total) {
    // Works outward from the word: in "sent 120/3400 records" it is found at 13, the space before
    // the numbers at 4 and the slash at 8, giving 120 and 3400.
    std::size_t at = line.find(" records");
    if (at == std::string_view::npos) return false;
    std::size_t start = line.rfind(' ', at - 1);
    std::size_t begin = start == std::string_view::npos ? 0 : start + 1;
    std::size_t slash = line.find('/', begin);
    if (slash == std::string_view::npos || slash > at) return false;
    auto number = [](std::string_view digits, unsigned& value) {
        // Nine digits are at most 999999999, which fits a 32-bit unsigned.
        if (digits.empty() || digits.size() > 9) return false;
        value = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        return true;
    };
    // Both numbers are read into locals first, so the caller's values stay unchanged when either
    // one is malformed.
    unsigned d = 0, t = 0;
    if (!number(line.substr(begin, slash - begin), d) ||
        !number(line.substr(slash + 1, at - slash - 1), t))
        return false;
    done = d;
    total = t;
    return true;
}

std::string seconds_text(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}

}  // namespace

const char* phase_name(Phase phase) {
    switch (phase) {
        case Phase::kWaiting:
            return "waiting";
        case Phase::kIdentifying:
            return "identifying";
        case Phase::kIdentified:
            return "identified";
        case Phase::kUpdating:
            return "reading for the update";
        case Phase::kProgramming:
            return "programming";
        case Phase::kFinishing:
            return "copying parameters";
        case Phase::kPassThrough:
            return "in pass-through";
        case Phase::kDone:
            return "done";
        case Phase::kNotStarted:
            return "not started";
    }
    // Reached only for a value outside the enum, as each phase has its case above.
    return "?";
}

// recovery_advice names these same three phases in its switch; a new critical phase needs an entry
// in both.
bool phase_is_critical(Phase phase) {
    return phase == Phase::kProgramming || phase == Phase::kFinishing ||
           phase == Phase::kPassThrough;
}

// Moves the record along by the line's opening words. The tests run in order and the first match
// wins; a line that matches none is tried as a progress line.
void PortRecord::take_line(std::string_view raw) {
    std::string_view line = unstamped(raw);
    // The line is stored with its stamp, and blank lines are passed over, so that ended() has real
    // text to fall back on as a verdict.
    if (!trimmed(line).empty()) last_line = std::string(raw);
    // Even a blank line proves that the child runs, so any first line ends the waiting.
    if (phase == Phase::kWaiting) phase = Phase::kIdentifying;

    if (starts_with(line, "Identification:")) {
        // The first identification is kept. A later one in the same run, perhaps of new firmware,
        // must not replace what the clock said at the start.
        if (id_before.empty()) id_before = trimmed(line.substr(15));
    } else if (starts_with(line, "Serial number:")) {
        if (serial_number.empty()) serial_number = trimmed(line.substr(14));
        // Moves on only from kIdentifying, so a serial number printed again later can't pull an
        // update or pass-through back to an earlier phase.
        if (phase == Phase::kIdentifying) phase = Phase::kIdentified;
    } else if (starts_with(line, "Title:")) {
        // The last of the identification's lines.
        if (phase == Phase::kIdentifying) phase = Phase::kIdentified;
    } else if (starts_with(line, "Verdict:")) {
        // Unlike the identification, a later verdict replaces an earlier one. verdict_seen is kept
        // apart from the text because ended() may fill `verdict` itself, and recovery_advice must
        // know whether the child spoke.
        verdict = trimmed(line.substr(8));
        verdict_seen = true;
        phase = Phase::kDone;
    } else if (starts_with(line, "choosing \"Update\"")) {
        phase = Phase::kUpdating;
    } else if (starts_with(line, "pressing Update")) {
        // From here until the dialog is idle again the clock is in its boot loader.
        phase = Phase::kProgramming;
    } else if (starts_with(line, "choosing \"Configure")) {
        // The prefix stops inside the quoted words, so any choice that begins with "Configure"
        // counts as pass-through.
        phase = Phase::kPassThrough;
    } else if (starts_with(line, "status: !!! FLASH PROGRAMMED")) {
        phase = Phase::kFinishing;
    } else if (starts_with(line, "New identification:")) {
        // Printed only for an answer that names the image's version: what the dialog showed
        // after the start may be any line.
        id_after = trimmed(line.substr(19));
    } else {
        unsigned done = 0, total = 0;
        // Progress lines change the counts but not the phase.
        if (read_records(line, done, total)) {
            records = done;
            records_total = total;
            // "about 3 min left" yields "3 min". A progress line without such a phrase clears the
            // old estimate, so an outdated one is not shown beside new counts.
            std::size_t about = line.find("about ");
            std::size_t left = line.find(" left");
            time_left =
                about != std::string_view::npos && left != std::string_view::npos && left > about
                    ? std::string(line.substr(about + 6, left - about - 6))
                    : std::string();
        }
    }
    // kDone is never stored here, so the phase before the verdict survives for recovery_advice.
    if (phase != Phase::kDone) last_running_phase = phase;
}

// Closes the record once the child is gone. A verdict the child printed stands; otherwise one is
// made from the best evidence at hand: the signal, then the last line printed, then the exit code.
void PortRecord::ended(std::optional<int> code, int signal, double run_seconds) {
    exit_code = code;
    end_signal = signal;
    seconds = run_seconds;
    phase = Phase::kDone;
    if (!verdict.empty()) return;
    if (signal != 0) {
        verdict = "the run died (signal " + std::to_string(signal) + ")";
    } else if (!last_line.empty()) {
        // take_line stored the line with its stamp, which is removed only now.
        verdict = trimmed(unstamped(last_line));
    } else {
        verdict = "ended with exit code " + (code ? std::to_string(*code) : std::string("?"));
    }
}

std::string PortRecord::live_line() const {
    std::string text = port;
    text += "  ";
    text += serial_number.empty() ? "SN ?" : serial_number;
    text += "  ";
    text += phase_name(phase);
    // The counts stay in the record after programming, so the phase is tested too. The total must
    // be above 0, which hides the counts until a progress line has been read.
    if (phase == Phase::kProgramming && records_total > 0) {
        text += " " + std::to_string(records) + "/" + std::to_string(records_total) + " records";
        if (!time_left.empty()) text += ", about " + time_left + " left";
    }
    if (phase == Phase::kDone) text += ": " + verdict;
    return text;
}

std::string PortRecord::recovery_advice() const {
    // No exit code and no signal means the child has not ended or never started, so there is
    // nothing to advise yet.
    if (succeeded() || (!exit_code && end_signal == 0)) return "";
    // A child that ended with its own verdict left the clock as its dialog ended (and said so
    // itself); only one that died on the way may have abandoned it.
    if (verdict_seen && end_signal == 0) return "";
    if (exit_code && *exit_code == kExitNoPort) return "";
    // `phase` can't be used here because ended() has already set it to kDone. A child killed while
    // programming still has kProgramming in last_running_phase and so gets the update command.
    switch (last_running_phase) {
        case Phase::kProgramming:
        case Phase::kFinishing:
            return "the clock may be left in its boot loader without firmware: recover it with " +
                   command_program() + " update --force --port " + port;
        case Phase::kPassThrough:
            return "the clock may be left in pass-through to its receiver: " + command_program() +
                   " configure-receiver --port " + port + " switches it back first";
        default:
            return "the clock was not being programmed or in pass-through";
    }
}

// One port with kExitNoPort decides the result wherever it stands in the list: exit codes 1, 3, 0
// give 3, not 1. A port that never started has no exit code and so counts as failed. An empty list
// gives kExitOk.
int batch_exit_code(const std::vector<PortRecord>& ports) {
    bool failed = false;
    for (const PortRecord& p : ports) {
        if (p.exit_code && *p.exit_code == kExitNoPort) return kExitNoPort;
        if (!p.succeeded()) failed = true;
    }
    return failed ? kExitFailed : kExitOk;
}

std::string summary_table(const std::vector<PortRecord>& ports) {
    const std::vector<std::string> head = {"PORT",     "SN",      "ID BEFORE",
                                           "ID AFTER", "VERDICT", "SECONDS"};
    std::vector<std::vector<std::string>> rows;
    for (const PortRecord& p : ports) {
        // The JSON keeps the whole verdict; a successful row says only that.
        std::string verdict = p.phase == Phase::kNotStarted ? "not started"
                              : p.succeeded()               ? "OK"
                                                            : "FAILED: " + p.verdict;
        // Each row must have as many cells as `head`, in the same order, because the width loop
        // below indexes every row by the heading's columns. Empty texts become "-" so that no
        // column looks blank.
        rows.push_back({p.port, p.serial_number.empty() ? "-" : p.serial_number,
                        p.id_before.empty() ? "-" : p.id_before,
                        p.id_after.empty() ? "-" : p.id_after, verdict,
                        p.phase == Phase::kNotStarted ? "-" : seconds_text(p.seconds)});
    }
    // Widths need all rows first, which is why the rows are collected before anything is written.
    std::vector<std::size_t> width(head.size());
    for (std::size_t c = 0; c < head.size(); ++c) {
        width[c] = head[c].size();
        for (const auto& row : rows) width[c] = std::max(width[c], row[c].size());
    }
    std::ostringstream out;
    auto put = [&](const std::vector<std::string>& row) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            // Pads to the column's width plus a gap of two: "COM3" in a column 5 wide gets 3
            // spaces. The last cell gets none, so lines don't end in blanks.
            if (c + 1 < row.size()) line += std::string(width[c] - row[c].size() + 2, ' ');
        }
        out << line << "\n";
    };
    put(head);
    for (const auto& row : rows) put(row);
    return out.str();
}

std::string json_string(std::string_view text) {
    std::string out = "\"";
    // Reading the bytes as unsigned keeps those from 0x80 up out of the control character test; as
    // signed chars they would be negative and pass c < 0x20.
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", c);
                    out += escape;
                } else if (c >= 0x80) {
                    // Latin-1 to UTF-8.
                    out += static_cast<char>(0xC0 | (c >> 6));
                    // The two bytes carry the upper two and lower six bits: 0xE9 becomes 0xC3
                    // 0xA9.
                    out += static_cast<char>(0x80 | (c & 0x3F));
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

// The order matters: a port that never started has no exit code and would otherwise fall through
// to kFailed. A child killed by a signal has none either and does end there.
Outcome outcome_of(const PortRecord& p) {
    if (p.phase == Phase::kNotStarted) return Outcome::kNotStarted;
    if (p.succeeded()) return Outcome::kOk;
    if (p.exit_code && *p.exit_code == kExitNoPort) return Outcome::kPortLost;
    if (p.exit_code && *p.exit_code == kExitUsage) return Outcome::kRefused;
    return Outcome::kFailed;
}

// These words are written to the summary file as they are, so changing one changes the file's
// format (see kSummaryFormatVersion).
const char* outcome_name(Outcome outcome) {
    switch (outcome) {
        case Outcome::kOk:
            return "ok";
        case Outcome::kFailed:
            return "failed";
        case Outcome::kPortLost:
            return "port_lost";
        case Outcome::kNotStarted:
            return "not_started";
        case Outcome::kRefused:
            return "refused";
    }
    return "failed";
}

namespace {

// The log file's absolute path, so that the record reads the same from any folder.
std::string absolute_path(const std::string& path) {
    // An empty path stays empty, so a port without a log file shows "" in the record.
    if (path.empty()) return path;
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    // If the working directory can't be had, the path is written as given. lexically_normal tidies
    // "." and ".." in the text alone, without following links.
    return ec ? path : absolute.lexically_normal().string();
}

// ISO 8601 in local time with its UTC offset, to the second.
std::string summary_time(double epoch_seconds) {
    // Cuts the dot and three digits but keeps the offset after them: "05.000+01:00" becomes
    // "05+01:00". A text without a dot is left alone.
    std::string text = plot::IsoTimestamp(numbers::Floor(epoch_seconds));
    std::size_t fraction = text.find('.');
    if (fraction != std::string::npos && fraction + 4 <= text.size()) text.erase(fraction, 4);
    return text;
}

}  // namespace

// Every text that comes from outside goes through json_string. The outcome is quoted directly, as
// outcome_name returns only plain words.
std::string summary_json(const std::vector<PortRecord>& ports, const SummaryInfo& info) {
    std::ostringstream out;
    out << "{\n  \"format\": \"zelmon-batch-summary\",\n  \"format_version\": "
        << kSummaryFormatVersion << ",\n  \"program\": " << json_string(info.program)
        << ",\n  \"version\": " << json_string(info.version)
        << ",\n  \"job\": " << json_string(info.job)
        << ",\n  \"started\": " << json_string(summary_time(info.started))
        << ",\n  \"ended\": " << json_string(summary_time(info.ended))
        << ",\n  \"exit_code\": " << info.exit_code << ",\n  \"ports\": [\n";
    for (std::size_t i = 0; i < ports.size(); ++i) {
        const PortRecord& p = ports[i];
        // A port that was never started still gets its object with the same keys; its verdict
        // reads "not started" whatever the record holds.
        bool started = p.phase != Phase::kNotStarted;
        out << "    {\"job\": " << json_string(info.job) << ", \"port\": " << json_string(p.port)
            << ", \"serial_number\": " << json_string(p.serial_number)
            << ", \"id_before\": " << json_string(p.id_before)
            << ", \"id_after\": " << json_string(p.id_after)
            << ", \"started\": " << (started ? "true" : "false")
            << ", \"ok\": " << (p.succeeded() ? "true" : "false") << ", \"outcome\": \""
            << outcome_name(outcome_of(p)) << "\""
            << ", \"verdict\": " << json_string(started ? p.verdict : "not started")
            << ", \"exit_code\": " << (p.exit_code ? std::to_string(*p.exit_code) : "null")
            << ", \"signal\": " << p.end_signal << ", \"seconds\": " << seconds_text(p.seconds)
            << ", \"log\": " << json_string(absolute_path(p.log_file)) << "}"
            << (i + 1 < ports.size() ? "," : "") << "\n";
    }
    out << "  ]\n}\n";
    return out.str();
}

// Letters are tested as ASCII ranges, so the result doesn't depend on the locale. Each other byte
// becomes one "_".
std::string log_file_name(std::string_view port) {
    std::string name;
    for (char c : port) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '.' || c == '_';
        name += plain ? c : '_';
    }
    // Dropping leading "_" and "." removes the mark left by the first slash and keeps the log from
    // being a hidden file: "/dev/ttyUSB0" gives "dev_ttyUSB0.log". If nothing remains, the name is
    // "port.log".
    std::size_t begin = name.find_first_not_of("_.");
    name = begin == std::string::npos ? std::string("port") : name.substr(begin);
    return name + ".log";
}

}  // namespace cli::batch
