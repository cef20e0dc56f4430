// Floor, ceiling, rounding to an integer and the remainder of a division, for doubles, giving
// the standard functions' results exactly (std::floor, std::ceil, std::llround, std::lround
// and std::fmod), signs of zero and NaN included, from integer conversions and subtractions
// alone. The command-line program uses no other maths library function, so with these it
// does not load that library at all, which is a third of a megabyte resident in a program that
// holds a port for days.
#pragma once

#include <climits>
#include <cmath>

namespace numbers {

namespace detail {
// 2^52: from here on every double is a whole number.
inline constexpr double kAllWhole = 4503599627370496.0;
}  // namespace detail

// The largest whole number not above x (std::floor).
inline double Floor(double x) {
    if (!(std::fabs(x) < detail::kAllWhole)) return x;          // whole already, infinite or NaN
    double t = static_cast<double>(static_cast<long long>(x));  // toward zero, exact here
    if (t > x) t -= 1.0;
    return std::copysign(t, x);  // -0.0 stays -0.0, as -0.3 gives -1
}

// The smallest whole number not below x (std::ceil).
inline double Ceil(double x) { return -Floor(-x); }

// x rounded to the nearest whole number, halves away from zero (std::llround). Outside the
// range of long long, and for NaN, the result is LLONG_MIN, as the standard function gives.
inline long long Llround(double x) {
    // -2^63 is the one double at the range's edge; 2^63 is just outside it.
    if (!(x >= -9223372036854775808.0 && x < 9223372036854775808.0)) return LLONG_MIN;
    if (std::fabs(x) >= detail::kAllWhole) return static_cast<long long>(x);
    double t = static_cast<double>(static_cast<long long>(x));
    double fraction = x - t;  // exact: x and t share their exponent's range
    if (fraction >= 0.5) t += 1.0;
    if (fraction <= -0.5) t -= 1.0;
    return static_cast<long long>(t);
}

// The same for long (std::lround); LONG_MIN outside its range.
inline long Lround(double x) {
    long long r = Llround(x);
    if (r < LONG_MIN || r > LONG_MAX || (r == LLONG_MIN && x != static_cast<double>(LLONG_MIN)))
        return LONG_MIN;
    return static_cast<long>(r);
}

// x - n*y for the whole number n = trunc(x/y), with the sign of x (std::fmod): NaN when x is
// infinite, y is zero or either is NaN; x when y is infinite. The remainder is found as in
// long division, subtracting y doubled as often as fits; each subtraction is exact, since
// what is subtracted is at least half of what it is subtracted from.
inline double Fmod(double x, double y) {
    double r = std::fabs(x);
    double d = std::fabs(y);
    if (std::isnan(r) || std::isnan(d) || std::isinf(r) || d == 0.0) return (x * y) / (x * y);
    if (std::isinf(d)) return x;
    while (r >= d) {
        double m = d;
        while (m <= r - m) m += m;  // the largest d * 2^k not above r
        r -= m;
    }
    return std::copysign(r, x);
}

}  // namespace numbers
