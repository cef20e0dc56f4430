// Reading operator scripts: words and quoted texts, then one step per line.
#include "cli/steps/script.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "numbers/exact_rounding.h"
#include "resources/tables.h"
#include "ui/dialog.h"
#include "ui/templates.h"

namespace cli {

const char* const kScriptHelp =
    "Operator scripts (--run FILE, or --run - for standard input): one step per line, # starts\n"
    "a comment, texts go between double quotes (\\\" and \\\\ inside). Controls are numbers in\n"
    "the window in front (the dialog opened last, else the main panel). Times: 500ms, 5s, 1min.\n"
    "  menu 40031 | menu \"Update\"   choose a menu command by number or exact text\n"
    "  click N                      click control N\n"
    "  type N \"text\"                type text into field N\n"
    "  enter | escape | close       press Enter, Escape, or the close box of the dialog\n"
    "  ctrl down | ctrl up          hold or release Ctrl\n"
    "  answer yes|no|ok [\"text\"]    answer the next message box (checking its text)\n"
    "  wait N [prefix|not] \"text\" T wait until control N shows the text, at most T\n"
    "  wait title ...               the same for the main window's title\n"
    "  print N | print title        print a control's text, or the title\n"
    "  sleep T                      let the program run for T\n"
    "Every step is echoed with the time. A wait that runs out, a message box that no answer\n"
    "step expected, or an answer that no box took ends the run with exit code 1.\n";

namespace {

struct Token {
    std::string text;
    bool quoted = false;
};

std::string lower(std::string_view word) {
    std::string out(word);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Splits a line into words and quoted texts; a # outside quotes ends the line. `used` is
// where the step's text ends (the comment, or the line's end).
bool tokenize(std::string_view line, std::vector<Token>& tokens, std::string& error,
              std::size_t& used) {
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            Token t{"", true};
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char q = line[i++];
                if (q == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    t.text += line[i++];
                } else if (q == '"') {
                    closed = true;
                    break;
                } else {
                    t.text += q;
                }
            }
            if (!closed) {
                error = "a text has no closing quote";
                return false;
            }
            tokens.push_back(std::move(t));
        } else {
            Token t;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
                   line[i] != '"' && line[i] != '#')
                t.text += line[i++];
            tokens.push_back(std::move(t));
        }
    }
    used = std::min(i, line.size());
    return true;
}

bool parse_number(const Token& t, int& out) {
    if (t.quoted || t.text.empty()) return false;
    const char* end = t.text.data() + t.text.size();
    auto [p, ec] = std::from_chars(t.text.data(), end, out);
    return ec == std::errc() && p == end && out >= 0 && out <= 65535;
}

// The menu item with this command number or exact text, or nullptr.
const ui::MenuItem* find_menu_item(const Token& t) {
    int number = 0;
    bool by_number = parse_number(t, number);
    for (const ui::MenuItem& item : resources::tables().menu.items) {
        if (item.command == 0) continue;
        if (by_number ? item.command == number : (t.quoted && t.text == item.text)) return &item;
    }
    return nullptr;
}

class LineParser {
public:
    LineParser(std::vector<Token> tokens, ScriptError& error, int line)
        : tokens_(std::move(tokens)), error_(error), line_(line) {}

    std::optional<Step> parse(std::string_view source) {
        Step s;
        s.line = line_;
        s.source = std::string(source);
        while (!s.source.empty() &&
               (s.source.back() == ' ' || s.source.back() == '\t' || s.source.back() == '\r'))
            s.source.pop_back();
        std::size_t first = s.source.find_first_not_of(" \t");
        s.source.erase(0, first);
        std::string verb = lower(tokens_[0].quoted ? "\"" : tokens_[0].text);
        pos_ = 1;
        bool ok = false;
        if (verb == "menu")
            ok = menu(s);
        else if (verb == "click")
            ok = control_step(s, StepKind::kClick);
        else if (verb == "type")
            ok = control_step(s, StepKind::kType) && text(s, "the text to type");
        else if (verb == "enter")
            ok = bare(s, StepKind::kEnter);
        else if (verb == "escape")
            ok = bare(s, StepKind::kEscape);
        else if (verb == "close")
            ok = bare(s, StepKind::kCloseBox);
        else if (verb == "ctrl")
            ok = ctrl(s);
        else if (verb == "answer")
            ok = answer(s);
        else if (verb == "wait")
            ok = wait(s);
        else if (verb == "print")
            ok = target(s, StepKind::kPrint);
        else if (verb == "sleep")
            ok = sleep(s);
        else
            return fail("unknown step \"" + tokens_[0].text + "\"");
        if (!ok) return std::nullopt;
        if (pos_ < tokens_.size())
            return fail("too much on the line: \"" + tokens_[pos_].text + "\"");
        return s;
    }

private:
    std::optional<Step> fail(std::string message) {
        if (error_.message.empty()) error_ = ScriptError{line_, std::move(message)};
        return std::nullopt;
    }
    bool error(std::string message) {
        fail(std::move(message));
        return false;
    }
    const Token* next() { return pos_ < tokens_.size() ? &tokens_[pos_++] : nullptr; }
    const Token* peek() const { return pos_ < tokens_.size() ? &tokens_[pos_] : nullptr; }

