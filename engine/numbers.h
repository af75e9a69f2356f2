#pragma once
// Number to text and back, the same in every process locale.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Nearest whole number, halves to the even neighbour (2.5 -> 2). NaN gives 0; values beyond
// the int range give the nearest end of it.
int RoundToInt(float v);

// No decimals, halves away from zero (2.5 -> "3"), never "-0". Infinities are "Infinity" and
// "-Infinity", NaN is "NaN".
std::string FormatF0(double v);
// `decimals` (0 to 9) places, as FormatF0 rounds: 9.3205 with 1 gives "9.3", never "-0.0".
std::string FormatFixed(double v, int decimals);

// The shortest text that reads back as the same float ("0.5", "5000", "1e+10"), or
// "Infinity", "-Infinity", "NaN".
std::string FloatToString(float v);

// The whole text must be one number: an optional '-', no spaces, no '+', nothing after it,
// within range. On failure `out` is left as it was.
bool ParseInt(std::string_view text, std::int32_t& out);
// Also takes what FloatToString writes, "Infinity" and "NaN" included.
bool ParseFloat(std::string_view text, float& out);

}  // namespace engine
