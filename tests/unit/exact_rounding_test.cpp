// Floor, Ceil, Llround, Lround and Fmod give exactly what the standard functions give: the
// values where a hand-made form goes wrong (halves, the double just below a half, signed zeros,
// the edges of 2^52 and of long long, subnormals, infinities, NaN), and a sweep of values of
// every magnitude and sign, compared bit for bit.
#include "numbers/exact_rounding.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Same bits, or both NaN (NaN's sign and payload differ between maths libraries).
::testing::AssertionResult Same(double got, double want, double x, double y = 0) {
    if (std::isnan(want) ? std::isnan(got)
                         : std::bit_cast<std::uint64_t>(got) == std::bit_cast<std::uint64_t>(want))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "x=" << std::hexfloat << x << " y=" << y << ": got "
                                         << got << ", the standard function gives " << want;
}

std::vector<double> EdgeValues() {
    const double below_half = std::nextafter(0.5, 0.0);  // 0.49999999999999994
    const double two52 = 4503599627370496.0, two63 = 9223372036854775808.0;
    std::vector<double> base = {0.0,
                                0.3,
                                0.5,
                                below_half,
                                std::nextafter(0.5, 1.0),
                                1.0,
                                1.5,
                                2.5,
                                3.5,
                                999.5,
                                1e-300,
                                std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::min(),
                                two52 - 0.5,
                                two52 - 1.5,
                                std::nextafter(two52, 0.0),
                                two52,
                                two52 + 1,
                                2 * two52 + 2,
                                std::nextafter(two63, 0.0),
                                two63,
                                1e300,
                                std::numeric_limits<double>::max(),
                                kInf,
                                86400.0,
                                86399.999,
                                1767225600.25,
                                1767225600.9995,
                                1767225600.9994999};
    std::vector<double> values;
    for (double v : base) {
        values.push_back(v);
        values.push_back(-v);
    }
    values.push_back(kNaN);
    return values;
}

std::vector<double> SweepValues() {
    std::mt19937_64 random(20270102);
    std::uniform_real_distribution<double> exponent(-30, 70);
    std::uniform_int_distribution<int> sign(0, 1);
    std::vector<double> values;
    for (int i = 0; i < 20000; ++i) {
        double v = std::exp2(exponent(random));
        if (i % 4 == 0) v = std::round(v * 2) / 2;  // plenty of exact halves
        values.push_back(sign(random) ? -v : v);
    }
    return values;
}

TEST(ExactRounding, FloorAndCeilGiveTheStandardFunctionsResults) {
    std::vector<double> values = EdgeValues();
    for (double v : SweepValues()) values.push_back(v);
    for (double x : values) {
        volatile double vx = x;  // computed at run time by the library, not folded
        EXPECT_TRUE(Same(numbers::Floor(x), std::floor(vx), x));
        EXPECT_TRUE(Same(numbers::Ceil(x), std::ceil(vx), x));
    }
}

// Rounding to an integer is checked against its definition on the edges (MinGW's runtime
// rounds the double just below a half up, to 1), and against the standard functions over the
// sweep.
TEST(ExactRounding, RoundingGoesToTheNearestWholeNumberAndHalvesAwayFromZero) {
    const double below_half = std::nextafter(0.5, 0.0);
    struct Case {
        double x;
        long long rounded;
    } const cases[] = {{0.0, 0},
                       {-0.0, 0},
                       {below_half, 0},
                       {-below_half, 0},
                       {0.5, 1},
                       {-0.5, -1},
                       {1.5, 2},
                       {2.5, 3},
                       {-2.5, -3},
                       {999.4999, 999},
                       {std::nextafter(1000.5, 0.0), 1000},
                       {1000.5, 1001},
                       {4503599627370495.5, 4503599627370496},
                       {-4503599627370495.5, -4503599627370496},
                       {4503599627370497.0, 4503599627370497},
                       {std::nextafter(9223372036854775808.0, 0.0), 9223372036854774784},
                       {-9223372036854775808.0, LLONG_MIN},
                       {9223372036854775808.0, LLONG_MIN},  // beyond long long
                       {1e300, LLONG_MIN},
                       {-kInf, LLONG_MIN},
                       {kInf, LLONG_MIN},
                       {kNaN, LLONG_MIN}};
    for (const Case& k : cases) {
        EXPECT_EQ(numbers::Llround(k.x), k.rounded) << std::hexfloat << k.x;
        if (k.rounded == LLONG_MIN || k.rounded < LONG_MIN || k.rounded > LONG_MAX)
            EXPECT_EQ(numbers::Lround(k.x), LONG_MIN) << std::hexfloat << k.x;
        else
            EXPECT_EQ(numbers::Lround(k.x), k.rounded) << std::hexfloat << k.x;
    }
    for (double x : SweepValues()) {
        volatile double vx = x;
        EXPECT_EQ(numbers::Llround(x), std::llround(vx)) << std::hexfloat << x;
        EXPECT_EQ(numbers::Lround(x), std::lround(vx)) << std::hexfloat << x;
    }
}

TEST(ExactRounding, FmodGivesTheStandardFunctionsResult) {
    std::vector<double> values = EdgeValues();
    std::vector<double> sweep = SweepValues();
    values.insert(values.end(), sweep.begin(), sweep.begin() + 300);
    // Divisors of every kind, the plot's tick steps among them.
    std::vector<double> divisors = EdgeValues();
    for (double step : {1.0, 2.0, 5.0, 15.0, 30.0, 600.0, 3600.0, 21600.0, 0.1, 7.0 / 3})
        divisors.push_back(step);
    for (double x : values)
        for (double y : divisors) {
            volatile double vx = x, vy = y;
            EXPECT_TRUE(Same(numbers::Fmod(x, y), std::fmod(vx, vy), x, y));
        }
}

}  // namespace
