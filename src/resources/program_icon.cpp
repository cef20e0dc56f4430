// The program icon, drawn by a function of the point and rendered with 4 x 4 supersampling.
#include "resources/program_icon.h"

#include <cmath>
#include <cstddef>
#include <numbers>

namespace resources {

namespace {

constexpr double kPi = std::numbers::pi;

struct Rgba {
    double r, g, b, a;
};

// The colour of one point of the icon, in a frame where the icon spans 0..32 on both axes.
Rgba sample(double x, double y) {
    const double cx = 15.0, cy = 17.0;
    double dx = x - cx, dy = y - cy;
    double r = std::sqrt(dx * dx + dy * dy);
    Rgba none{0, 0, 0, 0};
    Rgba navy{0.10, 0.20, 0.40, 1};
    Rgba face{0.96, 0.96, 0.92, 1};
    Rgba hand{0.10, 0.10, 0.12, 1};
    Rgba amber{0.95, 0.60, 0.10, 1};

    // A satellite at the top right with two signal arcs opening away from the disc.
    double sx = x - 25.0, sy = y - 7.0;
    double sr = std::sqrt(sx * sx + sy * sy);
    bool outwards = sx > -0.5 && sy < 0.5;
    if (outwards && r > 14.5 && ((sr > 2.8 && sr < 4.2) || (sr > 5.6 && sr < 7.0))) return amber;
    if (sr < 1.8) return amber;

    if (r > 14.0) return none;
    if (r > 11.5) return navy;
    // The face, with twelve ticks and two hands (ten past ten).
    double angle = std::atan2(dy, dx);
    double hour_tick = std::fmod(angle + 2 * kPi, kPi / 6);
    if (r > 9.0 && (hour_tick < 0.09 || hour_tick > kPi / 6 - 0.09)) return hand;
    auto on_hand = [&](double direction, double length, double width) {
        double ux = std::cos(direction), uy = std::sin(direction);
        double along = dx * ux + dy * uy;
        double across = std::fabs(-dx * uy + dy * ux);
        return along > -1.0 && along < length && across < width;
    };
    if (on_hand(-kPi / 2 + kPi / 3, 8.5, 0.8)) return hand;        // minutes at 2
    if (on_hand(-kPi / 2 - kPi / 3 + 0.1, 6.0, 1.1)) return hand;  // hours near 10
    if (r < 1.6) return amber;
    return face;
}

}  // namespace

std::vector<std::uint8_t> RenderProgramIcon(int size) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * 4);
    // The drawing spans 0..32 on both axes.
    const double scale = 32.0 / size;
    constexpr int kSamples = 4;
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    Rgba c = sample((px + (sx + 0.5) / kSamples) * scale,
                                    (py + (sy + 0.5) / kSamples) * scale);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(py) * size + px) * 4];
            double n = kSamples * kSamples;
            p[0] = static_cast<std::uint8_t>(a > 0 ? std::lround(255 * r / a) : 0);
            p[1] = static_cast<std::uint8_t>(a > 0 ? std::lround(255 * g / a) : 0);
            p[2] = static_cast<std::uint8_t>(a > 0 ? std::lround(255 * b / a) : 0);
            p[3] = static_cast<std::uint8_t>(std::lround(255 * a / n));
        }
    }
    return pixels;
}

}  // namespace resources
