// The memory read engine: a switch on the exchange state per event.
#include "commands/memory_read_engine.h"

namespace commands {

namespace {

constexpr char kAwaiting[] = "?";

}  // namespace

MrReaction MemoryReadEngine::open() {
    *this = MemoryReadEngine{};
    return MrReaction{
        {},
        {{MrField::kPosition, "00"}, {MrField::kRam, kAwaiting}, {MrField::kEeprom, kAwaiting}}};
}

MrReaction MemoryReadEngine::read(std::string_view position) {
    // The position goes to the clock as typed; the clock judges it.
    position_ = std::string(position.substr(0, kMrPositionLength));
    code_ = MR_RAM;
    return MrReaction{{"R" + position_},
                      {{MrField::kRam, kAwaiting}, {MrField::kEeprom, kAwaiting}}};
}

MrReaction MemoryReadEngine::line(std::string_view text) {
    MrReaction r;
    if (!text.empty() && text[0] == '?') return r;
    switch (code_) {
        case MR_RAM:
            ram_ = std::string(text);
            r.shows.push_back({MrField::kRam, ram_});
            r.sends.push_back("L" + position_);
            code_ = MR_EEPROM;
            break;
        case MR_EEPROM:
            r.shows.push_back({MrField::kEeprom, std::string(text)});
            outcome_ = MrOutcome{true, position_, ram_, std::string(text)};
            code_ = MR_IDLE;
            break;
        case MR_IDLE:
            break;
    }
    return r;
}

}  // namespace commands
