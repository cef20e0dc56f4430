// The working memory read's conversation with the clock, with no window in it: one position
// read from RAM with "R", then, when that answer arrives, from EEPROM with "L". It takes the
// events (the operator's Read with the position as typed, a received line) and gives back what
// to send and what the fields show; the read it finished last is its outcome. It sends nothing
// itself: the memory read dialog drives it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace commands {

// The position field holds this many characters; the clock judges what they say.
inline constexpr std::size_t kMrPositionLength = 2;

enum class MrField {
    kPosition,  // the position, "00" at opening
    kRam,       // the answer to "R", "?" while awaited
    kEeprom,    // the answer to "L", "?" while awaited
};
struct MrShow {
    MrField field;
    std::string text;
};

struct MrReaction {
    std::vector<std::string> sends;  // commands, CR LF appended by the link
    std::vector<MrShow> shows;       // in the order they change
};

// The read finished last: the position and its two answers as received.
struct MrOutcome {
    bool done = false;
    std::string position;
    std::string ram;
    std::string eeprom;
};

class MemoryReadEngine {
public:
    // The exchange state: which answer is awaited.
    enum Code {
        MR_IDLE = 0,
        MR_EEPROM = 1,  // the answer to "L" is awaited
        MR_RAM = 2,     // the answer to "R" is awaited
    };

    // The dialog opens: position "00", both answers awaited, nothing sent.
    MrReaction open();
    // Read: "R" and the first kMrPositionLength characters of `position`, which are kept for
    // the "L" that follows. A Read during a read starts over with the new position.
    MrReaction read(std::string_view position);
    // A received line. A line beginning with "?" is no answer and changes nothing.
    MrReaction line(std::string_view text);

    Code code() const { return code_; }
    const std::string& position() const { return position_; }
    const MrOutcome& outcome() const { return outcome_; }

private:
    Code code_ = MR_IDLE;
    std::string position_;
    std::string ram_;
    MrOutcome outcome_;
};

}  // namespace commands
