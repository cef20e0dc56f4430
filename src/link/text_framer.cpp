// Text line framing of the link thread.
#include "link/text_framer.h"

namespace comm {

std::string TextFramer::take() {
    std::string line(accumulator_.data(), length_);
    length_ = 0;
    return line;
}

TextEvents TextFramer::feed(std::uint8_t byte, int prompt_switch) {
    TextEvents out;
    if (byte == 0x0A) {
        // The clock ends its lines with CR; a LF after it adds nothing.
    } else if (byte == 0x0D) {
        out.add(TextEvent::kLine, take());
        counter_ = 0;
    } else if (byte == '*' && prompt_switch == 1) {
        out.add(TextEvent::kPrompt);
    } else if (byte != 0 && length_ < kCapacity - 1) {
        accumulator_[length_++] = static_cast<char>(byte);
    }
    // Every byte counts toward the limit, the CR that ended the previous line included.
    ++counter_;
    if (counter_ > kCutAfter) {
        out.add(TextEvent::kCutLine, take());
        counter_ = 0;
    }
    return out;
}

}  // namespace comm