    bool bare(Step& s, StepKind kind) {
        s.kind = kind;
        return true;
    }

    bool menu(Step& s) {
        s.kind = StepKind::kMenu;
        const Token* t = next();
        if (!t) return error("menu needs a command number or a menu text in quotes");
        const ui::MenuItem* item = find_menu_item(*t);
        if (!item)
            return error("the menu has no command " +
                         (t->quoted ? "\"" + t->text + "\"" : t->text));
        if (item->grayed)
            return error(std::string("the menu command \"") + item->text + "\" is grayed");
        s.number = item->command;
        s.text = item->text;
        return true;
    }

    bool control_step(Step& s, StepKind kind) {
        s.kind = kind;
        const Token* t = next();
        if (!t || !parse_number(*t, s.number)) return error("a control number is needed here");
        return true;
    }

    bool text(Step& s, const char* what) {
        const Token* t = next();
        if (!t || !t->quoted) return error(std::string(what) + " is needed in double quotes");
        s.text = t->text;
        s.has_text = true;
        return true;
    }

    bool target(Step& s, StepKind kind) {
        s.kind = kind;
        const Token* t = next();
        if (t && !t->quoted && lower(t->text) == "title") {
            s.title = true;
            return true;
        }
        if (!t || !parse_number(*t, s.number))
            return error("a control number or title is needed here");
        return true;
    }

    bool ctrl(Step& s) {
        s.kind = StepKind::kCtrl;
        const Token* t = next();
        std::string w = t && !t->quoted ? lower(t->text) : "";
        if (w != "down" && w != "up") return error("ctrl takes down or up");
        s.down = w == "down";
        return true;
    }

    bool answer(Step& s) {
        s.kind = StepKind::kAnswer;
        const Token* t = next();
        std::string w = t && !t->quoted ? lower(t->text) : "";
        if (w == "yes")
            s.answer = ui::kIdYes;
        else if (w == "no")
            s.answer = ui::kIdNo;
        else if (w == "ok")
            s.answer = ui::kIdOk;
        else
            return error("answer takes yes, no or ok");
        if (peek()) return text(s, "the message box text");
        return true;
    }

    bool wait(Step& s) {
        if (!target(s, StepKind::kWait)) return false;
        const Token* t = peek();
        if (t && !t->quoted) {
            std::string w = lower(t->text);
            if (w == "prefix")
                s.match = Match::kPrefix;
            else if (w == "not")
                s.match = Match::kNot;
            else
                return error("wait takes prefix, not or a text in quotes here, not \"" + t->text +
                             "\"");
            ++pos_;
        }
        if (!text(s, "the awaited text")) return false;
        const Token* limit = next();
        if (!limit || limit->quoted || !parse_duration(limit->text, s.duration))
            return error("wait needs a time limit, for example 5s");
        return true;
    }

    bool sleep(Step& s) {
        s.kind = StepKind::kSleep;
        const Token* t = next();
        if (!t || t->quoted || !parse_duration(t->text, s.duration))
            return error("sleep needs a time, for example 2s");
        return true;
    }

    std::vector<Token> tokens_;
    ScriptError& error_;
    int line_;
    std::size_t pos_ = 0;
};

}  // namespace

bool parse_duration(std::string_view word, std::chrono::milliseconds& out) {
    std::size_t unit_at = 0;
    while (unit_at < word.size() &&
           (std::isdigit(static_cast<unsigned char>(word[unit_at])) || word[unit_at] == '.'))
        ++unit_at;
    std::string_view digits = word.substr(0, unit_at);
    std::string unit = lower(word.substr(unit_at));
    if (digits.empty() || digits.front() == '.' || digits.back() == '.' ||
        std::count(digits.begin(), digits.end(), '.') > 1)
        return false;
    double value = 0;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || p != digits.data() + digits.size()) return false;
    double scale = 0;
    if (unit.empty() || unit == "s")
        scale = 1000;
    else if (unit == "ms")
        scale = 1;
    else if (unit == "min")
        scale = 60000;
    else
        return false;
    double ms = value * scale;
    if (!(ms <= 24.0 * 3600 * 1000)) return false;  // a day at most
    out = std::chrono::milliseconds(numbers::Llround(ms));
    return true;
}

std::optional<Step> parse_step(std::string_view line, int line_number, ScriptError& error) {
    std::vector<Token> tokens;
    std::string why;
    std::size_t used = 0;
    if (!tokenize(line, tokens, why, used)) {
        error = ScriptError{line_number, why};
        return std::nullopt;
    }
    if (tokens.empty()) return std::nullopt;
    return LineParser(std::move(tokens), error, line_number).parse(line.substr(0, used));
}

Script parse_script(std::string_view text) {
    Script script;
    int number = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        ++number;
        ScriptError error;
        std::optional<Step> step = parse_step(line, number, error);
        if (!error.message.empty()) {
            script.steps.clear();
            script.error = error;
            return script;
        }
        if (step) script.steps.push_back(std::move(*step));
        if (end == text.size()) break;
        start = end + 1;
    }
    return script;
}

}  // namespace cli
