// Fuzzes the number rules: every reading of typed text over any text, the limits and the
// formats over the values read. Invariants: a digit value is 0 to 15, a limited value is within
// its range, and a fixed-width format of a finite number is never narrower than asked.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz_input.h"
#include "numbers/number_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Input in(data, size);
    const int width = static_cast<int>(in.pick(12));
    const int decimals = static_cast<int>(in.pick(10));
    const bool plus = in.byte() & 1;
    const std::string text = in.rest();

    for (char c : text)
        if (numbers::HexDigitValue(c) < 0 || numbers::HexDigitValue(c) > 15) std::abort();
    std::int32_t d = numbers::ReadDecimal(text);
    std::uint32_t u = numbers::ReadUnsignedDecimal(text);
    std::uint32_t h = numbers::ReadHexWord(text);
    std::optional<std::uint32_t> hex = numbers::ReadHexNumber(text);
    std::optional<std::uint32_t> whole = numbers::ReadWholeUnsigned(text);
    double f = numbers::ReadDecimalFloat(text);

    std::int32_t l = numbers::LimitWithoutSign(d, 9999);
    if (l < 0 || l > 9999) std::abort();
    if (numbers::LimitUnsigned(u, 999) > 999) std::abort();
    std::int32_t s = numbers::LimitWithSign(d, -999, 999);
    if (s < -999 || s > 999) std::abort();

    if (numbers::FormatDecimal(d, width, plus).size() < static_cast<std::size_t>(width))
        std::abort();
    if (numbers::FormatHexWord(h).size() != 8) std::abort();
    if (numbers::FormatHex(hex.value_or(0), width).size() < static_cast<std::size_t>(width))
        std::abort();
    numbers::FormatHex(whole.value_or(u), 2);
    // A number too large for a double reads as infinity, which has no fixed-point digits to pad.
    std::string fixed = numbers::FormatFixed(f, decimals, plus, width);
    if (std::isfinite(f) && fixed.size() < static_cast<std::size_t>(width)) std::abort();
    return 0;
}
