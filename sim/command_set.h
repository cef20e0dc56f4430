// The clock's own command set: one command line in, at most one answer line out, plus what
// the line asks the rest of the clock to do (reset, beat). Settings change what the next
// query answers. The line framing, the beat timing and the modes are the device's business.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sim/clock_time.h"
#include "sim/parameter_table.h"
#include "sim/sim_time.h"
#include "sim/simulator.h"

namespace sim {

struct CommandOutcome {
    enum class Action { kNone, kReset, kBeat, kStopBeat };
    Action action = Action::kNone;
    std::optional<std::string> answer;  // the answer line, without its line end
    char beat_kind = 0;                 // for kBeat: '1'..'9', 'A', 'B', 'R', 'Z'
    bool unknown = false;               // the line was not understood ("?")
};

class CommandSet {
public:
    CommandSet(const Options& options, TimePoint start);

    CommandOutcome handle(std::string_view line, TimePoint now);
    // The periodic line of a beating kind at this moment.
    std::string beat_line(char kind, TimePoint now) const;
    // A reset reloads the working copies; settings kept in EEPROM survive it.
    void on_reset();

    const std::string& id_text() const { return id_text_; }
    void set_id_text(std::string text) { id_text_ = std::move(text); }

private:
    // A setting with one fixed-width decimal field, e.g. DE with nine digits.
    struct NumericSetting {
        const char* name;
        std::size_t width;
        bool with_sign;
        long min, max;
        long value;
        const char* format;
    };

    std::optional<std::string> numeric(std::string_view line);
    std::optional<std::string> pulse_rate(std::string_view line);
    std::optional<std::string> switch_command(std::string_view line);
    std::optional<std::string> memory_read(std::string_view line) const;
    std::optional<std::string> time_or_date(std::string_view line, TimePoint now);
    std::optional<std::string> dds_word(std::string_view line);
    char status() const;
    std::int64_t seconds_since_start(TimePoint now) const;
    long setting(std::string_view name) const;
    std::string monitor_line(TimePoint now) const;
    std::uint32_t dds() const;

    std::string id_text_;
    std::string serial_text_;
    char status_override_;
    TimePoint start_;
    ClockTime time_;
    ParameterTable parameters_;
    std::array<NumericSetting, 7> settings_;
    long pulse_period_ = 1, pulse_offset_ = 0;
    bool tracking_ = true, sync_ = true, frozen_ = false;
    int save_mode_ = 0;  // FS: 1 saves the average frequency in EEPROM every 24 hours
    std::array<std::uint8_t, 256> ram_{};
    std::array<std::uint8_t, 256> eeprom_{};
};

}  // namespace sim
