/*
 * Turns floats into the short, stable text used by the runner's reports. Num does the rounding and
 * the other helpers build on it, except OneDecimal, which keeps a fixed decimal.
 */
#include "app/report_format.h"

#include <charconv>
#include <cmath>

#include "engine/numbers.h"

namespace brontavel {

std::string Num(float v) {
    if (!std::isfinite(v)) return engine::FloatToString(v);
    double r = std::round(static_cast<double>(v) * 1000) / 1000;
    if (r == 0) r = 0;  // no "-0"
    return engine::FloatToString(static_cast<float>(r));
}

std::string OneDecimal(float v) {
    // The largest float has 39 digits before the point, so 64 bytes also hold the sign and the
    // decimal.
    char buf[64];
    double r = std::round(static_cast<double>(v) * 10) / 10;
    if (r == 0) r = 0;
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, 1);
    return ec == std::errc() ? std::string(buf, end) : engine::FloatToString(v);
}

std::string Vec(engine::Vector3 v) {
    return Num(v.x) + " " + Num(v.y) + " " + Num(v.z);
}

std::string Angles(engine::Vector3 v) {
    auto wrap = [](float a) {
        double r = std::round(static_cast<double>(a) * 1000) / 1000;
        // Rounding comes first: 359.9997 becomes 360, then 0. Negative angles are lifted next, -90
        // to 270.
        r = std::fmod(r, 360.0);
        if (r < 0) r += 360;
        return Num(static_cast<float>(r));
    };
    return wrap(v.x) + " " + wrap(v.y) + " " + wrap(v.z);
}

std::string Colour(engine::Color c) {
    return Num(c.r) + " " + Num(c.g) + " " + Num(c.b) + " " + Num(c.a);
}

}  // namespace brontavel
