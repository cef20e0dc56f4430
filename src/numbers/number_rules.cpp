// The number rules: the hex digit value, readings, limits, fixed-width formats and the decimal
// renderings that round a half away from zero.
#include "numbers/number_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>

namespace numbers {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The blanks, the sign and the digits of a typed integer. The magnitude stops growing once it
// is past 32 bits, so any longer run of digits still counts as too large.
struct IntegerText {
    bool negative = false;
    std::uint64_t magnitude = 0;
};

// The cap lies above every 32-bit limit the callers test, yet is small enough that ten times it
// plus a digit still fits 64 bits.
constexpr std::uint64_t kPast32Bits = std::uint64_t{1} << 33;

// Scanning stops at the first character that is not a digit, and what follows is ignored: " -12ab"
// gives negative 12. Text without digits gives magnitude 0, so callers cannot tell it from a typed
// zero.
IntegerText ScanInteger(std::string_view text) {
    IntegerText out;
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        out.negative = text[i] == '-';
        ++i;
    }
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        out.magnitude = out.magnitude * 10 + static_cast<std::uint64_t>(text[i] - '0');
        if (out.magnitude > kPast32Bits) out.magnitude = kPast32Bits;
    }
    return out;
}

// Adds one unit in the last place of a string of decimal digits; a carry out of the first
// digit adds a leading 1.
void IncrementDigits(std::string& digits) {
    // Works from the last digit backwards: "199" becomes "200", while "99" runs out of digits and
    // becomes "100", one character longer.
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

// The width counts the sign, and the zeros go between sign and digits: -5 at width 4 gives "-005".
// Text already wider than that is never cut.
std::string Padded(bool negative, bool plus_sign, std::string digits, int width) {
    std::string sign = negative ? "-" : (plus_sign ? "+" : "");
    std::size_t used = sign.size() + digits.size();
    if (width > 0 && used < static_cast<std::size_t>(width))
        digits.insert(0, static_cast<std::size_t>(width) - used, '0');
    return sign + digits;
}

// Enough decimals to hold the exact expansion of any double (the smallest subnormal has 1074).
constexpr int kExactDecimals = 1100;

}  // namespace

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// A character that is no hex digit also gives 0, so a caller that must tell the two apart checks
// IsHexDigit first, as ReadHexWord does.
int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

std::int32_t ReadDecimal(std::string_view text) {
    IntegerText n = ScanInteger(text);
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    if (n.negative) {
        // A magnitude of exactly 2^31 is the minimum itself; smaller ones are negated in 64 bits,
        // where nothing can overflow.
        if (n.magnitude >= std::uint64_t{1} << 31) return kMin;
        return static_cast<std::int32_t>(-static_cast<std::int64_t>(n.magnitude));
    }
    if (n.magnitude > static_cast<std::uint64_t>(kMax)) return kMax;
    return static_cast<std::int32_t>(n.magnitude);
}

std::uint32_t ReadUnsignedDecimal(std::string_view text) {
    IntegerText n = ScanInteger(text);
    constexpr auto kMax = std::numeric_limits<std::uint32_t>::max();
    if (n.magnitude > kMax) return kMax;
    auto value = static_cast<std::uint32_t>(n.magnitude);
    // A minus sign wraps modulo 2^32, so "-1" gives 4294967295. The limit above is tested on the
    // magnitude first, so a too-large number gives the maximum with either sign.
    return n.negative ? static_cast<std::uint32_t>(0u - value) : value;
}

// Reads up to the first character that is no hex digit, skipping no blanks and taking no sign or
// prefix: "1G" gives 1, "0x10" and empty text give 0. A value past 32 bits gives the maximum.
std::uint32_t ReadHexWord(std::string_view text) {
    std::uint64_t value = 0;
    for (char c : text) {
        if (!IsHexDigit(c)) break;
        value = value * 16 + static_cast<std::uint64_t>(HexDigitValue(c));
        if (value > std::numeric_limits<std::uint32_t>::max())
            return std::numeric_limits<std::uint32_t>::max();
    }
    return static_cast<std::uint32_t>(value);
}

std::optional<std::uint32_t> ReadHexNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    // Only the first character after the blanks decides whether there is a number; later strays
    // just end it, as in ReadHexWord.
    if (i == text.size() || !IsHexDigit(text[i])) return std::nullopt;
    return ReadHexWord(text.substr(i));
}

