// The module parameter editor's conversation fed its events directly, with no dialog and no
// link: what goes on the wire at opening and for each answer, where each answer shows, the
// memories a read skips, the number field with "+" and "-", Write, Store and StoBF with the
// typed values they send or reject, "Error 1", the bit buttons, the timed re-read after each
// setting (from the clock's answer to it), and the typed outcome each exchange ends with.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "params/ma_engine.h"
#include "support/ma_clock_param.h"

namespace {

using namespace params;
using testing_support::ClockParam;

// The memory and bit keep their MaField defaults. key() compares them too, so this finds a text
// only if the engine names the field with those same defaults.
MaField Item(MaItem item) { return MaField{item}; }
MaField Value(MaMemory memory) { return MaField{MaItem::kValue, memory}; }
MaField Bit(MaMemory memory, int bit) { return MaField{MaItem::kBit, memory, bit}; }
// A bit description belongs to no memory, but one must be given to reach the bit. It has to be the
// one the engine puts in its shows, because key() includes it.
MaField BitDescription(int bit) { return MaField{MaItem::kBitDescription, MaMemory::kRam, bit}; }

constexpr MaMemory kFlash = MaMemory::kFlash;
constexpr MaMemory kEeprom = MaMemory::kEeprom;
constexpr MaMemory kRam = MaMemory::kRam;

// The button also picks the field a value is taken from: Write takes the RAM field and Store the
// EEPROM field.
enum class Button { kWrite, kStore };

// The engine over a program object of the test's, with its reactions taken as the editor
// takes them: the commands as they go on the wire, the last text, enabled and checked state
// of each field, the one timer on a virtual clock (it fires every period until it is
// stopped), and a posted Refresh handled right after the event that posted it.
class MaEngineTest : public ::testing::Test {
protected:
    using Texts = std::vector<std::string>;

    // The editor opens: a fresh engine and fresh fields (the error text is the template's).
    void open(bool left_beating = false) {
        // The engine works on the fixture's own program object, which is not reset here. A
        // parameter number left there by a test is still present when the engine opens.
        engine_ = std::make_unique<MaEngine>(program);
        texts_.clear();
        enabled_.clear();
        checked_.clear();
        // "-" is a marker no error would show, so a test that still finds it knows the engine left
        // the error field alone.
        texts_[key(Item(MaItem::kError))] = "-";
        // The timer and the sent list are cleared before the reaction is taken, as opening may
        // itself start the timer and send. The virtual time is not reset and runs on through a
        // second opening.
        timer_running_ = false;
        clear_sent();
        take(engine_->open(left_beating));
    }
    MaEngine& engine() { return *engine_; }

    // ---- The operator ----
    void type(MaField field, const std::string& text) { texts_[key(field)] = text; }
    void refresh() { take(engine_->refresh(typed())); }
    // No typed texts are passed, so "+" and "-" can only work from the number the engine already
    // has.
    void step(int by) { take(engine_->step(by)); }
    void press(Button b) {
        take(b == Button::kWrite ? engine_->write(typed()) : engine_->store(typed()));
    }
    void store_bflag() { take(engine_->store_bflag(typed())); }
    void toggle_bflag() { take(engine_->toggle_bflag()); }
    void toggle_bit(MaMemory memory, int bit) { take(engine_->toggle_bit(memory, bit)); }

    // ---- The clock and the time ----
    void line(const std::string& text) { take(engine_->line(text, typed())); }
    // Fires each tick that falls due within `ms`, the last millisecond included: with a 50 ms
    // period, advance(49) fires nothing and a following advance(1) fires once.
    void advance(unsigned ms) {
        const unsigned long long until = now_ + ms;
        while (timer_running_ && due_ <= until) {
            // The time is set to the moment of the tick, and the next due time moved on, before
            // the engine reacts. A timer that the reaction starts then counts from this tick and
            // its due time is not overwritten afterwards.
            now_ = due_;
            due_ += period_;
            take(engine_->tick());
        }
        // Time passes in full even when no timer runs, so a timer started later counts from the
        // right moment.
        now_ = until;
    }
    // Answers every read command sent since the last call from `p`, one line each, as long
    // as the engine goes on asking.
    void answer(const ClockParam& p) {
        // The size is looked up again on each round, because line() can make the engine send its
        // next command. One call can therefore carry a whole read from the description to BFlag.
        while (answered_ < sent_.size()) {
            // The command is copied, since line() may add to sent_ and move its strings. The index
            // advances even when `p` has no reply, so such a command is passed over and not asked
            // about again.
            const std::string command = sent_[answered_++];
            if (const std::string* reply = testing_support::AnswerTo(p, command)) line(*reply);
        }
    }
    // Opens the editor and reads parameter 00 through from `p`; forgets what was sent.
    void open_and_read(const ClockParam& p) {
        open();
        answer(p);
        clear_sent();
    }
    // Parameter `number` typed and read through from `p`; forgets what was sent.
    void read_param(const std::string& number, const ClockParam& p) {
        // The number must be typed before the refresh, which takes it from the field.
        type(Item(MaItem::kNumber), number);
        refresh();
        answer(p);
        clear_sent();
    }
    // Parameter 05 read through from `p`, then `typed` in the field of `button` and `button`
    // pressed, the type answer `type_answer` given. Returns what was sent after "MAT05".
    Texts set_value(const ClockParam& p, Button button, const std::string& typed_value,
                    const std::string& type_answer) {
        // Parameter 00 is read from a default clock first, then 05 from `p`. The engine and its
        // fields are new on each call, so the cases of a table do not affect each other.
        open_and_read(ClockParam{});
        read_param("05", p);
        // Typed only after the read, which would otherwise overwrite it. The type answer is a
        // separate argument, so it can differ from the type `p` gave during the read.
        type(Value(button == Button::kWrite ? kRam : kEeprom), typed_value);
        press(button);
        EXPECT_EQ(sent_, Texts{"MAT05"});
        // Dropping "MAT05" leaves only the reaction to the type answer: the setting itself, the
        // "MAH05" of a posted re-read, or nothing.
        clear_sent();
        line(type_answer);
        return sent_;
    }

