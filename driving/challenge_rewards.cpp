/*
 * Holds the pay table and searches it by exact, case-sensitive comparison; a class without a row
 * gives an empty optional, so the caller keeps its own default.
 */
#include "driving/challenge_rewards.h"

namespace brontavel {

namespace {

// Initialisers are positional and must follow ClassReward's field order.
constexpr ClassReward kRows[] = {
    {"D", 3000, 0, 2000, 0, 0, 1500, 0},        {"M", 3000, 0, 2000, 0, 20, 1500, 0},
    {"CA", 3000, 0, 2000, 0, 0, 1500, 0},       {"C", 5000, 1, 4000, 1, 40, 3000, 5},
    {"B", 10000, 2, 8000, 2, 50, 6000, 10},     {"A", 10000, 2, 8000, 2, 60, 6000, 10},
    {"HR", 3000, 1, 2000, 1, 50, 1500, 0},
};

}  // namespace

std::span<const ClassReward> ClassRewards() {
    return kRows;
}

std::optional<ClassReward> RewardFor(std::string_view carClass) {
    for (const ClassReward& row : kRows)
        if (row.carClass == carClass) return row;
    return std::nullopt;
}

}  // namespace brontavel
