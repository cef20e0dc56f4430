// Framing of the clock's text answers, one byte at a time: lines end at CR, LF is dropped, a
// line is cut after 98 counted bytes, and while the prompt switch is on a "*" is reported as a
// prompt instead of being added. Pure: no port, no thread, no window.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace comm {

struct TextEvent {
    enum Kind { kLine, kCutLine, kPrompt };
    Kind kind;
    std::string line;  // kLine and kCutLine: the line, without CR and LF
};

// At most two events come out of one byte: a prompt "*" can also be the byte that reaches the
// length limit.
struct TextEvents {
    std::array<TextEvent, 2> events;
    std::size_t count = 0;
    void add(TextEvent::Kind kind, std::string line = {}) {
        events[count++] = TextEvent{kind, std::move(line)};
    }
};

class TextFramer {
public:
    static constexpr int kCutAfter = 98;  // a line is cut when the counter exceeds this
    static constexpr std::size_t kCapacity = 100;

    TextEvents feed(std::uint8_t byte, int prompt_switch);

    std::size_t pending_length() const { return length_; }
    int counter() const { return counter_; }

private:
    std::string take();

    std::array<char, kCapacity> accumulator_{};
    std::size_t length_ = 0;
    int counter_ = 0;
};

}  // namespace comm
