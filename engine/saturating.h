#pragma once
// Sums, differences and products of ints that stay inside the int range: worked out in 64 bits
// and clamped to the nearest end, so a stored count or balance never wraps.
#include <cstdint>
#include <limits>

namespace engine {

constexpr int ClampToInt(std::int64_t v) {
    constexpr std::int64_t lo = std::numeric_limits<int>::min();
    constexpr std::int64_t hi = std::numeric_limits<int>::max();
    return static_cast<int>(v < lo ? lo : (v > hi ? hi : v));
}

constexpr int SaturatingAdd(int a, int b) {
    return ClampToInt(std::int64_t{a} + b);
}

constexpr int SaturatingSub(int a, int b) {
    return ClampToInt(std::int64_t{a} - b);
}

// Two ints multiply exactly in 64 bits.
constexpr int SaturatingMul(int a, int b) {
    return ClampToInt(std::int64_t{a} * b);
}

}  // namespace engine