    // ---- What the engine asked for ----
    const Texts& sent() const { return sent_; }
    std::string last_sent() const { return sent_.empty() ? std::string() : sent_.back(); }
    void clear_sent() {
        sent_.clear();
        // answered_ is an index into sent_, so both go back together. Otherwise answer() would
        // skip the first new commands. Commands still unanswered are forgotten as well.
        answered_ = 0;
    }
    std::string text(MaField f) const {
        // A field that was neither typed in nor shown reads as an empty text, which differs from
        // the "--" of a field the engine has emptied.
        auto it = texts_.find(key(f));
        return it == texts_.end() ? std::string() : it->second;
    }
    std::string text(MaItem item) const { return text(Item(item)); }
    std::string value(MaMemory memory) const { return text(Value(memory)); }
    // Never disabled counts as enabled, as the template leaves a control.
    bool enabled(MaField f) const {
        auto it = enabled_.find(key(f));
        return it == enabled_.end() || it->second;
    }
    bool checked(MaField f) const {
        auto it = checked_.find(key(f));
        // A button the engine never set counts as not checked, the opposite default to enabled().
        return it != checked_.end() && it->second;
    }
    // Packs the eight bit buttons of a memory into a byte with bit 0 lowest, so that a row can be
    // compared with its hex value: bits 0 and 2 checked give 0x05.
    int row_byte(MaMemory memory) const {
        int byte = 0;
        for (int bit = 0; bit < 8; ++bit) byte |= checked(Bit(memory, bit)) << bit;
        return byte;
    }
    // True only if the eight buttons agree with `on`. A row with mixed states gives false for
    // either value, so expecting true for `false` is stricter than expecting false for `true`.
    bool row_enabled(MaMemory memory, bool on) const {
        for (int bit = 0; bit < 8; ++bit)
            if (enabled(Bit(memory, bit)) != on) return false;
        return true;
    }
    bool timer_running() const { return timer_running_; }

    // Shared with the engine in both directions: tests set ma_param here to choose a starting
    // point and read back what the engine left. It is declared before engine_ and so destroyed
    // after it.
    ModuleAdjustState program;

private:
    using Key = std::tuple<int, int, int>;
    // Two fields are the same only if item, memory and bit agree. This keeps bit 1 of RAM apart
    // from bit 1 of EEPROM.
    static Key key(MaField f) {
        return {static_cast<int>(f.item), static_cast<int>(f.memory), f.bit};
    }
    // Takes the texts as they stand at this event. They are kept in members so that they outlive
    // this call even if MaTyped only refers to them; the next call overwrites them.
    MaTyped typed() {
        typed_number_ = text(MaItem::kNumber);
        typed_ram_ = value(kRam);
        typed_eeprom_ = value(kEeprom);
        return MaTyped{typed_number_, typed_ram_, typed_eeprom_};
    }
    // Applies a reaction in a fixed order: commands, fields, timer, and last the posted refresh.
    // The engine's call has already returned by then, so the refresh is a separate event and not a
    // nested one.
    void take(const MaReaction& r) {
        // The stop command comes as its own kind and not as a text, so its wire form is written
        // out here to keep sent_ a plain list of strings.
        for (const MaSend& s : r.sends)
            sent_.push_back(s.kind == MaSend::kStopBeating ? std::string("BT0") : s.text);
        for (const MaShow& s : r.shows) {
            switch (s.change) {
                case MaShow::kText:
                    texts_[key(s.field)] = s.text;
                    break;
                case MaShow::kEnabled:
                    enabled_[key(s.field)] = s.on;
                    break;
                case MaShow::kChecked:
                    checked_[key(s.field)] = s.on;
                    break;
            }
        }
        // Starting a timer that already runs replaces its period and counts anew from now. With
        // kKeep neither branch is taken and the due time stands.
        if (r.timer == MaTimer::kStart) {
            timer_running_ = true;
            period_ = r.timer_ms;
            due_ = now_ + r.timer_ms;
        }
        if (r.timer == MaTimer::kStop) timer_running_ = false;
        // Last, because refresh() reads the typed texts from the fields just updated and its own
        // reaction may change the timer. Done earlier, the outer reaction could undo what the
        // refresh set.
        if (r.post_refresh) refresh();
    }

