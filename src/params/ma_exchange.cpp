// The editor's exchange with the clock, one answer at a time.
#include "params/ma_exchange.h"

#include <optional>
#include <string>
#include <string_view>

#include "exchange/command_pattern.h"

namespace params {

namespace {

using exchange::kEmptyParam;
using exchange::SendCommand;

constexpr std::string_view kNoLoading = "No loading";
constexpr std::string_view kError1 = "Error 1";

// Formats the number anew from the state, so the field shows the parameter in use rather than what
// was typed.
void ShowParamNumber(ui::Dialog& d, const ModuleAdjustState& st) {
    d.set_text(kMaNumber, ParamNumberText(st.ma_param));
}

// The number field's parameter becomes the one shown, if the field holds one.
void TakeParamNumber(ui::Dialog& d, ModuleAdjustState& st) {
    // When the field holds no usable number, ma_param keeps its old value and the next line writes
    // that value back over the rejected text.
    if (std::optional<int> typed = ReadParamNumber(d.text(kMaNumber))) st.ma_param = *typed;
    ShowParamNumber(d, st);
}

// Reads st.ma_flags to interpret the line, so the type answer must be stored before a value is
// shown. The text and the bit buttons are set independently of each other.
void ShowValue(ui::Dialog& d, ModuleAdjustState& st, MaMemory memory, std::string_view line) {
    ShownValue shown = ShowValueAnswer(st.ma_flags, line);
    if (shown.show_line) d.set_text(ValueFieldOf(memory), line);
    if (shown.has_bits) ShowBits(d, st, memory, shown.bits);
}

// Asks for the first value that the parameter has from `from` on (in the order FLASH, EEPROM,
// RAM), then for BFlag. A binary string is never loaded: its fields say so instead.
void ContinueReading(ui::Dialog& d, ModuleAdjustState& st, MaMemory from) {
    // The loop starts at the enumerator's own number, so both tables must stay in the numeric
    // order of MaMemory: kStates[i] is the state that awaits the answer for kOrder[i].
    static constexpr MaMemory kOrder[] = {MaMemory::kFlash, MaMemory::kEeprom, MaMemory::kRam};
    static constexpr int kStates[] = {MA_READ_FLASH, MA_READ_EEPROM, MA_READ_RAM};
    for (std::size_t i = static_cast<std::size_t>(from); i < 3; ++i) {
        if (!HasMemory(st.ma_flags, kOrder[i])) continue;
        // No question goes out for such a memory, so the loop goes on at once. Its field and
        // button also stay disabled, because enabling them is part of handling a value answer.
        if (TypeCodeOf(st.ma_flags) == MA_STRING_BINARY) {
            d.set_text(ValueFieldOf(kOrder[i]), kNoLoading);
            continue;
        }
        // Returning after one question keeps a single answer outstanding; OnLine calls back with
        // the next memory. A parameter with RAM alone passes over FLASH and EEPROM here and goes
        // straight to MA_READ_RAM.
        SendCommand(d, ValueReadCommand(kOrder[i], st.ma_param));
        st.ma_state = kStates[i];
        return;
    }
    SendCommand(d, ParamCommand('B', st.ma_param));
    st.ma_state = MA_READ_BFLAG;
}

// The next description: the parameter's, then bits 0 to 7, then the type.
void OnDescription(ui::Dialog& d, ModuleAdjustState& st, std::string_view line) {
    if (st.ma_desc_count == MA_DESC_PARAM) {
        d.set_text(kMaDescription, line);
        st.ma_desc_count = MA_DESC_BIT0;
        SendCommand(d, BitDescriptionCommand(st.ma_param, 0));
        return;
    }
    // With ma_desc_count at 18 the line belongs to bit 2: it goes to control 1149, the count
    // becomes 19 and bit 3 is asked for. Bit 7 leaves the count at 24 and moves on to the type.
    const int bit = st.ma_desc_count - MA_DESC_BIT0;
    if (bit < 0 || bit > 7) return;
    d.set_text(kMaBitDescription0 + bit, line);
    ++st.ma_desc_count;
    if (bit < 7) {
        SendCommand(d, BitDescriptionCommand(st.ma_param, bit + 1));
        return;
    }
    SendCommand(d, ParamCommand('T', st.ma_param));
    st.ma_state = MA_READ_TYPE;
}

// The type answer to "Write" or "Store": the setting goes out when the parameter has the
// memories it needs and the typed value fits its size; otherwise the parameter is read again.
void OnSettingType(ui::Dialog& d, ModuleAdjustState& st, std::string_view line, MaSetting setting) {
    st.ma_flags = FlagsFromTypeAnswer(line);
    const std::uint32_t needed = setting == MaSetting::kWrite
                                     ? (MA_HAS_FLASH | MA_HAS_EEPROM | MA_HAS_RAM)
                                     : (MA_HAS_FLASH | MA_HAS_EEPROM);
    // Compares with the whole mask, since one missing memory is enough to refuse. A parameter with
    // FLASH and EEPROM but no RAM can be stored but not written.
    if ((st.ma_flags & needed) != needed) {
        d.post(ui::command_message(kMaRefresh));
        return;
    }
    // The value is read now, when the type answer arrives, not when the button was pressed, so an
    // edit made in between counts.
    const int field = setting == MaSetting::kWrite ? kMaRam : kMaEeprom;
    SettingOutcome outcome = BuildSetting(setting, st.ma_param, st.ma_flags, d.text(field));
    // A null type_text leaves the type field as it is.
    if (outcome.type_text) d.set_text(kMaTypeText, outcome.type_text);
    switch (outcome.verdict) {
        case SettingOutcome::kSend:
            SendCommand(d, outcome.command);
            st.ma_state = MA_WAIT_REFRESH;
            st.ma_setting_answer = true;
            st.ma_settle_ms =
                setting == MaSetting::kWrite ? MA_WRITE_SETTLE_MS : MA_STORE_SETTLE_MS;
            // This longer wait is the fallback. OnLine replaces it with ma_settle_ms when the
            // answer comes, so both must be set before that line is handled.
            d.set_timer(kMaTimer, MA_SETTING_ANSWER_MS);
            return;
        case SettingOutcome::kRejected:
            // Idle before the posted refresh is handled, so a line arriving in between is ignored.
            // The error text outlasts the re-read, because ClearParameterFields does not touch
            // kMaError.
            st.ma_state = MA_IDLE;
            if (outcome.show_error) d.set_text(kMaError, kError1);
            d.post(ui::command_message(kMaRefresh));
            return;
        // No refresh is posted here, so the typed value stays in its field.
        case SettingOutcome::kNotWritable:
            st.ma_state = MA_IDLE;
            return;
    }
}

}  // namespace

int ValueFieldOf(MaMemory memory) {
    switch (memory) {
        case MaMemory::kFlash:
            return kMaFlash;
        case MaMemory::kEeprom:
            return kMaEeprom;
        case MaMemory::kRam:
            return kMaRam;
    }
    // Reached only by a value outside the enumerators; it gives the function a result on every
    // path.
    return kMaRam;
}

int FirstBitOf(MaMemory memory) {
    switch (memory) {
        case MaMemory::kFlash:
            return kMaFlashBit0;
        case MaMemory::kEeprom:
            return kMaEepromBit0;
        case MaMemory::kRam:
            return kMaRamBit0;
    }
    return kMaRamBit0;
}

// Bit k drives the control k above the row's first, so each row needs eight consecutive control
// numbers. For RAM, byte 5 checks 1097 and 1099 and clears the other six. FLASH has no byte kept
// in the state.
void ShowBits(ui::Dialog& d, ModuleAdjustState& st, MaMemory memory, std::uint8_t byte) {
    if (memory == MaMemory::kRam) st.ram_bits = byte;
    if (memory == MaMemory::kEeprom) st.eeprom_bits = byte;
    for (int bit = 0; bit < 8; ++bit) d.set_checked(FirstBitOf(memory) + bit, (byte >> bit) & 1);
}

void EnableBits(ui::Dialog& d, MaMemory memory, bool on) {
    for (int bit = 0; bit < 8; ++bit) d.set_enabled(FirstBitOf(memory) + bit, on);
}

void ClearParameterFields(ui::Dialog& d, ModuleAdjustState& st) {
    // The number field is left out on purpose: StartRead reads it right after this call.
    exchange::ShowMarker(d, {kMaDescription, kMaTypeText, kMaRam, kMaEeprom, kMaFlash},
                         kEmptyParam);
    // The value fields, Write and Store come back with the answers of a parameter that has
    // the memory, so they always belong to the parameter shown.
    for (int control : {kMaRam, kMaEeprom, kMaWrite, kMaStore}) d.set_enabled(control, false);
    // The kept flag and the button change together, because StoreBFlag chooses its command from
    // the flag.
    st.bflag = false;
    d.set_checked(kMaBFlag, false);
    for (MaMemory memory : {MaMemory::kRam, MaMemory::kEeprom}) {
        EnableBits(d, memory, false);
        ShowBits(d, st, memory, 0);
    }
    ShowBits(d, st, MaMemory::kFlash, 0);
}

void StartRead(ui::Dialog& d, ModuleAdjustState& st) {
    // A read supersedes a re-read that a write or store has scheduled.
    d.kill_timer(kMaTimer);
    st.ma_setting_answer = false;
    ClearParameterFields(d, st);
    TakeParamNumber(d, st);
    SendCommand(d, ParamCommand('H', st.ma_param));
    st.ma_state = MA_READ_DESC;
    // The count must restart with the state. Left at 20 by an interrupted read, it would put the
    // parameter's description into bit 4's field.
    st.ma_desc_count = MA_DESC_PARAM;
}

// type_state must be MA_WRITE_TYPE or MA_STORE_TYPE, as it selects the OnLine case that finishes
// the setting.
void StartSetting(ui::Dialog& d, ModuleAdjustState& st, MaCode type_state) {
    TakeParamNumber(d, st);
    SendCommand(d, ParamCommand('T', st.ma_param));
    st.ma_state = type_state;
}

void StartOpeningRead(ui::Dialog& d, ModuleAdjustState& st) {
    // While MA_STOP_BEAT lasts OnLine drops lines, so a late beat line is not taken for the
    // description. OnTimer then asks the same question as the code below.
    if (exchange::StopBeatingLeftOn(d)) {
        st.ma_state = MA_STOP_BEAT;
        d.set_timer(kMaTimer, MA_BEAT_STOP_MS);
        return;
    }
    SendCommand(d, ParamCommand('H', st.ma_param));
    st.ma_state = MA_READ_DESC;
    st.ma_desc_count = MA_DESC_PARAM;
}

void StoreBFlag(ui::Dialog& d, ModuleAdjustState& st) {
    std::optional<int> typed = ReadParamNumber(d.text(kMaNumber));
    if (!typed) return;
    // Uses the typed number without changing ma_param; the refresh after the pause takes it from
    // the field.
    SendCommand(d, ParamCommand(st.bflag ? 'A' : 'C', *typed));
    st.ma_state = MA_WAIT_REFRESH;
    // With no answer awaited, an incoming line does not restart the timer, and the pause runs from
    // the sending.
    st.ma_setting_answer = false;
    d.set_timer(kMaTimer, MA_STORE_SETTLE_MS);
}

void OnLine(ui::Dialog& d, ModuleAdjustState& st, std::string_view line) {
    switch (st.ma_state) {
        case MA_READ_DESC:
            OnDescription(d, st, line);
            return;
        case MA_READ_TYPE: {
            // Stored first, because ContinueReading and the later value answers decide by these
            // flags.
            st.ma_flags = FlagsFromTypeAnswer(line);
            if (const char* text = TypeTextOnRead(st.ma_flags)) d.set_text(kMaTypeText, text);
            ContinueReading(d, st, MaMemory::kFlash);
            return;
        }
        case MA_READ_FLASH:
            ShowValue(d, st, MaMemory::kFlash, line);
            ContinueReading(d, st, MaMemory::kEeprom);
            return;
        case MA_READ_EEPROM:
            d.set_enabled(kMaEeprom, true);
            d.set_enabled(kMaStore, true);
            ShowValue(d, st, MaMemory::kEeprom, line);
            // The eight buttons form one byte, so they are enabled for byte-sized types alone.
            if (SizeClassOf(st.ma_flags) == MaSize::kByte) EnableBits(d, MaMemory::kEeprom, true);
            ContinueReading(d, st, MaMemory::kRam);
            return;
        case MA_READ_RAM:
            d.set_enabled(kMaRam, true);
            d.set_enabled(kMaWrite, true);
            ShowValue(d, st, MaMemory::kRam, line);
            if (SizeClassOf(st.ma_flags) == MaSize::kByte) EnableBits(d, MaMemory::kRam, true);
            // RAM is the last memory in the order, so BFlag follows directly.
            SendCommand(d, ParamCommand('B', st.ma_param));
            st.ma_state = MA_READ_BFLAG;
            return;
        case MA_READ_BFLAG:
            // The empty check must come first, as line[0] needs a character; an empty line counts
            // as cleared.
            st.bflag = !line.empty() && line[0] == '1';
            d.set_checked(kMaBFlag, st.bflag);
            st.ma_state = MA_IDLE;
            return;
        case MA_WRITE_TYPE:
            OnSettingType(d, st, line, MaSetting::kWrite);
            return;
        case MA_STORE_TYPE:
            OnSettingType(d, st, line, MaSetting::kStore);
            return;
        case MA_WAIT_REFRESH:
            // The clock's answer to the write or store: it is not examined (the re-read shows
            // whether the value took effect), but the pause before the re-read starts now.
            if (st.ma_setting_answer) {
                // Clearing the flag makes later lines leave the pause alone. A write answered
                // after 20 ms is thus re-read at about 70 ms instead of 1000.
                st.ma_setting_answer = false;
                d.set_timer(kMaTimer, st.ma_settle_ms);
            }
            return;
        case MA_IDLE:
        case MA_STOP_BEAT:
        default:
            return;
    }
}

void OnTimer(ui::Dialog& d, ModuleAdjustState& st) {
    // The timer is stopped before the question goes out, so this step runs once per opening.
    if (st.ma_state == MA_STOP_BEAT) {
        d.kill_timer(kMaTimer);
        SendCommand(d, ParamCommand('H', st.ma_param));
        st.ma_state = MA_READ_DESC;
        st.ma_desc_count = MA_DESC_PARAM;
        return;
    }
    // A tick that arrives in another state, such as during a read, changes nothing.
    if (st.ma_state != MA_WAIT_REFRESH) return;
    d.kill_timer(kMaTimer);
    st.ma_setting_answer = false;
    // Posting rather than calling StartRead lets messages already queued go first; with the state
    // idle, lines among them are ignored.
    d.post(ui::command_message(kMaRefresh));
    st.ma_state = MA_IDLE;
}

}  // namespace params
