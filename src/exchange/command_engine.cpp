// The command-and-answer engine: the acceptance tests, the settings' number rules and the
// conversation walked through its tables.
#include "exchange/command_engine.h"

#include "numbers/number_rules.h"

namespace exchange {

// Turns the three events of a conversation (opening, received line, button) into a Reaction that
// lists what to send and show, without touching link or window itself. The thread through it is
// state_, the code of the question awaited: open() and act() aim it, line() looks the question up
// by it, tests the text with accepts() and passes an accepted one to take(), which fills the
// fields and may move state_ on. Until something aims it, state_ holds the idle code.
bool BeginsWithQuestionMark(std::string_view line) { return !line.empty() && line[0] == '?'; }

bool ExactAnswer(std::string_view line, std::size_t length) {
    return line.size() == length && !BeginsWithQuestionMark(line);
}

bool BeginsWithHexDigit(std::string_view line) {
    return !line.empty() && numbers::IsHexDigit(line[0]);
}

bool Acceptance::accepts(std::string_view line) const {
    switch (kind) {
        case kAnyLine:
            return true;
        case kLength:
            return line.size() == length;
        case kExactAnswer:
            return ExactAnswer(line, length);
        case kLengthAtLeast:
            return line.size() >= length && !BeginsWithQuestionMark(line);
        case kHexDigitFirst:
            return BeginsWithHexDigit(line);
        case kNoQuestionMark:
            return !BeginsWithQuestionMark(line);
    }
    // Reached only when kind holds a value outside the enumeration; such a test accepts nothing.
    return false;
}

bool IsBeatingCommand(std::string_view command) {
    return command.size() == 3 && command.substr(0, 2) == "BT";
}

bool StartsBeating(std::string_view command) {
    // The length test inside IsBeatingCommand runs first, so reading the third character stays in
    // range.
    return IsBeatingCommand(command) && command[2] != '0';
}

namespace {

// A limit of 0, the default of Setting, leaves nothing of the text, so a setting with entries
// needs its own limit.
std::string Cut(const std::string& text, std::size_t limit) {
    return text.size() > limit ? text.substr(0, limit) : text;
}

}  // namespace

// The first kNoField ends the entries, so they must be filled from the front; an entry without a
// typed text counts as empty. With letters "TD" and limit 8, typing "12:34:56.7" gives
// "TD12:34:56".
std::string Setting::build(std::span<const std::string> typed, std::string_view query) const {
    std::string command(letters);
    for (std::size_t i = 0; i < entries.size() && entries[i] != kNoField; ++i) {
        std::string entry = Cut(i < typed.size() ? typed[i] : std::string(), limit);
        switch (kind) {
            case kAsTyped:
                command += entry;
                break;
            case kWithoutSign:
                command += numbers::FormatDecimal(
                    numbers::LimitWithoutSign(numbers::ReadDecimal(entry), maximum), digits);
                break;
            case kUnsigned:
                command += numbers::FormatDecimal(
                    numbers::LimitUnsigned(numbers::ReadUnsignedDecimal(entry),
                                           static_cast<std::uint32_t>(maximum)),
                    digits);
                break;
            case kWithSign:
                command += numbers::FormatDecimal(
                    numbers::LimitWithSign(numbers::ReadDecimal(entry), minimum, maximum), digits,
                    true);
                break;
            case kOneCharacter:
                // The size is tested after the cut, so the limit must be above 1 for longer texts
                // to be noticed: with limit 2, "123" becomes "12" and the query goes out, while
                // limit 1 would send "1".
                if (entry.size() != 1) return std::string(query);
                command += entry;
                break;
        }
    }
    return command;
}

CommandEngine::CommandEngine(const Conversation& conversation)
    : conversation_(conversation), state_(conversation.idle) {}

// The first entry with the code wins. Null is a normal result: it is how an idle state or an
// action with kNoQuestion shows itself, provided that no question uses those codes.
const Question* CommandEngine::find_question(int code) const {
    for (const Question& q : conversation_.questions)
        if (q.code == code) return &q;
    return nullptr;
}

const Action* CommandEngine::find_action(int id) const {
    for (const Action& a : conversation_.actions)
        if (a.id == id) return &a;
    return nullptr;
}

std::optional<std::string> CommandEngine::last_answer(int code) const {
    auto it = answers_.find(code);
    if (it == answers_.end()) return std::nullopt;
    return it->second;
}

void CommandEngine::send(Reaction& r, std::string_view command) {
    if (command.empty()) return;
    // Only beating commands touch the flag, so it reflects the last one: "BT5" sets it, "TD..."
    // leaves it, "BT0" clears it.
    if (IsBeatingCommand(command)) left_beating_ = StartsBeating(command);
    r.sends.emplace_back(command);
}

void CommandEngine::show_markers(Reaction& r, const Question& q) {
    for (const Marker& m : q.markers)
        if (m.field != kNoField) r.shows.push_back({m.field, std::string(m.text)});
}

Reaction CommandEngine::open() {
    Reaction r;
    for (const Action& a : conversation_.actions)
        if (a.selects != kNoField) r.shows.push_back({a.selects, ""});
    // Without questions the state stays idle, but the blanked selecting fields are still returned.
    if (conversation_.questions.empty()) return r;
    const Question& first = conversation_.questions.front();
    show_markers(r, first);
    state_ = first.code;
    send(r, first.query);
    return r;
}

void CommandEngine::take(Reaction& r, const Question& q, std::string_view line) {
    answers_[q.code] = std::string(line);
    // Starting afresh drops the parts of an earlier round: after "12" and an appended "34" the
    // fields are cut from "1234".
    if (q.gather == Gather::kFirst) gathered_ = std::string(line);
    if (q.gather == Gather::kAppend) gathered_ += line;
    std::string_view value = q.gather == Gather::kNone ? line : std::string_view(gathered_);
    for (const Shown& s : q.shows) {
        if (s.field == kNoField) continue;
        // substr throws when the start lies beyond the end, so a short value gives an empty part
        // instead. A derive function therefore gets empty text unless the question's acceptance
        // rules it out.
        std::string_view part =
            s.from < value.size() ? value.substr(s.from, s.length) : std::string_view();
        if (!s.derive) {
            r.shows.push_back({s.field, std::string(part)});
        } else if (std::optional<std::string> derived = s.derive(part)) {
            r.shows.push_back({s.field, *derived});
        }
    }
    switch (q.then) {
        case Then::kKeep:
            break;
        case Then::kIdle:
            state_ = conversation_.idle;
            break;
        case Then::kAsk:
            // The state moves even if no question has that code; later lines then count as
            // kNothingAsked.
            state_ = q.next;
            if (const Question* next = find_question(q.next)) send(r, next->query);
            break;
        case Then::kAwait:
            state_ = q.next;
            break;
    }
}

Reaction CommandEngine::line(std::string_view text) {
    Reaction r;
    r.answer.line = std::string(text);
    const Question* q = find_question(state_);
    if (!q) {
        r.answer.kind = Answer::kNothingAsked;
        return r;
    }
    r.answer.question = q->code;
    // A refused line leaves state_ and the fields alone, so the next line is tried against the
    // same question.
    if (!q->accept.accepts(text)) {
        r.answer.kind = BeginsWithQuestionMark(text) ? Answer::kNoAnswer : Answer::kRefused;
        return r;
    }
    r.answer.kind = Answer::kAccepted;
    take(r, *q, text);
    return r;
}

Reaction CommandEngine::act(int id, std::span<const std::string> typed) {
    Reaction r;
    const Action* a = find_action(id);
    if (!a) return r;
    const Question* awaited = find_question(a->question);
    switch (a->kind) {
        case Action::kAsk:
            if (!awaited) break;
            show_markers(r, *awaited);
            state_ = awaited->code;
            send(r, awaited->query);
            break;
        case Action::kSend:
        case Action::kSet:
            // A one-character setting that falls back to the query with no question awaited yields
            // an empty command, which send() drops.
            send(r, a->kind == Action::kSend
                        ? std::string(a->command)
                        : a->setting.build(typed, awaited ? awaited->query : std::string_view()));
            // Without an awaited question the state is kept, so a beat being followed goes on
            // filling its fields after the setting is sent.
            if (awaited) {
                show_markers(r, *awaited);
                state_ = awaited->code;
            }
            break;
        case Action::kEndStopBeat:
            // Going through send() also clears left_beating_, which pushing the command directly
            // would not.
            send(r, kStopBeating);
            [[fallthrough]];
        case Action::kEnd:
            ended_ = true;
            r.ends = true;
            break;
    }
    // Marks behave like radio buttons: if actions select fields 11 and 12, pressing the second
    // gives "" for 11 and "X" for 12. An action without a selecting field leaves the marks as they
    // are.
    if (a->selects != kNoField) {
        for (const Action& other : conversation_.actions)
            if (other.selects != kNoField)
                r.shows.push_back(
                    {other.selects, other.selects == a->selects ? std::string(kSelected) : ""});
    }
    return r;
}

}  // namespace exchange
