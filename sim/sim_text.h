// Small text helpers of the clock's own: strict hexadecimal and decimal fields, fixed-width
// formatting. Strict on purpose: the clock refuses a field that is not exactly what it wants.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace sim {

// 0..15 for a hexadecimal digit of either case, -1 for anything else.
inline int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A field of 1 to 8 hexadecimal digits and nothing else.
inline bool parse_hex(std::string_view text, std::uint32_t& value) {
    if (text.empty() || text.size() > 8) return false;
    std::uint32_t v = 0;
    for (char c : text) {
        int d = hex_digit(c);
        if (d < 0) return false;
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    value = v;
    return true;
}

// A field of exactly `width` decimal digits, optionally after one sign when `with_sign`.
inline bool parse_fixed_decimal(std::string_view text, std::size_t width, bool with_sign,
                                long& value) {
    bool negative = false;
    if (with_sign) {
        if (text.empty() || (text.front() != '+' && text.front() != '-')) return false;
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.size() != width) return false;
    long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    value = negative ? -v : v;
    return true;
}

inline bool all_of_char(std::string_view text, char c) {
    if (text.empty()) return false;
    for (char t : text)
        if (t != c) return false;
    return true;
}

template <class... Args>
std::string format_text(const char* format, Args... args) {
    int n = std::snprintf(nullptr, 0, format, args...);
    if (n <= 0) return {};
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, args...);
    text.resize(static_cast<std::size_t>(n));
    return text;
}

}  // namespace sim
