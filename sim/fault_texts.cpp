// Reading zelmon-sim's fault options from their texts.
#include "sim/fault_texts.h"

#include <cstdio>
#include <exception>

namespace sim {

bool parse_ubx_message(const std::string& text, std::uint8_t& msg_class, std::uint8_t& msg_id) {
    auto colon = text.find(':');
    if (colon == std::string::npos) return false;
    try {
        std::size_t used = 0;
        unsigned long c = std::stoul(text.substr(0, colon), &used, 16);
        // stoul stops quietly at the first character that is no hex digit, so `used` must reach
        // the colon: "06x:13" is refused, not read as 06.
        if (used != colon || c > 0xFF) return false;
        std::string rest = text.substr(colon + 1);
        unsigned long i = std::stoul(rest, &used, 16);
        if (used != rest.size() || i > 0xFF) return false;
        // Written only once both halves have passed, so a failure leaves the caller's values
        // alone.
        msg_class = static_cast<std::uint8_t>(c);
        msg_id = static_cast<std::uint8_t>(i);
        return true;
    } catch (const std::exception&) {
        // stoul throws when there are no digits, as in ":13", or on overflow.
        return false;
    }
}

std::optional<StoreFault> parse_store_fault(const std::string& text) {
    unsigned id = 0, offset = 0, mask = 0;
    char item[16] = {};
    // The width 15 leaves room for the closing zero in `item`; an empty ITEM matches nothing and
    // fails the count of 4.
    if (std::sscanf(text.c_str(), "%x:%15[^:]:%x:%x", &id, item, &offset, &mask) != 4 ||
        id > 0xFF || mask > 0xFF)
        return std::nullopt;
    StoreFault f;
    f.msg_id = static_cast<std::uint8_t>(id);
    if (std::string(item) != "-") {
        // Two digits make one key byte: "0102" gives 01, then 02.
        for (std::size_t i = 0; item[i] && item[i + 1]; i += 2) {
            unsigned byte = 0;
            std::sscanf(item + i, "%2x", &byte);
            f.item += static_cast<char>(byte);
        }
    }
    f.offset = offset;
    f.mask = static_cast<std::uint8_t>(mask);
    return f;
}

std::optional<GivenAnswer> parse_given_answer(const std::string& text) {
    // The first '=' divides, so "ID=a=b" answers "a=b".
    std::size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0) return std::nullopt;
    return GivenAnswer{text.substr(0, equals), text.substr(equals + 1)};
}

}  // namespace sim
