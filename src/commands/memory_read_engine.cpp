// The memory read engine: a switch on the exchange state per event.
#include "commands/memory_read_engine.h"

#include "exchange/command_engine.h"

namespace commands {

namespace {

// Any line but the clock's "?" is the value at the position.
constexpr exchange::Acceptance kMemoryAnswer{exchange::Acceptance::kNoQuestionMark};

std::string Awaiting() { return std::string(exchange::kAwaiting); }

}  // namespace

MrReaction MemoryReadEngine::open() {
    *this = MemoryReadEngine{};
    return MrReaction{
        {},
        {{MrField::kPosition, "00"}, {MrField::kRam, Awaiting()}, {MrField::kEeprom, Awaiting()}}};
}

MrReaction MemoryReadEngine::read(std::string_view position) {
    // The position goes to the clock as typed; the clock judges it.
    position_ = std::string(position.substr(0, kMrPositionLength));
    code_ = MR_RAM;
    return MrReaction{{"R" + position_},
                      {{MrField::kRam, Awaiting()}, {MrField::kEeprom, Awaiting()}}};
}

MrReaction MemoryReadEngine::line(std::string_view text) {
    MrReaction r;
    if (!kMemoryAnswer.accepts(text)) return r;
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
