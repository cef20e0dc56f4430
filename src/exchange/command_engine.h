// The command-and-answer conversation of a small clock command dialog, with no window in it.
// A dialog describes its conversation as a table of questions (what is sent, which answer is
// accepted and which fields it fills, what follows it) and of actions (the buttons: ask, send,
// send a setting built from typed entries, end); the engine then takes the events (the opening,
// a line, an action) and gives back what to send, what each field shows and, for a line, how
// the question that was out fared. Fields are named by numbers of the dialog's choosing (its
// control numbers); the engine never reads them: a setting is handed the texts typed.
//
// There is no time-out and no retry: a field shows "?" until an acceptable line arrives. The
// engine sends nothing itself; the dialog hands the sends to the link (command_dialog.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

// ---- Field markers -----------------------------------------------------------------------

inline constexpr std::string_view kAwaiting = "?";     // an answer is awaited
inline constexpr std::string_view kEmptyParam = "--";  // an empty parameter field
inline constexpr std::string_view kSelected = "X";     // the state an indicator marks is on

// ---- Acceptance tests of answer lines -------------------------------------------------------

// The clock begins an answer with "?" when it has none to give.
bool BeginsWithQuestionMark(std::string_view line);
// Exactly `length` characters and not beginning with "?".
bool ExactAnswer(std::string_view line, std::size_t length);
// The first character is a hexadecimal digit ("0" to "9", "A" to "F", "a" to "f").
bool BeginsWithHexDigit(std::string_view line);

// Which received lines a question takes as its answer; every other line is ignored.
struct Acceptance {
    enum Kind {
        kAnyLine,         // every line, whatever it holds
        kLength,          // exactly `length` characters, "?" first included
        kExactAnswer,     // exactly `length` characters, not beginning with "?"
        kLengthAtLeast,   // `length` characters or more, not beginning with "?"
        kHexDigitFirst,   // the first character is a hexadecimal digit
        kNoQuestionMark,  // any line not beginning with "?"
    };
    Kind kind = kAnyLine;
    std::size_t length = 0;

    bool accepts(std::string_view line) const;
};

// ---- The beating output ----------------------------------------------------------------------

// "BT" and one selector character: the beating command of every dialog that uses one.
bool IsBeatingCommand(std::string_view command);
// A beating command that starts beating ("BT1" to "BTZ") rather than stopping it ("BT0").
bool StartsBeating(std::string_view command);

inline constexpr std::string_view kStopBeating = "BT0";

// ---- The conversation's description
// --------------------------------------------------------------

inline constexpr int kNoField = 0;
inline constexpr int kNoQuestion = -1;

// A text a field shows when a question is asked (kAwaiting, or "" for a derived field).
struct Marker {
    int field = kNoField;
    std::string_view text{};
};

// How a field shows an accepted answer: the part from `from` of `length` characters, or the
// text `derive` makes of that part; when `derive` gives nothing the field keeps what it shows.
using Derive = std::optional<std::string> (*)(std::string_view part);
struct Shown {
    int field = kNoField;
    std::size_t from = 0;
    std::size_t length = std::string_view::npos;
    Derive derive = nullptr;
};

// Answers read one after another into one value: the first starts it, the others append.
// A question that gathers shows the value gathered so far instead of its line.
enum class Gather { kNone, kFirst, kAppend };

// What follows an accepted answer.
enum class Then {
    kKeep,   // the next accepted answer goes to the same fields
    kIdle,   // nothing is awaited any more; lines are ignored
    kAsk,    // `next` is asked (its query sent; its markers stay as they are)
    kAwait,  // `next` is awaited without sending anything
};

struct Question {
    int code = 0;              // the exchange state while this answer is awaited
    std::string_view query{};  // sent when it is asked; "" sends nothing (a beat is awaited)
    Acceptance accept{};
    std::array<Marker, 2> markers{};  // shown when the opening or the operator asks
    std::array<Shown, 2> shows{};
    Gather gather = Gather::kNone;
    Then then = Then::kKeep;
    int next = kNoQuestion;
};