    std::unique_ptr<MaEngine> engine_;
    std::map<Key, std::string> texts_;
    std::map<Key, bool> enabled_;
    std::map<Key, bool> checked_;
    Texts sent_;
    std::size_t answered_ = 0;
    // Virtual milliseconds; the time only goes forward. due_ and period_ mean something only while
    // timer_running_ is set.
    unsigned long long now_ = 0;
    unsigned long long due_ = 0;
    unsigned period_ = 0;
    bool timer_running_ = false;
    std::string typed_number_, typed_ram_, typed_eeprom_;
};

// ---- Opening ----------------------------------------------------------------------------

TEST_F(MaEngineTest, OpeningAsksForParameterZeroWhateverWasShownLastAndEmptiesTheFields) {
    // A number other than zero, so that the 0 found after opening shows that the engine reset it.
    program.ma_param = 0x7F;
    open();
    EXPECT_EQ(sent(), Texts{"MAH00"});
    EXPECT_EQ(program.ma_param, 0);
    EXPECT_EQ(engine().ma_state(), MA_READ_DESC);
    // This count marks the awaited line as the parameter's own description and not that of one of
    // its bits.
    EXPECT_EQ(engine().ma_desc_count(), MA_DESC_PARAM);
    EXPECT_EQ(text(MaItem::kNumber), "00");
    for (MaField f : {Item(MaItem::kDescription), Item(MaItem::kTypeText), Value(kRam),
                      Value(kEeprom), Value(kFlash)})
        EXPECT_EQ(text(f), "--");
    for (MaField f :
         {Value(kRam), Value(kEeprom), Value(kFlash), Item(MaItem::kWrite), Item(MaItem::kStore)})
        EXPECT_FALSE(enabled(f));
    EXPECT_TRUE(row_enabled(kRam, false));
    EXPECT_TRUE(row_enabled(kEeprom, false));
    // The bytes are joined with OR, so the result is 0 only if no bit is checked in any of the
    // three rows.
    EXPECT_EQ(row_byte(kRam) | row_byte(kEeprom) | row_byte(kFlash), 0);
    EXPECT_FALSE(checked(Item(MaItem::kBFlag)));
    EXPECT_EQ(text(MaItem::kError), "-");
    EXPECT_FALSE(timer_running());
    EXPECT_EQ(engine().outcome().kind, MaOutcomeKind::kNone);
}

// A beating the program left on is stopped with "BT0" before the editor asks anything, and
// the last beats in flight are taken for nothing.
TEST_F(MaEngineTest, ABeatingLeftOnIsStoppedBeforeTheFirstQuestion) {
    open(true);
    EXPECT_EQ(sent(), Texts{"BT0"});
    EXPECT_EQ(engine().ma_state(), MA_STOP_BEAT);
    EXPECT_EQ(text(MaItem::kNumber), "00");
    line("19:30:07");
    // One millisecond short of the wait. The lines before and after it must neither end the wait
    // nor be taken as the description.
    advance(MA_BEAT_STOP_MS - 1);
    line("19:30:08");
    EXPECT_EQ(sent(), Texts{"BT0"});
    EXPECT_EQ(text(MaItem::kDescription), "--");
    advance(1);
    EXPECT_EQ(sent(), (Texts{"BT0", "MAH00"}));
    EXPECT_FALSE(timer_running());
    // The first line after "MAH00" is a real answer again, and it leads on to the description of
    // bit 0, "MAH000".
    line("Lamp heating set point");
    EXPECT_EQ(text(MaItem::kDescription), "Lamp heating set point");
    EXPECT_EQ(last_sent(), "MAH000");
    EXPECT_EQ(text(MaItem::kError), "-");
}

// ---- Reading ----------------------------------------------------------------------------

TEST_F(MaEngineTest, AOneByteParameterWithEveryMemoryIsReadInFourteenExchanges) {
    ClockParam p;
    open();
    answer(p);
    // The order is fixed: the description, eight bit descriptions, the type, FLASH, EEPROM, RAM,
    // and BFlag at the end, which makes 1 + 8 + 1 + 3 + 1 = 14.
    EXPECT_EQ(sent(), (Texts{"MAH00", "MAH000", "MAH001", "MAH002", "MAH003", "MAH004", "MAH005",
                             "MAH006", "MAH007", "MAT00", "MAF00", "MAL00", "MAR00", "MAB00"}));
    EXPECT_EQ(engine().ma_state(), MA_IDLE);
    // The first hex digit of the type tells which memories exist: 1 for FLASH, 2 for EEPROM and 4
    // for RAM, so 7 means the three together. The second digit gives the kind of value, here 0 for
    // an unsigned byte.
    EXPECT_EQ(program.ma_flags, 0x70u);
    EXPECT_EQ(text(MaItem::kDescription), "Lamp heating set point");
    for (int bit = 0; bit < 8; ++bit)
        EXPECT_EQ(text(BitDescription(bit)), (std::string{'b', static_cast<char>('0' + bit)}));
    EXPECT_EQ(text(MaItem::kTypeText), "Unsigned 1 byte");
    EXPECT_EQ(value(kFlash), "3C");
    EXPECT_EQ(value(kEeprom), "3A");
    EXPECT_EQ(value(kRam), "05");
    EXPECT_EQ(row_byte(kFlash), 0x3C);
    EXPECT_EQ(row_byte(kEeprom), 0x3A);
    EXPECT_EQ(row_byte(kRam), 0x05);
    EXPECT_TRUE(row_enabled(kEeprom, true));
    EXPECT_TRUE(row_enabled(kRam, true));
    for (MaField f : {Value(kRam), Value(kEeprom), Item(MaItem::kWrite), Item(MaItem::kStore)})
        EXPECT_TRUE(enabled(f));
    // FLASH can be read but not set from the editor, so its field stays disabled although its
    // value was loaded.
    EXPECT_FALSE(enabled(Value(kFlash)));
    EXPECT_TRUE(checked(Item(MaItem::kBFlag)));

    const MaOutcome& out = engine().outcome();
    ASSERT_EQ(out.kind, MaOutcomeKind::kRead);
    EXPECT_EQ(out.parameter.param, 0);
    EXPECT_EQ(out.parameter.flags, 0x70u);
    EXPECT_EQ(out.parameter.description, "Lamp heating set point");
    EXPECT_EQ(out.parameter.bit_descriptions[7], "b7");
    EXPECT_EQ(out.parameter.values[static_cast<int>(kFlash)], "3C");
    EXPECT_EQ(out.parameter.values[static_cast<int>(kEeprom)], "3A");
    EXPECT_EQ(out.parameter.values[static_cast<int>(kRam)], "05");
    EXPECT_TRUE(out.parameter.bflag);

    // Once the read is over, lines change nothing and ask for nothing.
    clear_sent();
    // A line that would pass as a value, so only the idle state can be the reason it is ignored.
    line("3F");
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(value(kRam), "05");
    EXPECT_EQ(text(MaItem::kTypeText), "Unsigned 1 byte");
    EXPECT_EQ(engine().outcome().kind, MaOutcomeKind::kRead);
}

TEST_F(MaEngineTest, AFourByteParameterWithoutRamReadsFlashThenEepromAndLeavesRamDisabled) {
    ClockParam p;
    // 3 is FLASH (1) plus EEPROM (2), without RAM (4); 5 is a signed four-byte value.
    p.type = "35";
    p.flash = "FFFFFC18";
    p.eeprom = "FFFFFC10";
    open();
    answer(p);
    // Skips the description and the eight bit descriptions, nine commands that do not depend on
    // the type. "MAT00" is the first one compared.
    EXPECT_EQ(Texts(sent().begin() + 9, sent().end()), (Texts{"MAT00", "MAF00", "MAL00", "MAB00"}));
    EXPECT_EQ(text(MaItem::kTypeText), "Signed 4 byte");
    EXPECT_EQ(value(kFlash), "FFFFFC18");
    EXPECT_EQ(value(kEeprom), "FFFFFC10");
    EXPECT_EQ(value(kRam), "--");
    EXPECT_TRUE(enabled(Value(kEeprom)));
    EXPECT_TRUE(enabled(Item(MaItem::kStore)));
    EXPECT_FALSE(enabled(Value(kRam)));
    EXPECT_FALSE(enabled(Item(MaItem::kWrite)));
    // Only a one-byte value has bit buttons.
    EXPECT_TRUE(row_enabled(kEeprom, false));
    EXPECT_EQ(row_byte(kEeprom) | row_byte(kFlash), 0);
    // A memory that was not read has no value in the outcome, whereas its field shows "--".
    EXPECT_FALSE(engine().outcome().parameter.values[static_cast<int>(kRam)].has_value());
}

// Which value reads follow the type answer, and what the fields show.
TEST_F(MaEngineTest, TheTypeAnswerDecidesWhichMemoriesAreRead) {
    struct Case {
        const char* type;
        Texts reads;  // after "MAT00"
        const char* type_text;
        const char* flash;
        const char* eeprom;
        const char* ram;
    } cases[] = {
        // A binary string is never loaded: each memory it has says so.
        {"79", {"MAB00"}, "String binary", "No loading", "No loading", "No loading"},
        {"29", {"MAB00"}, "String binary", "--", "No loading", "--"},
        {"78", {"MAF00", "MAL00", "MAR00", "MAB00"}, "String ascii", "F", "E", "R"},
        {"60", {"MAL00", "MAR00", "MAB00"}, "Unsigned 1 byte", "--", "0E", "0D"},
        // Codes without a size are read but not shown; nor is their type named.
        {"76", {"MAF00", "MAL00", "MAR00", "MAB00"}, "--", "--", "--", "--"},
        {"7C", {"MAF00", "MAL00", "MAR00", "MAB00"}, "--", "--", "--", "--"},
        {"40", {"MAR00", "MAB00"}, "Unsigned 1 byte", "--", "--", "0D"},
        {"13", {"MAF00", "MAB00"}, "Signed 2 byte", "000F", "--", "--"},
        {"64", {"MAL00", "MAR00", "MAB00"}, "Unsigned 4 byte", "--", "0000000E", "0000000D"},
        // The clock's "?" for the type: type 15 without memories.
        {"?", {"MAB00"}, "--", "--", "--", "--"},
    };
    // Each memory answers what the case shows, or a line of any form where nothing is shown.
    auto answer_of = [](const char* shown, const char* fallback) {
        // "--" and "No loading" are what the editor shows, not what a clock sends. The fallback
        // stands in for the answer there, so an unshown value still has a line to end its read.
        std::string s = shown;
        return s == "--" || s == "No loading" ? std::string(fallback) : s;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("type answer \"") + c.type + "\"");
        ClockParam p{.type = c.type,
                     .flash = answer_of(c.flash, "F"),
                     .eeprom = answer_of(c.eeprom, "E"),
                     .ram = answer_of(c.ram, "R")};
        open();
        answer(p);
        // Ten commands come before the type matters: the description, eight bits and the type. The
        // check stops the test before begin() + 10 could run past the end of a short list.
        ASSERT_GE(sent().size(), 10u);
        EXPECT_EQ(Texts(sent().begin() + 10, sent().end()), c.reads);
        EXPECT_EQ(text(MaItem::kTypeText), c.type_text);
        EXPECT_EQ(value(kFlash), c.flash);
        EXPECT_EQ(value(kEeprom), c.eeprom);
        EXPECT_EQ(value(kRam), c.ram);
        EXPECT_EQ(engine().ma_state(), MA_IDLE);
        // The outcome holds an answer for each memory that was read, and only for those.
        const MaParameter& read = engine().outcome().parameter;
        EXPECT_EQ(engine().outcome().kind, MaOutcomeKind::kRead);
        // The list of reads is rebuilt from the values the outcome holds, in the order FLASH,
        // EEPROM, RAM, with the BFlag read added. For type "29" no value is held, so only "MAB00"
        // remains.
        Texts asked;
        for (MaMemory m : {kFlash, kEeprom, kRam})
            if (read.values[static_cast<int>(m)]) asked.push_back(ValueReadCommand(m, 0));
        asked.push_back("MAB00");
        EXPECT_EQ(asked, c.reads);
    }
}

