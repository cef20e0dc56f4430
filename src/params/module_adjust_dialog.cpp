// The module parameter editor: controls to engine events, engine reactions to controls.
#include "params/module_adjust_dialog.h"

#include <memory>
#include <optional>
#include <string>

#include "exchange/command_pattern.h"

namespace params {

namespace {

using exchange::EnterRoute;
using exchange::kKeepFocus;

// Enter reads, stores or writes by the field that has the focus; the focus stays there.
constexpr EnterRoute kEnterTable[] = {
    {kMaNumber, kMaRefresh, kKeepFocus},
    {kMaEeprom, kMaStore, kKeepFocus},
    {kMaRam, kMaWrite, kKeepFocus},
};

// The dialog's own state: its engine, made when it opens and gone with the dialog.
struct ModuleAdjustDialogState {
    // Null until kInitDialog arrives; ModuleAdjustDialog tests for that before it uses the engine.
    std::unique_ptr<MaEngine> engine;
};

int ValueControlOf(MaMemory memory) {
    switch (memory) {
        case MaMemory::kFlash:
            return kMaFlash;
        case MaMemory::kEeprom:
            return kMaEeprom;
        case MaMemory::kRam:
            return kMaRam;
    }
    return kMaRam;
}

int FirstBitControlOf(MaMemory memory) {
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

int ControlOf(const MaField& f) {
    switch (f.item) {
        case MaItem::kNumber:
            return kMaNumber;
        case MaItem::kTypeText:
            return kMaTypeText;
        case MaItem::kDescription:
            return kMaDescription;
        case MaItem::kBitDescription:
            return kMaBitDescription0 + f.bit;
        case MaItem::kValue:
            return ValueControlOf(f.memory);
        case MaItem::kBit:
            // The bit controls of a memory are numbered in a row, so f.bit must be 0 to 7: EEPROM
            // bit 3 is 1105 + 3 = 1108, while bit 8 would already be the first FLASH button.
            return FirstBitControlOf(f.memory) + f.bit;
        case MaItem::kBFlag:
            return kMaBFlag;
        case MaItem::kWrite:
            return kMaWrite;
        case MaItem::kStore:
            return kMaStore;
        case MaItem::kError:
            return kMaError;
    }
    return 0;
}

// The entry fields as the operator has typed them, read when the engine takes an event.
struct TypedFields {
    explicit TypedFields(const ui::Dialog& d)
        : number(d.text(kMaNumber)), ram(d.text(kMaRam)), eeprom(d.text(kMaEeprom)) {}
    MaTyped view() const { return MaTyped{number, ram, eeprom}; }
    std::string number, ram, eeprom;
};

// Carries out one reaction of the engine in a fixed order: commands to the clock, field changes,
// timer, then the posted refresh. Sends and shows keep the order in which the engine listed them,
// so a later change to the same control wins.
void Apply(ui::Dialog& d, const MaReaction& r) {
    for (const MaSend& s : r.sends)
        exchange::SendCommand(d, s.kind == MaSend::kStopBeating ? std::string("BT0") : s.text);
    for (const MaShow& s : r.shows) {
        const int control = ControlOf(s.field);
        switch (s.change) {
            case MaShow::kText:
                d.set_text(control, s.text);
                break;
            case MaShow::kEnabled:
                d.set_enabled(control, s.on);
                break;
            case MaShow::kChecked:
                d.set_checked(control, s.on);
                break;
        }
    }
    // r.timer holds one value, so at most one of these two calls runs; with another value the
    // timer is left as it is.
    if (r.timer == MaTimer::kStart) d.set_timer(kMaTimer, r.timer_ms);
    if (r.timer == MaTimer::kStop) d.kill_timer(kMaTimer);
    // The refresh comes back through OnCommand as if its button had been pressed. It is posted
    // after the shows, so it reads the fields as this reaction left them.
    if (r.post_refresh) d.post(ui::command_message(kMaRefresh));
}

// The engine's event for a button; nothing for a command that is not the editor's.
std::optional<MaReaction> OnCommand(ui::Dialog& d, MaEngine& e, int command) {
    // The ranges exclude their end, as the EEPROM buttons (from 1105) start right after the last
    // RAM button (1104); command 1100 toggles RAM bit 3. The FLASH bit buttons have no case and
    // end as not handled.
    if (command >= kMaRamBit0 && command < kMaRamBit0 + 8)
        return e.toggle_bit(MaMemory::kRam, command - kMaRamBit0);
    if (command >= kMaEepromBit0 && command < kMaEepromBit0 + 8)
        return e.toggle_bit(MaMemory::kEeprom, command - kMaEepromBit0);
    switch (command) {
        case kMaRefresh:
            // The temporary TypedFields lives until the full expression ends, so its strings
            // outlast the engine call that gets the view.
            return e.refresh(TypedFields(d).view());
        case kMaNext:
            return e.step(+1);
        case kMaPrevious:
            return e.step(-1);
        case kMaWrite:
            return e.write(TypedFields(d).view());
        case kMaStore:
            return e.store(TypedFields(d).view());
        case kMaStoreBFlag:
            return e.store_bflag(TypedFields(d).view());
        case kMaBFlag:
            return e.toggle_bflag();
        case kMaEnter:
            exchange::RouteEnter(d, kEnterTable);
            // An empty reaction marks the command as handled; std::nullopt would make the
            // procedure return false.
            return MaReaction{};
        case kMaReturn:
            exchange::EndDialog(d);
            return MaReaction{};
        default:
            return std::nullopt;
    }
}

}  // namespace

ModuleAdjustState& module_adjust_state(ui::Host& host) {
    return host.program().get<ModuleAdjustState>();
}

const MaEngine* EngineOf(ui::Dialog& d) { return d.state<ModuleAdjustDialogState>().engine.get(); }

bool ModuleAdjustDialog(ui::Dialog& d, const ui::Message& m) {
    std::unique_ptr<MaEngine>& engine = d.state<ModuleAdjustDialogState>().engine;
    if (m.id == ui::kInitDialog) {
        engine = std::make_unique<MaEngine>(module_adjust_state(d.host()));
        // Registration precedes Apply because the opening reaction can already send a command,
        // such as "BT0" for a beating left on.
        exchange::RegisterAsActive(d);
        Apply(d, engine->open(exchange::ClockLeftBeating(d.host())));
        return true;
    }
    if (!engine) return false;
    MaEngine& e = *engine;
    switch (m.id) {
        case ui::kLineReceived: {
            // Copied before the engine takes the line, so the reaction's own text changes do not
            // alter what the engine was given.
            const TypedFields typed(d);
            Apply(d, e.line(m.text, typed.view()));
            return true;
        }
        case ui::kTimer:
            // A tick of another timer is also reported as handled, though the engine does not see
            // it.
            if (m.wparam == kMaTimer) Apply(d, e.tick());
            return true;
        case ui::kCommand: {
            std::optional<MaReaction> r = OnCommand(d, e, ui::CommandOf(m));
            if (!r) return false;
            Apply(d, *r);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace params