// Stricter than the other readings: only spaces around the number are allowed, and a sign, an
// inner blank, a stray character or a value past 32 bits gives nothing instead of a partial or
// limited value.
std::optional<std::uint32_t> ReadWholeUnsigned(std::string_view text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    std::uint64_t value = 0;
    for (char c : text) {
        if (!IsDigit(c)) return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

double ReadDecimalFloat(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    // The sign is taken here because std::from_chars accepts neither a leading "+" nor leading
    // blanks.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t start = i;
    // The decimal order of the first significant digit, to tell an overflow from an underflow.
    long long order = 0;
    bool significant = false;
    std::size_t mantissa_digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++mantissa_digits) {
        if (text[i] != '0') significant = true;
        // "123" reaches order 3, and "0.001" reaches -2 through its two zeros after the point.
        if (significant) ++order;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && IsDigit(text[i]); ++i, ++mantissa_digits) {
            if (significant) continue;
            if (text[i] == '0') {
                --order;
            } else {
                significant = true;
            }
        }
    }
    // Words such as "inf" and "nan" end here as 0, before std::from_chars could accept them.
    if (mantissa_digits == 0) return 0.0;
    std::size_t end = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool exponent_negative = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            exponent_negative = text[j] == '-';
            ++j;
        }
        long long exponent = 0;
        std::size_t exponent_start = j;
        for (; j < text.size() && IsDigit(text[j]); ++j)
            exponent = std::min(exponent * 10 + (text[j] - '0'), 1'000'000'000LL);
        // An "e" without digits after it is left out of the number, so "5e+" reads as 5.
        if (j > exponent_start) {
            end = j;
            order += exponent_negative ? -exponent : exponent;
        }
    }
    double value = 0.0;
    auto [ptr, ec] =
        std::from_chars(text.data() + start, text.data() + end, value, std::chars_format::general);
    (void)ptr;
    // On a range error std::from_chars leaves value untouched, so the result is chosen by order:
    // "1e400" has order 401 and gives infinity, "1e-400" has order -399 and gives zero.
    if (ec == std::errc::result_out_of_range)
        value = order > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -value : value;
}

std::int32_t LimitWithoutSign(std::int32_t value, std::int32_t maximum) {
    // Compared as unsigned, a negative value counts as very large and gives the maximum: -1 with
    // maximum 59 becomes 59.
    return static_cast<std::uint32_t>(value) > static_cast<std::uint32_t>(maximum) ? maximum
                                                                                   : value;
}

std::uint32_t LimitUnsigned(std::uint32_t value, std::uint32_t maximum) {
    return value > maximum ? maximum : value;
}

std::int32_t LimitWithSign(std::int32_t value, std::int32_t minimum, std::int32_t maximum) {
    // std::clamp requires that minimum is not above maximum.
    return std::clamp(value, minimum, maximum);
}

std::string FormatDecimal(std::int64_t value, int width, bool plus_sign) {
    bool negative = value < 0;
    // Negating in unsigned arithmetic also covers the smallest 64-bit value, whose magnitude no
    // signed 64-bit integer can hold.
    std::uint64_t magnitude =
        negative ? 0u - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return Padded(negative, plus_sign, std::to_string(magnitude), width);
}

std::string FormatHexWord(std::uint32_t word) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out(8, '0');
    // Fills from the last digit backwards, so leading zeros remain and the result has eight
    // digits.
    for (int i = 7; i >= 0; --i, word >>= 4) out[static_cast<std::size_t>(i)] = kDigits[word & 0xF];
    return out;
}

std::string FormatHex(std::uint32_t value, int width) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // The body runs once even for 0, which gives "0" rather than empty text.
    do {
        out.insert(out.begin(), kDigits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    if (width > 0 && out.size() < static_cast<std::size_t>(width))
        out.insert(0, static_cast<std::size_t>(width) - out.size(), '0');
    return out;
}

// Rounding works on the magnitude and the sign is put back last, so halves move away from zero:
// 2.5 with no decimals gives "3" and -2.5 gives "-3".
std::string FormatFixed(double value, int decimals, bool plus_sign, int width) {
    // The upper limit leaves at least one further decimal in the expansion, which the rounding
    // below reads.
    decimals = std::clamp(decimals, 0, kExactDecimals - 1);
    // These have no decimal point to split at, so they leave early, without padding.
    if (!std::isfinite(value)) {
        std::string word = std::isnan(value) ? "nan" : "inf";
        return (std::signbit(value) ? "-" : (plus_sign ? "+" : "")) + word;
    }
    // The exact expansion, so that the digit after the last one kept is the true one and not
    // one that the library has already rounded.
    char exact[1 + 310 + 1 + kExactDecimals];
    auto [end, ec] =
        std::to_chars(exact, exact + sizeof exact, value, std::chars_format::fixed, kExactDecimals);
    (void)ec;
    std::string_view text(exact, static_cast<std::size_t>(end - exact));
    // The sign comes from the value before rounding, so -0.001 with two decimals gives "-0.00".
    bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    std::size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    std::string_view fraction = text.substr(point + 1);

    // Whole part and kept decimals are joined without the point, so that a carry can pass from one
    // into the other.
    std::string digits(whole);
    digits.append(fraction.substr(0, static_cast<std::size_t>(decimals)));
    if (fraction[static_cast<std::size_t>(decimals)] >= '5') IncrementDigits(digits);

    // Counted from the end, because a carry may have added a digit: 9.96 with one decimal goes
    // from "99" to "100" and is split as "10.0".
    std::size_t whole_length = digits.size() - static_cast<std::size_t>(decimals);
    std::string rendered = digits.substr(0, whole_length);
    if (decimals > 0) rendered += "." + digits.substr(whole_length);
    // The point and decimals count toward the width: 1.5 with two decimals at width 6 gives
    // "001.50".
    return Padded(negative, plus_sign, std::move(rendered), width);
}

}  // namespace numbers
