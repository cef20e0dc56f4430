// The boot loader's conversation. After a reset it sends a banner and waits a short window
// for ESC; past the window it starts the firmware it holds. ESC brings its identification
// line, after which it takes the access sequence up to CR: the right one shows the menu, a
// wrong one is refused and the window starts again. In the menu: "E" erases (slowly), "P"
// programs one record per '*' prompt, asking for the next record only once the last one is
// written (no prompt before the first record, one after every record including the end
// record), "S" starts the firmware. A flash that is erased or half programmed holds no
// firmware, and "S" is refused: the loader stays in its menu.
#include "sim/boot_loader.h"

#include <build_settings.h>

namespace sim {

namespace {

constexpr char kBanner[] = "Halvorn reset";
constexpr char kIdentification[] = "Boot loader V1.02";
constexpr char kMenu[] = "(E)rase (P)rogram";
constexpr std::size_t kLongestKey = 16;
constexpr Millis kQuietAfterError{50};

}  // namespace

BootLoader::BootLoader(const Options& options, const Faults& faults, Summary& counters,
                       std::string& output)
    : options_(options),
      faults_(faults),
      counters_(counters),
      out_(output),
      expected_key_(options.loader_key.empty() ? std::string(build_settings::kLoaderKey)
                                               : options.loader_key) {}

void BootLoader::send_line(const std::string& text) { out_ += text + options_.line_end; }

void BootLoader::show_menu() {
    state_ = State::kMenu;
    has_deadline_ = false;
    send_line(kMenu);
}

void BootLoader::enter(TimePoint now) {
    start_ = Start::kNone;
    key_.clear();
    reader_.reset();
    send_line(kBanner);
    if (options_.menu_at_reset) {
        show_menu();
        return;
    }
    state_ = State::kWaitEscape;
    deadline_ = now + Millis(options_.loader_escape_window_ms);
    has_deadline_ = true;
}

BootLoader::Start BootLoader::take_start() {
    Start s = start_;
    start_ = Start::kNone;
    return s;
}

std::optional<TimePoint> BootLoader::next_deadline() const {
    if (!has_deadline_) return std::nullopt;
    return deadline_;
}

void BootLoader::advance(TimePoint now) {
    if (!has_deadline_ || now < deadline_) return;
    has_deadline_ = false;
    switch (state_) {
        case State::kWaitEscape:
            start_ = Start::kPrevious;
            break;
        case State::kErasing:
            send_line("Erased");
            show_menu();
            break;
        case State::kWriting:
            record_done(now);
            break;
        case State::kFlushing:
            show_menu();
            break;
        default:
            break;
    }
}

void BootLoader::receive(std::uint8_t byte, TimePoint now) {
    const char c = static_cast<char>(byte);
    switch (state_) {
        case State::kWaitEscape:
            if (byte == 0x1B) {
                has_deadline_ = false;
                key_.clear();
                state_ = State::kKey;
                send_line(kIdentification);
            }
            break;
        case State::kKey:
            if (c != '\r') {
                if (key_.size() <= kLongestKey) key_ += c;
                break;
            }
            if (key_ == expected_key_) {
                show_menu();
            } else {
                // The offered sequence is never repeated back, not even in part.
                ++counters_.key_rejections;
                send_line("Access denied");
                state_ = State::kWaitEscape;
                deadline_ = now + Millis(options_.loader_escape_window_ms);
                has_deadline_ = true;
            }
            key_.clear();
            break;
        case State::kMenu:
            menu_key(c, now);
            break;
        case State::kProgramming:
            switch (reader_.feed(c)) {
                case SRecordReader::Result::kPending:
                    break;
                case SRecordReader::Result::kRecord:
                    ++counters_.records_programmed;
                    end_record_pending_ = reader_.record().type == 9;
                    if (options_.record_delay_ms > 0) {
                        state_ = State::kWriting;
                        deadline_ = now + Millis(options_.record_delay_ms);
                        has_deadline_ = true;
                    } else {
                        record_done(now);
                    }
                    break;
                case SRecordReader::Result::kChecksumError:
                    ++counters_.checksum_errors;
                    abort_programming("Checksum error", now);
                    break;
                case SRecordReader::Result::kSyntaxError:
                    ++counters_.record_errors;
                    abort_programming("Record error", now);
                    break;
            }
            break;
        case State::kFlushing:
            deadline_ = now + kQuietAfterError;
            break;
        case State::kErasing:
        case State::kWriting:
            break;  // busy with the flash: what arrives now is lost
    }
}

void BootLoader::menu_key(char key, TimePoint now) {
    switch (key) {
        case 'E':
            ++counters_.erases;
            erased_ = true;
            firmware_valid_ = false;
            freshly_programmed_ = false;
            state_ = State::kErasing;
            deadline_ = now + Millis(options_.erase_delay_ms);
            has_deadline_ = true;
            break;
        case 'P':
            if (!erased_) {
                send_line("Erase first");
                show_menu();
                break;
            }
            erased_ = false;  // whatever happens now, the flash is no longer blank
            prompts_in_run_ = 0;
            reader_.reset();
            state_ = State::kProgramming;
            if (options_.prompt_at_program) out_ += '*';
            break;
        case 'S':
            if (!firmware_valid_) {
                send_line("No valid firmware");
                show_menu();
                break;
            }
            start_ = freshly_programmed_ ? Start::kNew : Start::kPrevious;
            freshly_programmed_ = false;
            break;
        default:
            break;  // line ends, blanks and anything else: the menu waits for its letters
    }
}

void BootLoader::prompt() {
    ++prompts_in_run_;
    if (faults_.drop_prompt > 0 && prompts_in_run_ == faults_.drop_prompt) return;
    ++counters_.prompts_sent;
    out_ += '*';
    if (faults_.double_prompt < 0 || prompts_in_run_ == faults_.double_prompt) {
        ++counters_.prompts_sent;
        out_ += '*';
    }
}

void BootLoader::record_done(TimePoint) {
    has_deadline_ = false;
    state_ = State::kProgramming;
    prompt();
    if (end_record_pending_) {
        end_record_pending_ = false;
        firmware_valid_ = true;
        freshly_programmed_ = true;
        send_line("Programmed");
        show_menu();
    }
}

void BootLoader::abort_programming(const char* reason, TimePoint now) {
    firmware_valid_ = false;
    send_line(reason);
    state_ = State::kFlushing;
    deadline_ = now + kQuietAfterError;
    has_deadline_ = true;
}

}  // namespace sim
