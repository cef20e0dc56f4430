// The clock's boot loader: caught by ESC within a short window after a reset, opened by the
// access sequence, then a one-letter menu: erase, program (S-records paced by '*' prompts)
// and start. What it writes goes to the device's output; the device asks after each event
// whether the loader has started a firmware.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sim/sim_time.h"
#include "sim/simulator.h"
#include "sim/srecord_reader.h"

namespace sim {

class BootLoader {
public:
    enum class Start { kNone, kPrevious, kNew };

    BootLoader(const Options& options, const Faults& faults, Summary& counters,
               std::string& output);

    // Called at a reset: the loader runs from here until it starts a firmware.
    void enter(TimePoint now);
    void receive(std::uint8_t byte, TimePoint now);
    void advance(TimePoint now);
    std::optional<TimePoint> next_deadline() const;
    // The next byte belongs to the access sequence (and is kept out of any transcript).
    bool taking_key() const { return state_ == State::kKey; }
    // Whether and which firmware the loader has just started; asking clears it.
    Start take_start();

private:
    enum class State {
        kWaitEscape,   // banner sent; ESC opens the loader, else the firmware starts
        kKey,          // collecting the access sequence up to its CR
        kMenu,         // "(E)rase (P)rogram": E, P or S
        kErasing,      // "Erased" when the erase delay has passed
        kProgramming,  // reading S-records
        kWriting,      // programming one record; deaf until it is done
        kFlushing,     // after a bad record: dropping input until the line is quiet
    };

    void send_line(const std::string& text);
    void show_menu();
    void menu_key(char key, TimePoint now);
    void record_done(TimePoint now);
    void prompt();
    void abort_programming(const char* reason, TimePoint now);

    const Options& options_;
    const Faults& faults_;
    Summary& counters_;
    std::string& out_;
    std::string expected_key_;
    State state_ = State::kMenu;
    TimePoint deadline_{};
    bool has_deadline_ = false;
    std::string key_;
    SRecordReader reader_;
    bool end_record_pending_ = false;  // the record being written is the end record
    int prompts_in_run_ = 0;
    bool erased_ = false;
    bool firmware_valid_ = true;
    bool freshly_programmed_ = false;
    Start start_ = Start::kNone;
};

}  // namespace sim
