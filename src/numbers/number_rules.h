// How the dialogs turn typed text into the clock's fixed-width numbers and back: the value of a
// hex digit, the readings of decimal, unsigned, hexadecimal and floating-point entries, the
// range limits, the fixed-width integer formats and the rounded decimal renderings. Pure
// functions over the standard library, so every layer that reads or writes the clock's numbers
// (the command dialogs, the parameter editor, the Serial Port dialog, the receiver scripts)
// shares them; which field is read with which rule, and how many characters of it, is left to
// each dialog.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace numbers {

// ---- Hex digit value ------------------------------------------------------------------------

// "0" to "9" give 0 to 9, "A" to "F" and "a" to "f" give 10 to 15, anything else 0.
int HexDigitValue(char c);
bool IsHexDigit(char c);

// ---- Readings of typed text -------------------------------------------------------------

// The decimal integer at the start of `text`: leading blanks and one sign are accepted, the
// reading stops at the first character that is not a digit, and a text without digits reads
// as 0. A number too large for 32 bits reads as INT32_MAX (or INT32_MIN when negative), which
// every limit below treats as beyond its range.
std::int32_t ReadDecimal(std::string_view text);

// The same reading as an unsigned 32-bit number: a minus sign negates modulo 2^32, so "-5"
// reads as 4294967291; a magnitude too large for 32 bits reads as UINT32_MAX.
std::uint32_t ReadUnsignedDecimal(std::string_view text);

// The hexadecimal number at the start of `text` (upper- or lower-case digits), stopping at the
// first character that is not a hexadecimal digit; no digits give 0. More than 32 bits read as
// UINT32_MAX.
std::uint32_t ReadHexWord(std::string_view text);

// The hexadecimal number at the start of `text` after leading blanks, or nothing when no
// hexadecimal digit stands there (so "?" and "" read as no number, unlike ReadHexWord). More
// than 32 bits read as UINT32_MAX, which every limit treats as beyond its range.
std::optional<std::uint32_t> ReadHexNumber(std::string_view text);

// The whole text as an unsigned decimal number, as the platform reads a number field: spaces
// before and after it are allowed; any other character, a text without digits or a number past
// 32 bits give nothing.
std::optional<std::uint32_t> ReadWholeUnsigned(std::string_view text);

// The decimal floating-point number at the start of `text`: leading blanks, a sign, digits, a
// decimal point and an exponent are accepted; the reading stops at the first character that
// does not fit, and a text without a number reads as 0. A number too large for a double
// reads as plus or minus infinity, one too small as 0.
double ReadDecimalFloat(std::string_view text);

// ---- Limits ------------------------------------------------------------------------------

// A value compared without sign: a negative value counts as larger than `maximum`, so every
// value outside 0 ... maximum comes back as `maximum`.
std::int32_t LimitWithoutSign(std::int32_t value, std::int32_t maximum);
std::uint32_t LimitUnsigned(std::uint32_t value, std::uint32_t maximum);

// A value compared with sign, limited to minimum ... maximum.
std::int32_t LimitWithSign(std::int32_t value, std::int32_t minimum, std::int32_t maximum);

// ---- Fixed-width integer formats ----------------------------------------------------------

// `value` in decimal, zero-padded to `width` characters in all (a sign, when there is one,
// counts toward the width). With `plus_sign` a positive value or zero carries "+". So
// FormatDecimal(1234, 9) is "%09d" (000001234), FormatDecimal(-5, 4, true) is "%+04d" (-005).
std::string FormatDecimal(std::int64_t value, int width, bool plus_sign = false);

// "%08lX": eight upper-case hexadecimal digits with leading zeros.
std::string FormatHexWord(std::uint32_t word);

// "%0*lX": upper-case hexadecimal digits with leading zeros to `width` characters, more when
// the value needs them. So FormatHex(0x3C, 2) is "%02lX" (3C), FormatHex(0x78, 4) "0078".
std::string FormatHex(std::uint32_t value, int width);

// ---- Rounded decimal renderings ------------------------------------------------------------

// `value` with `decimals` digits after the decimal point (none, and no point, for 0), rounded
// on the digit after the last one kept: 5 or more rounds away from zero. The value's exact
// binary expansion is judged, so 2.5 gives 3 and 0.125 with two decimals 0.13, where the C
// library would round both halves to even. With `plus_sign` a non-negative value carries "+";
// a negative value keeps its "-" even when it rounds to zero (as printf does). The text is
// zero-padded after the sign to `width` characters when it is shorter.
std::string FormatFixed(double value, int decimals, bool plus_sign = false, int width = 0);

}  // namespace numbers
