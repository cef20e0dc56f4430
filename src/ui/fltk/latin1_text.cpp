// Latin-1 and UTF-8 conversions for the FLTK host.
#include "ui/fltk/latin1_text.h"

namespace ui::fltk {

// Converts text between the program's single-byte form and what FLTK's widgets expect, one
// character at a time and without keeping state. The label and menu helpers build on
// latin1_to_utf8() and add the escapes that FLTK takes out again when it draws. The input may be
// empty, which gives an empty result.
std::string latin1_to_utf8(std::string_view latin1) {
    std::string out;
    out.reserve(latin1.size());
    for (char ch : latin1) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out.push_back(ch);
        } else {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string utf8_to_latin1(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    const std::size_t n = utf8.size();
    // The bounds check comes first, so a sequence cut off by the end of the text counts as
    // malformed instead of being read past.
    auto continuation = [&](std::size_t k) {
        return k < n && (static_cast<unsigned char>(utf8[k]) & 0xC0) == 0x80;
    };
    while (i < n) {
        auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        std::size_t length = (c & 0xE0) == 0xC0   ? 2
                             : (c & 0xF0) == 0xE0 ? 3
                             : (c & 0xF8) == 0xF0 ? 4
                                                  : 0;
        bool well_formed = length != 0;
        for (std::size_t k = 1; well_formed && k < length; ++k) well_formed = continuation(i + k);
        // Only the lead byte is consumed, so reading resumes at the very next byte and a valid
        // character after a broken one is kept.
        if (!well_formed) {
            out.push_back('?');
            ++i;
            continue;
        }
        // Masks off the length bits of the lead byte. For 0xC3 0xA9 the mask is 0x1F: 3 shifted by
        // 6 is 0xC0, and 0x29 added gives 0xE9.
        unsigned long code = c & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        // Overlong two-byte forms of ASCII (0xC0, 0xC1) are not well-formed either.
        out.push_back(code >= 0x80 && code <= 0xFF && length == 2 ? static_cast<char>(code) : '?');
        i += length;
    }
    return out;
}

std::string crlf_to_lf(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r') out.push_back(c);
    return out;
}

std::string lf_to_crlf(std::string_view text) {
    std::string out;
    // The extra eighth is only a guess at the number of line ends; the string still grows when
    // there are more.
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        if (c == '\n') out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

std::string label_text(std::string_view latin1) {
    std::string utf8 = latin1_to_utf8(latin1);
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        out.push_back(c);
        if (c == '@') out.push_back('@');
    }
    return out;
}

// `mnemonic` counts Latin-1 bytes, so accented letters before it do not shift it. "Save/Load" with
// 5 becomes "Save\/&Load"; the default of -1 matches no place.
std::string menu_text(std::string_view latin1, int mnemonic) {
    std::string out;
    for (std::size_t i = 0; i < latin1.size(); ++i) {
        char c = latin1[i];
        if (static_cast<int>(i) == mnemonic) out.push_back('&');
        if (c == '/' || c == '\\' || c == '_') out.push_back('\\');
        if (c == '&') out.push_back('&');
        out += latin1_to_utf8(latin1.substr(i, 1));
    }
    return out;
}

}  // namespace ui::fltk
