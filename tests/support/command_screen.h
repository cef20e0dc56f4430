// A command engine with what its dialog would show: the fields as the reactions left them and
// every command sent, so that a conversation is tested without a window or a link.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "exchange/command_engine.h"

namespace testing_support {

class CommandScreen {
public:
    explicit CommandScreen(const exchange::Conversation& conversation) : engine(conversation) {}

    // The events; each returns the reaction after applying it.
    exchange::Reaction open() { return apply(engine.open()); }
    exchange::Reaction line(const std::string& text) { return apply(engine.line(text)); }
    exchange::Reaction act(int id, const std::vector<std::string>& typed = {}) {
        return apply(engine.act(id, typed));
    }
    // Opens, takes `answers` and forgets what was sent.
    void open_settled(const std::vector<std::string>& answers) {
        open();
        for (const std::string& answer : answers) line(answer);
        sent.clear();
    }

    // The text a field shows; "" for a field no reaction has touched.
    std::string text(int field) const {
        auto it = fields.find(field);
        return it == fields.end() ? std::string() : it->second;
    }
    bool touched(int field) const { return fields.count(field) != 0; }
    std::string last_sent() const { return sent.empty() ? std::string() : sent.back(); }

    exchange::CommandEngine engine;
    std::map<int, std::string> fields;
    std::vector<std::string> sent;
    bool ended = false;

private:
    exchange::Reaction apply(exchange::Reaction r) {
        for (const std::string& s : r.sends) sent.push_back(s);
        for (const exchange::FieldText& f : r.shows) fields[f.field] = f.text;
        if (r.ends) ended = true;
        return r;
    }
};

}  // namespace testing_support
