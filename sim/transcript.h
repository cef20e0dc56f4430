// A record of what crossed the line, for a person to read: one entry per burst of bytes in
// one direction, with the time since the start. The access sequence never appears in it.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "sim/sim_time.h"

namespace sim {

class Transcript {
public:
    enum class Direction { kFromProgram, kToProgram };

    Transcript() = default;
    ~Transcript();
    Transcript(const Transcript&) = delete;
    Transcript& operator=(const Transcript&) = delete;

    bool open(const std::string& path, TimePoint start);  // an empty path writes nothing
    void add(Direction direction, std::string_view bytes, TimePoint at);
    // One byte of a secret: shown as a single marker for the whole run of them.
    void add_masked(Direction direction, TimePoint at);
    void note(std::string_view text, TimePoint at);  // a line of the simulator's own
    void end_entry();
    void close();

private:
    void begin(Direction direction, TimePoint at);

    std::FILE* file_ = nullptr;
    TimePoint start_{};
    bool in_entry_ = false;
    bool in_mask_ = false;
    Direction direction_ = Direction::kFromProgram;
};

// Printable bytes as they are, \r \n and \xNN for the others, a backslash doubled.
std::string escape_bytes(std::string_view bytes);

}  // namespace sim