// How a setting is built from the texts typed into its entries: each entry is cut to `limit`
// characters and, where the command takes a number, read, limited to its range and written at
// the command's fixed width; the parts follow the command's letters.
struct Setting {
    enum Kind {
        kAsTyped,       // the text itself
        kWithoutSign,   // decimal, limited to `maximum` compared without sign, `digits` wide
        kUnsigned,      // read unsigned (a minus wraps), limited to `maximum`, `digits` wide
        kWithSign,      // decimal, limited to `minimum` ... `maximum`, sign and `digits` in all
        kOneCharacter,  // one character as typed; any other text sends the query awaited instead
    };
    std::string_view letters{};
    Kind kind = kAsTyped;
    std::size_t limit = 0;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    int digits = 0;
    std::array<int, 2> entries{};  // the fields typed into, in the order of the command

    std::string build(std::span<const std::string> typed, std::string_view query) const;
};

struct Action {
    enum Kind {
        kAsk,          // shows the markers of `question` and sends its query
        kSend,         // sends `command`
        kSet,          // sends `setting` built from the typed entries
        kEnd,          // ends the conversation, sending nothing
        kEndStopBeat,  // sends "BT0", then ends
    };
    int id = 0;  // the dialog's button
    Kind kind = kEnd;
    // kAsk: the question asked. kSend, kSet: the question whose answer is awaited next, with its
    // markers shown, or kNoQuestion to leave the exchange state as it is.
    int question = kNoQuestion;
    std::string_view command{};
    Setting setting{};
    // After the action this field shows kSelected and every other action's `selects` shows "".
    int selects = kNoField;
};

struct Conversation {
    std::span<const Question> questions{};  // the first is asked at opening
    std::span<const Action> actions{};
    int idle = kNoQuestion;  // the exchange state when nothing is awaited (Then::kIdle)
};

// ---- What the engine gives back ---------------------------------------------------------------

struct FieldText {
    int field;
    std::string text;
    bool operator==(const FieldText&) const = default;
};

// How a received line fared with the question that was out.
struct Answer {
    enum Kind {
        kNone,          // the event was not a line
        kAccepted,      // taken as the answer to `question`
        kNoAnswer,      // refused: the clock's "?", it has no answer to give
        kRefused,       // refused: not of the form the question takes
        kNothingAsked,  // nothing is awaited: the line is ignored
    };
    Kind kind = kNone;
    int question = kNoQuestion;
    std::string line;
};

struct Reaction {
    std::vector<std::string> sends;  // command lines without their line end, in order
    std::vector<FieldText> shows;    // in the order the fields change
    Answer answer;
    bool ends = false;  // the conversation is over: the dialog ends
};

class CommandEngine {
public:
    // `conversation` outlives the engine (the dialogs' tables are constants of the program).
    explicit CommandEngine(const Conversation& conversation);

    // The opening: the first question's markers, its query; every selecting field blank.
    Reaction open();
    Reaction line(std::string_view text);
    // Button `id`; `typed` holds the texts of its setting's entries, in their order. An id the
    // conversation has no action for gives an empty reaction (see has_action).
    Reaction act(int id, std::span<const std::string> typed = {});

    bool has_action(int id) const { return find_action(id) != nullptr; }
    const Action* find_action(int id) const;

    // The exchange state: the code of the question whose answer is awaited, or the idle code.
    int state() const { return state_; }
    // The last accepted answer to each question, by its code, as received.
    std::optional<std::string> last_answer(int code) const;
    // Whether the beating commands this conversation sent leave the clock beating.
    bool left_beating() const { return left_beating_; }
    bool ended() const { return ended_; }

private:
    const Question* find_question(int code) const;
    void send(Reaction& r, std::string_view command);
    void show_markers(Reaction& r, const Question& q);
    void take(Reaction& r, const Question& q, std::string_view line);

    const Conversation& conversation_;
    int state_;
    std::string gathered_;
    std::map<int, std::string> answers_;
    bool left_beating_ = false;
    bool ended_ = false;
};

}  // namespace exchange
