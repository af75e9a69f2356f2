#include "engine/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace engine {

namespace {

// Text for the values to_chars would spell "inf"/"nan"; nullptr for finite ones.
const char* NonFiniteName(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    return nullptr;
}

}  // namespace

int RoundToInt(float v) {
    if (std::isnan(v)) return 0;
    // Works on the magnitude: a - floor(a) is then exact, so the tie test is too, and
    // nothing depends on the FPU rounding mode.
    float a = std::fabs(v);
    float whole = std::floor(a);
    float frac = a - whole;
    if (frac > 0.5f || (frac == 0.5f && std::fmod(whole, 2.0f) != 0.0f)) whole += 1.0f;
    if (v < 0.0f) whole = -whole;
    // -2^31 is a float; 2^31 is the first float above the int range.
    constexpr float kLimit = 2147483648.0f;
    if (whole >= kLimit) return std::numeric_limits<int>::max();
    if (whole < -kLimit) return std::numeric_limits<int>::min();
    return static_cast<int>(whole);
}

std::string FormatF0(double v) {
    if (const char* name = NonFiniteName(v)) return name;
    double whole = std::round(v);
    if (whole == 0.0) whole = 0.0;  // drops the sign of -0
    // The largest double has 309 digits.
    char buf[320];
    auto result = std::to_chars(buf, buf + sizeof buf, whole, std::chars_format::fixed, 0);
    return std::string(buf, result.ptr);
}

std::string FormatFixed(double v, int decimals) {
    if (const char* name = NonFiniteName(v)) return name;
    decimals = decimals < 0 ? 0 : (decimals > 9 ? 9 : decimals);
    const double scale = std::pow(10.0, decimals);
    double r = std::round(v * scale) / scale;
    if (r == 0.0) r = 0.0;
    char buf[340];
    auto result = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, decimals);
    return std::string(buf, result.ptr);
}

std::string FloatToString(float v) {
    if (const char* name = NonFiniteName(v)) return name;
    char buf[32];
    auto result = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, result.ptr);
}

bool ParseInt(std::string_view text, std::int32_t& out) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
    if (ec != std::errc() || ptr != end) return false;
    out = value;
    return true;
}

bool ParseFloat(std::string_view text, float& out) {
    float value = 0.0f;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (ec != std::errc() || ptr != end) return false;
    out = value;
    return true;
}

}  // namespace engine
