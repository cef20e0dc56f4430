// The program's texts are single-byte Latin-1; FLTK's widgets speak UTF-8. These two
// conversions are the only place where the host crosses between them. No toolkit code here.
#pragma once

#include <string>
#include <string_view>

namespace ui::fltk {

// Every byte becomes its code point: 0x00-0x7F stay, 0x80-0xFF become two UTF-8 bytes.
std::string latin1_to_utf8(std::string_view latin1);

// Code points up to U+00FF become their byte; any other code point, and any byte that does not
// belong to a well-formed UTF-8 sequence, becomes '?'.
std::string utf8_to_latin1(std::string_view utf8);

// Multi-line fields: the program separates lines with CR LF, the widget with LF alone. A CR
// that does not start a CR LF pair is dropped (an edit field shows nothing for it).
std::string crlf_to_lf(std::string_view text);
std::string lf_to_crlf(std::string_view text);

// A label shown by FLTK: '@' starts a symbol there, so it is doubled to show as itself.
std::string label_text(std::string_view latin1);

// A menu or list entry shown by FLTK: '/' separates menu levels and '\\' escapes, '&' marks a
// shortcut letter and '_' draws a divider, so all of them are escaped to show as themselves.
// The character at place `mnemonic` (if any) becomes the entry's underlined shortcut letter.
std::string menu_text(std::string_view latin1, int mnemonic = -1);

}  // namespace ui::fltk