// Only the first character counts: "10" checks the flag and "01" does not. The field, the engine's
// own state and the outcome must agree on it.
TEST_F(MaEngineTest, BFlagIsCheckedOnlyByAnAnswerBeginningWithOne) {
    struct Case {
        const char* answer;
        bool checked;
    } cases[] = {{"1", true}, {"10", true}, {"0", false}, {"", false}, {"01", false}, {"?", false}};
    for (const Case& c : cases) {
        ClockParam p;
        p.bflag = c.answer;
        open();
        answer(p);
        EXPECT_EQ(checked(Item(MaItem::kBFlag)), c.checked) << '"' << c.answer << '"';
        EXPECT_EQ(engine().bflag(), c.checked) << '"' << c.answer << '"';
        EXPECT_EQ(engine().outcome().parameter.bflag, c.checked) << '"' << c.answer << '"';
    }
}

// The answers are shown as they came, but with no number in them there are no bits to check. The
// RAM buttons are still enabled, as that follows from the one-byte type and not from the value.
TEST_F(MaEngineTest, AOneByteValueWithoutANumberLeavesItsBitsClear) {
    ClockParam p;
    p.ram = "?";
    p.eeprom = "?-";
    open();
    answer(p);
    EXPECT_EQ(value(kRam), "?");
    EXPECT_EQ(value(kEeprom), "?-");
    EXPECT_EQ(row_byte(kRam), 0);
    EXPECT_EQ(row_byte(kEeprom), 0);
    EXPECT_TRUE(row_enabled(kRam, true));
}

