// The editor's conversation with the clock, one answer at a time.
#include "params/ma_engine.h"

#include <utility>

namespace params {

namespace {

MaField Item(MaItem item) { return MaField{item}; }
MaField ValueOf(MaMemory memory) { return MaField{MaItem::kValue, memory}; }
MaField BitOf(MaMemory memory, int bit) { return MaField{MaItem::kBit, memory, bit}; }

std::size_t IndexOf(MaMemory memory) { return static_cast<std::size_t>(memory); }

}  // namespace

MaEngine::MaEngine(ModuleAdjustState& program) : program_(program) {}

std::uint8_t MaEngine::bits_of(MaMemory memory) const {
    switch (memory) {
        case MaMemory::kFlash:
            return flash_bits_;
        case MaMemory::kEeprom:
            return eeprom_bits_;
        case MaMemory::kRam:
            return ram_bits_;
    }
    return 0;
}

void MaEngine::show_text(MaReaction& r, MaField field, std::string_view text) {
    r.shows.push_back(MaShow{MaShow::kText, field, std::string(text), false});
}

void MaEngine::show_enabled(MaReaction& r, MaField field, bool on) {
    r.shows.push_back(MaShow{MaShow::kEnabled, field, {}, on});
}

void MaEngine::show_checked(MaReaction& r, MaField field, bool on) {
    r.shows.push_back(MaShow{MaShow::kChecked, field, {}, on});
}

void MaEngine::show_bits(MaReaction& r, MaMemory memory, std::uint8_t byte) {
    switch (memory) {
        case MaMemory::kFlash:
            flash_bits_ = byte;
            break;
        case MaMemory::kEeprom:
            eeprom_bits_ = byte;
            break;
        case MaMemory::kRam:
            ram_bits_ = byte;
            break;
    }
    for (int bit = 0; bit < 8; ++bit) show_checked(r, BitOf(memory, bit), (byte >> bit) & 1);
}

void MaEngine::enable_bits(MaReaction& r, MaMemory memory, bool on) {
    for (int bit = 0; bit < 8; ++bit) show_enabled(r, BitOf(memory, bit), on);
}

void MaEngine::send(MaReaction& r, std::string command) {
    r.sends.push_back(MaSend{MaSend::kCommand, std::move(command)});
}

void MaEngine::end(MaOutcomeKind kind) {
    outcome_ = MaOutcome{};
    outcome_.kind = kind;
}

// Empties the fields of the parameter shown, as the opening and every read do. The value
// fields, Write and Store come back with the answers of a parameter that has the memory, so
// they always belong to the parameter shown.
void MaEngine::clear_parameter_fields(MaReaction& r) {
    for (MaField f : {Item(MaItem::kDescription), Item(MaItem::kTypeText), ValueOf(MaMemory::kRam),
                      ValueOf(MaMemory::kEeprom), ValueOf(MaMemory::kFlash)})
        show_text(r, f, MA_EMPTY_TEXT);
    for (MaField f : {ValueOf(MaMemory::kRam), ValueOf(MaMemory::kEeprom), Item(MaItem::kWrite),
                      Item(MaItem::kStore)})
        show_enabled(r, f, false);
    bflag_ = false;
    show_checked(r, Item(MaItem::kBFlag), false);
    for (MaMemory memory : {MaMemory::kRam, MaMemory::kEeprom}) {
        enable_bits(r, memory, false);
        show_bits(r, memory, 0);
    }
    show_bits(r, MaMemory::kFlash, 0);
}

// The number field's parameter becomes the one shown, if the field holds one.
void MaEngine::take_param_number(MaReaction& r, std::string_view number_field) {
    if (std::optional<int> typed = ReadParamNumber(number_field)) program_.ma_param = *typed;
    show_text(r, Item(MaItem::kNumber), ParamNumberText(program_.ma_param));
}

void MaEngine::ask_description(MaReaction& r) {
    send(r, ParamCommand('H', program_.ma_param));
    ma_state_ = MA_READ_DESC;
    ma_desc_count_ = MA_DESC_PARAM;
    outcome_ = MaOutcome{};
    reading_ = MaParameter{};
    reading_.param = program_.ma_param;
}

MaReaction MaEngine::open(bool clock_left_beating) {
    MaReaction r;
    // The number field's fixed font ("Courier") comes with its template.
    program_.ma_param = 0;
    clear_parameter_fields(r);
    show_enabled(r, ValueOf(MaMemory::kFlash), false);
    show_text(r, Item(MaItem::kNumber), ParamNumberText(program_.ma_param));
    if (clock_left_beating) {
        r.sends.push_back(MaSend{MaSend::kStopBeating, "BT0"});
        ma_state_ = MA_STOP_BEAT;
        r.timer = MaTimer::kStart;
        r.timer_ms = MA_BEAT_STOP_MS;
        return r;
    }
    ask_description(r);
    return r;
}

MaReaction MaEngine::refresh(const MaTyped& typed) {
    MaReaction r;
    // A read supersedes a re-read that a write or store has scheduled.
    r.timer = MaTimer::kStop;
    ma_setting_answer_ = false;
    clear_parameter_fields(r);
    take_param_number(r, typed.number);
    ask_description(r);
    return r;
}

MaReaction MaEngine::step(int by) {
    MaReaction r;
    const int next = program_.ma_param + by;
    if (next >= 0 && next <= 0xFF) program_.ma_param = next;
    show_text(r, Item(MaItem::kNumber), ParamNumberText(program_.ma_param));
    r.post_refresh = true;
    return r;
}

MaReaction MaEngine::start_setting(const MaTyped& typed, MaCode type_state) {
    MaReaction r;
    take_param_number(r, typed.number);
    send(r, ParamCommand('T', program_.ma_param));
    ma_state_ = type_state;
    outcome_ = MaOutcome{};
    return r;
}

MaReaction MaEngine::write(const MaTyped& typed) { return start_setting(typed, MA_WRITE_TYPE); }

MaReaction MaEngine::store(const MaTyped& typed) { return start_setting(typed, MA_STORE_TYPE); }

MaReaction MaEngine::store_bflag(const MaTyped& typed) {
    MaReaction r;
    std::optional<int> number = ReadParamNumber(typed.number);
    if (!number) return r;
    send(r, ParamCommand(bflag_ ? 'A' : 'C', *number));
    ma_state_ = MA_WAIT_REFRESH;
    ma_setting_answer_ = false;
    r.timer = MaTimer::kStart;
    r.timer_ms = MA_STORE_SETTLE_MS;
    end(MaOutcomeKind::kSettingSent);
    outcome_.setting = MaSettingKind::kBFlag;
    outcome_.command = r.sends.back().text;
    return r;
}

MaReaction MaEngine::toggle_bflag() {
    MaReaction r;
    bflag_ = !bflag_;
    show_checked(r, Item(MaItem::kBFlag), bflag_);
    return r;
}

MaReaction MaEngine::toggle_bit(MaMemory memory, int bit) {
    MaReaction r;
    if (memory == MaMemory::kFlash || bit < 0 || bit > 7) return r;  // the FLASH bits only show
    const std::uint8_t byte = static_cast<std::uint8_t>(bits_of(memory) ^ (1u << bit));
    show_bits(r, memory, byte);
    show_text(r, ValueOf(memory), ByteText(byte));
    return r;
}

void MaEngine::show_value(MaReaction& r, MaMemory memory, std::string_view line) {
    reading_.values[IndexOf(memory)] = std::string(line);
    ShownValue shown = ShowValueAnswer(program_.ma_flags, line);
    if (shown.show_line) show_text(r, ValueOf(memory), line);
    if (shown.has_bits) show_bits(r, memory, shown.bits);
}

// Asks for the first value that the parameter has from `from` on (in the order FLASH, EEPROM,
// RAM), then for BFlag. A binary string is never loaded: its fields say so instead.
void MaEngine::continue_reading(MaReaction& r, MaMemory from) {
    static constexpr MaMemory kOrder[] = {MaMemory::kFlash, MaMemory::kEeprom, MaMemory::kRam};
    static constexpr MaCode kStates[] = {MA_READ_FLASH, MA_READ_EEPROM, MA_READ_RAM};
    for (std::size_t i = IndexOf(from); i < 3; ++i) {
        if (!HasMemory(program_.ma_flags, kOrder[i])) continue;
        if (TypeCodeOf(program_.ma_flags) == MA_STRING_BINARY) {
            show_text(r, ValueOf(kOrder[i]), MA_NO_LOADING_TEXT);
            continue;
        }
        send(r, ValueReadCommand(kOrder[i], program_.ma_param));
        ma_state_ = kStates[i];
        return;
    }
    send(r, ParamCommand('B', program_.ma_param));
    ma_state_ = MA_READ_BFLAG;
}

// The next description: the parameter's, then bits 0 to 7, then the type.
void MaEngine::on_description(MaReaction& r, std::string_view line) {
    if (ma_desc_count_ == MA_DESC_PARAM) {
        show_text(r, Item(MaItem::kDescription), line);
        reading_.description = std::string(line);
        ma_desc_count_ = MA_DESC_BIT0;
        send(r, BitDescriptionCommand(program_.ma_param, 0));
        return;
    }
    const int bit = ma_desc_count_ - MA_DESC_BIT0;
    if (bit < 0 || bit > 7) return;
    show_text(r, MaField{MaItem::kBitDescription, MaMemory::kRam, bit}, line);
    reading_.bit_descriptions[static_cast<std::size_t>(bit)] = std::string(line);
    ++ma_desc_count_;
    if (bit < 7) {
        send(r, BitDescriptionCommand(program_.ma_param, bit + 1));
        return;
    }
    send(r, ParamCommand('T', program_.ma_param));
    ma_state_ = MA_READ_TYPE;
}

// The type answer to "Write" or "Store": the setting goes out when the parameter has the
// memories it needs and the typed value fits its size; otherwise the parameter is read again.
void MaEngine::on_setting_type(MaReaction& r, std::string_view line, const MaTyped& typed,
                               MaSetting setting) {
    const MaSettingKind kind =
        setting == MaSetting::kWrite ? MaSettingKind::kWrite : MaSettingKind::kStore;
    program_.ma_flags = FlagsFromTypeAnswer(line);
    const std::uint32_t needed = setting == MaSetting::kWrite
                                     ? (MA_HAS_FLASH | MA_HAS_EEPROM | MA_HAS_RAM)
                                     : (MA_HAS_FLASH | MA_HAS_EEPROM);
    if ((program_.ma_flags & needed) != needed) {
        r.post_refresh = true;
        end(MaOutcomeKind::kMissingMemory);
        outcome_.setting = kind;
        return;
    }
    const std::string_view field = setting == MaSetting::kWrite ? typed.ram : typed.eeprom;
    SettingOutcome built = BuildSetting(setting, program_.ma_param, program_.ma_flags, field);
    if (built.type_text) show_text(r, Item(MaItem::kTypeText), built.type_text);
    switch (built.verdict) {
        case SettingOutcome::kSend:
            send(r, built.command);
            ma_state_ = MA_WAIT_REFRESH;
            ma_setting_answer_ = true;
            ma_settle_ms_ = setting == MaSetting::kWrite ? MA_WRITE_SETTLE_MS : MA_STORE_SETTLE_MS;
            r.timer = MaTimer::kStart;
            r.timer_ms = MA_SETTING_ANSWER_MS;
            end(MaOutcomeKind::kSettingSent);
            outcome_.command = std::move(built.command);
            break;
        case SettingOutcome::kRejected:
            ma_state_ = MA_IDLE;
            if (built.show_error) show_text(r, Item(MaItem::kError), MA_ERROR_1_TEXT);
            r.post_refresh = true;
            end(MaOutcomeKind::kValueRejected);
            outcome_.error_shown = built.show_error;
            break;
        case SettingOutcome::kNotWritable:
            ma_state_ = MA_IDLE;
            end(MaOutcomeKind::kNotWritable);
            break;
    }
    outcome_.setting = kind;
}

MaReaction MaEngine::line(std::string_view text, const MaTyped& typed) {
    MaReaction r;
    switch (ma_state_) {
        case MA_READ_DESC:
            on_description(r, text);
            break;
        case MA_READ_TYPE:
            program_.ma_flags = FlagsFromTypeAnswer(text);
            reading_.flags = program_.ma_flags;
            if (const char* type_text = TypeTextOnRead(program_.ma_flags))
                show_text(r, Item(MaItem::kTypeText), type_text);
            continue_reading(r, MaMemory::kFlash);
            break;
        case MA_READ_FLASH:
            show_value(r, MaMemory::kFlash, text);
            continue_reading(r, MaMemory::kEeprom);
            break;
        case MA_READ_EEPROM:
            show_enabled(r, ValueOf(MaMemory::kEeprom), true);
            show_enabled(r, Item(MaItem::kStore), true);
            show_value(r, MaMemory::kEeprom, text);
            if (SizeClassOf(program_.ma_flags) == MaSize::kByte)
                enable_bits(r, MaMemory::kEeprom, true);
            continue_reading(r, MaMemory::kRam);
            break;
        case MA_READ_RAM:
            show_enabled(r, ValueOf(MaMemory::kRam), true);
            show_enabled(r, Item(MaItem::kWrite), true);
            show_value(r, MaMemory::kRam, text);
            if (SizeClassOf(program_.ma_flags) == MaSize::kByte)
                enable_bits(r, MaMemory::kRam, true);
            send(r, ParamCommand('B', program_.ma_param));
            ma_state_ = MA_READ_BFLAG;
            break;
        case MA_READ_BFLAG:
            bflag_ = !text.empty() && text[0] == '1';
            show_checked(r, Item(MaItem::kBFlag), bflag_);
            ma_state_ = MA_IDLE;
            reading_.bflag = bflag_;
            end(MaOutcomeKind::kRead);
            outcome_.parameter = reading_;
            break;
        case MA_WRITE_TYPE:
            on_setting_type(r, text, typed, MaSetting::kWrite);
            break;
        case MA_STORE_TYPE:
            on_setting_type(r, text, typed, MaSetting::kStore);
            break;
        case MA_WAIT_REFRESH:
            // The clock's answer to the write or store: it is not examined (the re-read shows
            // whether the value took effect), but the pause before the re-read starts now.
            if (ma_setting_answer_) {
                ma_setting_answer_ = false;
                r.timer = MaTimer::kStart;
                r.timer_ms = ma_settle_ms_;
            }
            break;
        case MA_IDLE:
        case MA_STOP_BEAT:
        default:
            break;
    }
    return r;
}

MaReaction MaEngine::tick() {
    MaReaction r;
    if (ma_state_ == MA_STOP_BEAT) {
        r.timer = MaTimer::kStop;
        ask_description(r);
        return r;
    }
    if (ma_state_ != MA_WAIT_REFRESH) return r;
    r.timer = MaTimer::kStop;
    ma_setting_answer_ = false;
    r.post_refresh = true;
    ma_state_ = MA_IDLE;
    return r;
}

}  // namespace params