// The full read beforehand gives each field something to lose; without it the "--" could be left
// from opening.
TEST_F(MaEngineTest, RefreshEmptiesTheFieldsOfTheLastParameterBeforeItReadsTheNext) {
    open_and_read(ClockParam{});
    type(Item(MaItem::kNumber), "0e");
    refresh();
    EXPECT_EQ(sent(), Texts{"MAH0E"});
    EXPECT_EQ(text(MaItem::kNumber), "0E");
    for (MaField f : {Item(MaItem::kDescription), Item(MaItem::kTypeText), Value(kRam),
                      Value(kEeprom), Value(kFlash)})
        EXPECT_EQ(text(f), "--");
    for (MaField f : {Value(kRam), Value(kEeprom), Item(MaItem::kWrite), Item(MaItem::kStore)})
        EXPECT_FALSE(enabled(f));
    EXPECT_TRUE(row_enabled(kRam, false));
    EXPECT_EQ(row_byte(kRam) | row_byte(kEeprom) | row_byte(kFlash), 0);
    EXPECT_FALSE(checked(Item(MaItem::kBFlag)));
    EXPECT_FALSE(engine().bflag());
    // A new read also drops the last outcome, so an outcome has to be looked at before the next
    // read begins.
    EXPECT_EQ(engine().outcome().kind, MaOutcomeKind::kNone);
}

TEST_F(MaEngineTest, RefreshInTheMiddleOfAReadStartsAgainWithTheDescription) {
    open();
    // Three answers in, the engine is waiting for the description of bit 2. The refresh must give
    // up that position, or the next line would be shown as a bit description.
    line("Lamp heating set point");
    line("b0");
    line("b1");
    clear_sent();
    refresh();
    EXPECT_EQ(sent(), Texts{"MAH00"});
    EXPECT_EQ(engine().ma_state(), MA_READ_DESC);
    EXPECT_EQ(engine().ma_desc_count(), MA_DESC_PARAM);
    line("again");
    EXPECT_EQ(text(MaItem::kDescription), "again");
    EXPECT_EQ(last_sent(), "MAH000");
}

TEST_F(MaEngineTest, TheNumberFieldTakesAHexNumberBelow256AndKeepsTheParameterOtherwise) {
    struct Case {
        const char* typed;
        int param;
        const char* shown;
    } cases[] = {
        {"7f", 0x7F, "7F"}, {"5", 0x05, "05"}, {" a0", 0xA0, "A0"}, {"00ff", 0xFF, "FF"},
        {"zz", 0x12, "12"}, {"", 0x12, "12"},  {"100", 0x12, "12"}, {"-1", 0x12, "12"},
    };
    open();
    for (const Case& c : cases) {
        // Set again for each case, so that "12" after a rejected text shows the number was kept
        // and not left over from the case before.
        program.ma_param = 0x12;
        clear_sent();
        type(Item(MaItem::kNumber), c.typed);
        refresh();
        EXPECT_EQ(program.ma_param, c.param) << '"' << c.typed << '"';
        EXPECT_EQ(text(MaItem::kNumber), c.shown) << '"' << c.typed << '"';
        // The value decides, not the number of digits: "00ff" is accepted as FF, while "100" is
        // 256 and one too high. The command has the same two upper-case digits as the field.
        EXPECT_EQ(sent(), Texts{std::string("MAH") + c.shown}) << '"' << c.typed;
    }
}

// At either end the number stays where it is and is read again: from FF, "+" sends "MAHFF". The
// reads are never answered here, so the later steps also show that "+" and "-" work during a read.
TEST_F(MaEngineTest, PlusAndMinusStepWithinTheRangeAndReadEitherWay) {
    struct Case {
        int from;
        int by;
        const char* read;
    } cases[] = {
        {0x05, +1, "MAH06"}, {0x05, -1, "MAH04"}, {0xFF, +1, "MAHFF"},
        {0x00, -1, "MAH00"}, {0xFE, +1, "MAHFF"}, {0x10, -1, "MAH0F"},
    };
    open();
    for (const Case& c : cases) {
        program.ma_param = c.from;
        clear_sent();
        step(c.by);
        EXPECT_EQ(sent(), Texts{c.read}) << c.from << " " << c.by;
        // Drops "MAH" to leave the two digits, which the number field must show.
        EXPECT_EQ(text(MaItem::kNumber), std::string(c.read).substr(3));
    }
}

// The typed "40" is ignored and 00 + 1 gives 01. Refresh, Write and Store do take the typed
// number.
TEST_F(MaEngineTest, PlusStartsFromTheParameterShownNotFromTheNumberTyped) {
    open_and_read(ClockParam{});
    type(Item(MaItem::kNumber), "40");
    step(+1);
    EXPECT_EQ(sent(), Texts{"MAH01"});
}

// ---- Write, Store and StoBF -------------------------------------------------------------

TEST_F(MaEngineTest, WriteSendsTheRamValueAndReadsTheParameterAgain50MsAfterItsAnswer) {
    ClockParam p;
    EXPECT_EQ(set_value(p, Button::kWrite, "3c", "70"), Texts{"MAW053C"});
    // The type answer to a Write names only the size of a number, without the "Unsigned" that a
    // read shows.
    EXPECT_EQ(text(MaItem::kTypeText), " 1 byte");
    EXPECT_EQ(engine().ma_state(), MA_WAIT_REFRESH);
    EXPECT_TRUE(timer_running());
    EXPECT_EQ(engine().outcome().kind, MaOutcomeKind::kSettingSent);
    EXPECT_EQ(engine().outcome().setting, MaSettingKind::kWrite);
    EXPECT_EQ(engine().outcome().command, "MAW053C");

    // The clock's answer to the write is not read.
    clear_sent();
    // The first line is the answer and starts the pause. The second looks like a value but must
    // not be taken as one.
    line("");
    line("3C");
    EXPECT_TRUE(sent().empty());
    advance(49);
    EXPECT_TRUE(sent().empty());
    advance(1);
    EXPECT_EQ(sent(), Texts{"MAH05"});
    EXPECT_EQ(engine().ma_state(), MA_READ_DESC);
    // The fixture's timer repeats until it is stopped, so the engine has to stop it as the re-read
    // begins, or the read would be started over every 50 ms.
    EXPECT_FALSE(timer_running());
    EXPECT_EQ(value(kRam), "--");

    // Changed only now, as a clock would hold the new value after the write, so the 3C can only
    // have come from the re-read.
    p.ram = "3C";
    answer(p);
    EXPECT_EQ(value(kRam), "3C");
    EXPECT_EQ(row_byte(kRam), 0x3C);
    advance(1000);
    EXPECT_EQ(last_sent(), "MAB05") << "the timer fired again";
}

TEST_F(MaEngineTest, StoreSendsTheEepromValueAndReadsTheParameterAgain250MsAfterItsAnswer) {
    EXPECT_EQ(set_value(ClockParam{}, Button::kStore, "3B", "70"), Texts{"MAS053B"});
    EXPECT_EQ(engine().ma_state(), MA_WAIT_REFRESH);
    EXPECT_EQ(engine().outcome().setting, MaSettingKind::kStore);
    clear_sent();
    // Longer than the 250 ms pause and still nothing may be sent, because the pause runs from the
    // answer and not from the store.
    advance(300);
    line("");  // the clock's answer to the store, late: the pause starts here
    advance(249);
    EXPECT_TRUE(sent().empty());
    advance(1);
    EXPECT_EQ(sent(), Texts{"MAH05"});
}

// The first line after a write or store is its answer, however late it comes: the re-read
// starts a pause after it, so that answer never becomes the re-read's description. A clock
// that does not answer at all is read again after the wait for its answer.
TEST_F(MaEngineTest, TheReReadWaitsForTheSettingsAnswerOrItsTimeLimit) {
    struct Case {
        Button button;
        unsigned answer_after;  // 0: no answer
        unsigned settle;
    } cases[] = {
        {Button::kWrite, 80, MA_WRITE_SETTLE_MS},
        {Button::kStore, 400, MA_STORE_SETTLE_MS},
        {Button::kWrite, 0, 0},
        {Button::kStore, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button == Button::kWrite ? "write" : "store");
        // Each case gets a new engine through set_value, while the virtual time carries on. The
        // waits count from the moment the setting was sent, so this makes no difference.
        set_value(ClockParam{}, c.button, "3B", "70");
        clear_sent();
        if (c.answer_after) {
            advance(c.answer_after);
            EXPECT_TRUE(sent().empty()) << "no re-read before the answer";
            line("");
            advance(c.settle - 1);
            EXPECT_TRUE(sent().empty());
            advance(1);
        } else {
            // Without an answer the wait itself ends in the re-read, with no further pause added,
            // so `settle` plays no part in this branch.
            advance(MA_SETTING_ANSWER_MS - 1);
            EXPECT_TRUE(sent().empty());
            advance(1);
        }
        EXPECT_EQ(sent(), Texts{"MAH05"});
        // The next line is the description, not a second answer to the setting.
        line("Lamp heating set point");
        EXPECT_EQ(text(MaItem::kDescription), "Lamp heating set point");
    }
}

// What Write and Store send for each size, and which rejections show "Error 1".
TEST_F(MaEngineTest, TypedValuesAreSentAtTheirWidthOrRejectedWithAReRead) {
    struct Case {
        Button button;
        const char* type;
        const char* typed;
        const char* sends;  // nullptr: rejected, the parameter is read again
        bool error;
        const char* type_text;  // a rejection's re-read has already emptied it
    } cases[] = {
        {Button::kWrite, "70", "85", "MAW0585", false, " 1 byte"},
        {Button::kWrite, "70", "1FF", nullptr, false, "--"},
        {Button::kStore, "71", "1FF", nullptr, false, "--"},
        {Button::kWrite, "72", "ffff", "MAW05FFFF", false, " 2 byte"},
        {Button::kWrite, "73", "1FFFF", nullptr, true, "--"},
        {Button::kStore, "72", "1FFFF", nullptr, false, "--"},
        {Button::kStore, "33", "9C", "MAS05009C", false, " 2 byte"},
        {Button::kWrite, "74", "1e240", "MAW050001E240", false, " 4 byte"},
        {Button::kWrite, "75", "none", nullptr, true, "--"},
        {Button::kStore, "35", "", nullptr, true, "--"},
        {Button::kStore, "35", "FFFFFC18", "MAS05FFFFFC18", false, " 4 byte"},
        {Button::kWrite, "78", "HALVORN RB", "MAW05HALVORN RB", false, "String ascii"},
        {Button::kWrite, "78", "abcdefghijklmnopqrstuvwxyz1234", "MAW05abcdefghijklmnopqrstuvwx",
         false, "String ascii"},
        {Button::kStore, "38", "LAB 3", "MAS05LAB 3", false, "String ascii"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button == Button::kWrite ? "write " : "store ") + c.typed +
                     " type " + c.type);
        // The read before it always has the default one-byte type, so the width used can only come
        // from the type answer. Short numbers are filled with zeros, "9C" going out as "009C" for
        // two bytes, and a 30-character text is cut to 24.
        Texts sent_after_type = set_value(ClockParam{}, c.button, c.typed, c.type);
        // In these cases a rejected four-byte value shows the error for either button, and a
        // two-byte one only for Write. Rejected one-byte values and two-byte Stores are read again
        // without a message.
        EXPECT_EQ(text(MaItem::kError), c.error ? "Error 1" : "-");
        EXPECT_EQ(text(MaItem::kTypeText), c.type_text);
        if (c.sends) {
            EXPECT_EQ(sent_after_type, Texts{c.sends});
            EXPECT_EQ(engine().ma_state(), MA_WAIT_REFRESH);
            EXPECT_EQ(engine().outcome().kind, MaOutcomeKind::kSettingSent);
            EXPECT_EQ(engine().outcome().command, c.sends);
        } else {
            // The posted refresh ran inside take(), so its command is already in the list that
            // set_value returns.
            EXPECT_EQ(sent_after_type, Texts{"MAH05"});
            EXPECT_EQ(engine().ma_state(), MA_READ_DESC);
        }
    }
}

// A setting that sends nothing says why in its outcome; the re-read it asks for is posted,
// so the outcome is there to be seen before that read starts the next exchange.
TEST_F(MaEngineTest, ASettingThatSendsNothingSaysWhyBeforeTheReRead) {
    // The engine is called directly and not through the fixture's helpers, because take() would
    // run the posted refresh at once and the outcome would be gone.
    struct Case {
        Button button;
        const char* typed;
        const char* type;
        MaOutcomeKind kind;
        bool error;
    } cases[] = {
        {Button::kWrite, "1FFFF", "72", MaOutcomeKind::kValueRejected, true},
        {Button::kStore, "1FF", "70", MaOutcomeKind::kValueRejected, false},
        {Button::kStore, "12", "50", MaOutcomeKind::kMissingMemory, false},
        {Button::kWrite, "12", "79", MaOutcomeKind::kNotWritable, false},
    };
    open_and_read(ClockParam{});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " type " + c.type);
        // The same text stands for RAM and EEPROM, so one object serves both buttons.
        const MaTyped typed{"05", c.typed, c.typed};
        const bool write = c.button == Button::kWrite;
        // The one command is the question for the type; the setting is decided when line() brings
        // the answer.
        EXPECT_EQ((write ? engine().write(typed) : engine().store(typed)).sends.size(), 1u);
        const MaReaction r = engine().line(c.type, typed);
        EXPECT_TRUE(r.sends.empty());
        // A rejected value or a missing memory asks for a re-read. A type that cannot be written
        // asks for none.
        EXPECT_EQ(r.post_refresh, c.kind != MaOutcomeKind::kNotWritable);
        EXPECT_EQ(engine().outcome().kind, c.kind);
        EXPECT_EQ(engine().outcome().setting,
                  write ? MaSettingKind::kWrite : MaSettingKind::kStore);
        EXPECT_EQ(engine().outcome().error_shown, c.error);
    }
}

TEST_F(MaEngineTest, Error1StaysThroughLaterReads) {
    ClockParam p;
    p.type = "72";
    p.flash = "003C";
    p.eeprom = "003A";
    p.ram = "0005";
    // The rejection posts a re-read of 05, which answer(p) then carries through. The second read
    // goes through read_param and not through open(), which would put "-" back in the error field.
    set_value(p, Button::kWrite, "1FFFF", "72");
    EXPECT_EQ(text(MaItem::kError), "Error 1");
    answer(p);
    read_param("06", p);
    EXPECT_EQ(text(MaItem::kError), "Error 1");
}

// By the first digit of the type, Write needs 7 (1 + 2 + 4) and Store needs at least 3 (1 + 2). So
// "30" can be stored but not written, and "50", which has no EEPROM, can be neither.
TEST_F(MaEngineTest, WriteNeedsAllThreeMemoriesAndStoreNeedsFlashAndEeprom) {
    struct Case {
        Button button;
        const char* type;
        bool sends;
    } cases[] = {
        {Button::kWrite, "70", true},  {Button::kWrite, "30", false}, {Button::kWrite, "60", false},
        {Button::kWrite, "50", false}, {Button::kWrite, "0F", false}, {Button::kWrite, "?", false},
        {Button::kStore, "70", true},  {Button::kStore, "30", true},  {Button::kStore, "60", false},
        {Button::kStore, "50", false}, {Button::kStore, "?", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button == Button::kWrite ? "write" : "store") + " type " +
                     c.type);
        Texts sent_after_type = set_value(ClockParam{}, c.button, "12", c.type);
        if (c.sends) {
            // An ASSERT, so that the next line does not index an empty list.
            ASSERT_EQ(sent_after_type.size(), 1u);
            EXPECT_EQ(sent_after_type[0].substr(0, 3), c.button == Button::kWrite ? "MAW" : "MAS");
        } else {
            EXPECT_EQ(sent_after_type, Texts{"MAH05"});
        }
        // A missing memory leads to a re-read without a message, unlike some rejected values.
        EXPECT_EQ(text(MaItem::kError), "-");
    }
}

TEST_F(MaEngineTest, ATypeThatCannotBeWrittenSendsNothingAndLeavesTheFieldsAsTheyAre) {
    struct Case {
        const char* type;
        const char* type_text;
    } cases[] = {{"79", "String binary"}, {"76", "Unsigned 1 byte"}, {"7F", "Unsigned 1 byte"}};
    for (Button button : {Button::kWrite, Button::kStore}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string("type ") + c.type);
            Texts sent_after_type = set_value(ClockParam{}, button, "12", c.type);
            EXPECT_TRUE(sent_after_type.empty());
            EXPECT_EQ(engine().ma_state(), MA_IDLE);
            EXPECT_EQ(engine().outcome().kind, MaOutcomeKind::kNotWritable);
            // "Unsigned 1 byte" is left from the read before, since 76 and 7F name no type of
            // their own. Only 79 puts a new text here.
            EXPECT_EQ(text(MaItem::kTypeText), c.type_text);
            EXPECT_EQ(value(kFlash), "3C");
            // The typed value survives because no re-read follows to overwrite it.
            EXPECT_EQ(value(button == Button::kWrite ? kRam : kEeprom), "12");
            // Longer than the pauses after a setting, to show that no timer was left running.
            advance(1000);
            EXPECT_TRUE(sent().empty());
        }
    }
}

TEST_F(MaEngineTest, WriteTakesTheNumberTypedInTheNumberField) {
    open_and_read(ClockParam{});
    type(Item(MaItem::kNumber), "22");
    type(Value(kRam), "7f");
    press(Button::kWrite);
    EXPECT_EQ(sent(), Texts{"MAT22"});
    // The typed number becomes the current parameter when the button is pressed, before the type
    // answer arrives.
    EXPECT_EQ(program.ma_param, 0x22);
    EXPECT_EQ(text(MaItem::kNumber), "22");
    line("70");
    EXPECT_EQ(last_sent(), "MAW227F");
}

// The value that goes is the one the field holds when the type answer comes.
TEST_F(MaEngineTest, TheValueIsTakenFromItsFieldWhenTheTypeAnswerComes) {
    open_and_read(ClockParam{});
    type(Value(kEeprom), "11");
    press(Button::kStore);
    type(Value(kEeprom), "22");
    line("70");
    EXPECT_EQ(last_sent(), "MAS0022");
}

TEST_F(MaEngineTest, ABitButtonTogglesItsBitInTheValueFieldWithoutSendingAnything) {
    open_and_read(ClockParam{});  // RAM 05, EEPROM 3A, FLASH 3C
    // 0x05 with bit 7 added is 0x85. Clearing bit 0 next gives 0x84, so the field is worked out
    // anew from the bits on each press.
    toggle_bit(kRam, 7);
    EXPECT_EQ(value(kRam), "85");
    EXPECT_TRUE(checked(Bit(kRam, 7)));
    EXPECT_TRUE(sent().empty());
    toggle_bit(kRam, 0);
    EXPECT_EQ(value(kRam), "84");
    EXPECT_FALSE(checked(Bit(kRam, 0)));
    EXPECT_EQ(row_byte(kRam), 0x84);
    toggle_bit(kRam, 0);
    EXPECT_EQ(value(kRam), "85");
    EXPECT_EQ(engine().bits_of(kRam), 0x85);

    // 0x3A without bit 1 is 0x38; the RAM row keeps its own bits.
    toggle_bit(kEeprom, 1);
    EXPECT_EQ(value(kEeprom), "38");
    EXPECT_EQ(value(kRam), "85");
    EXPECT_EQ(row_byte(kEeprom), 0x38);
    EXPECT_TRUE(sent().empty());

    // The FLASH bits only show.
    toggle_bit(kFlash, 1);
    EXPECT_EQ(value(kFlash), "3C");
    EXPECT_EQ(row_byte(kFlash), 0x3C);

    // A Write after the toggles sends the field as they left it, which is how a change made with
    // the bit buttons reaches the clock.
    press(Button::kWrite);
    line("70");
    EXPECT_EQ(sent(), (Texts{"MAT00", "MAW0085"}));
}

TEST_F(MaEngineTest, StoBFSetsOrClearsBFlagAsTheButtonShowsAndReadsAgain250MsLater) {
    open_and_read(ClockParam{});  // BFlag set
    store_bflag();
    // The flag goes out at once without asking for the type: "MAA" sets it and "MAC" clears it.
    EXPECT_EQ(sent(), Texts{"MAA00"});
    EXPECT_EQ(engine().ma_state(), MA_WAIT_REFRESH);
    EXPECT_EQ(engine().outcome().kind, MaOutcomeKind::kSettingSent);
    EXPECT_EQ(engine().outcome().setting, MaSettingKind::kBFlag);

    clear_sent();
    toggle_bflag();
    EXPECT_FALSE(checked(Item(MaItem::kBFlag)));
    EXPECT_TRUE(sent().empty());
    toggle_bflag();
    EXPECT_TRUE(checked(Item(MaItem::kBFlag)));
    // The third toggle leaves the flag cleared, so the next command has to be "MAC". Toggling is
    // allowed while a re-read is due.
    toggle_bflag();
    store_bflag();
    EXPECT_EQ(sent(), Texts{"MAC00"});
    // No answer line is fed here, so the 250 ms run from the sending of the flag. Write and Store
    // start their pause at the clock's answer.
    advance(249);
    EXPECT_EQ(sent(), Texts{"MAC00"});
    advance(1);
    EXPECT_EQ(sent(), (Texts{"MAC00", "MAH00"}));
}

TEST_F(MaEngineTest, StoBFGoesToTheTypedNumberWithoutChangingTheParameterShown) {
    open_and_read(ClockParam{});
    type(Item(MaItem::kNumber), "2a");
    store_bflag();
    EXPECT_EQ(sent(), Texts{"MAA2A"});
    // Unlike Write, StoBF uses the typed number for its command alone. The current parameter
    // changes only with the re-read.
    EXPECT_EQ(program.ma_param, 0);

    clear_sent();
    advance(250);  // the re-read takes the number field
    EXPECT_EQ(sent(), Texts{"MAH2A"});

    // Here a text that is no hex number below 256 stops the command altogether. Refresh would fall
    // back to the current parameter, which for a setting would mean changing one the operator did
    // not name.
    for (const char* typed : {"zz", "100", ""}) {
        open_and_read(ClockParam{});
        type(Item(MaItem::kNumber), typed);
        store_bflag();
        EXPECT_TRUE(sent().empty()) << '"' << typed << '"';
        EXPECT_EQ(engine().ma_state(), MA_IDLE);
        EXPECT_FALSE(timer_running());
    }
}

TEST_F(MaEngineTest, RefreshWhileAReReadIsDueReadsOnceAndCancelsTheTimedOne) {
    // Leaves the engine waiting for the answer to the store with its timer running, which the
    // refresh must stop.
    set_value(ClockParam{}, Button::kStore, "3B", "70");
    clear_sent();
    refresh();
    EXPECT_EQ(sent(), Texts{"MAH05"});
    advance(1000);
    EXPECT_EQ(sent(), Texts{"MAH05"});
    EXPECT_EQ(engine().ma_state(), MA_READ_DESC);
}

TEST_F(MaEngineTest, ATimerTickOutsideTheWaitChangesNothing) {
    open_and_read(ClockParam{});
    // Called directly so that the whole reaction can be checked. The timer must be kKeep and not
    // kStop, as a stray tick may not touch the timer at all.
    const MaReaction r = engine().tick();
    EXPECT_TRUE(r.sends.empty());
    EXPECT_TRUE(r.shows.empty());
    EXPECT_EQ(r.timer, MaTimer::kKeep);
    EXPECT_FALSE(r.post_refresh);
    EXPECT_EQ(engine().ma_state(), MA_IDLE);
}

}  // namespace
