#pragma once
// What a challenge pays and how its course grows, by the class of the driven car: one table
// for the lap race, the radar-gate run and the parkour trial, and for the markers that show
// the reward before the start.
#include <optional>
#include <span>
#include <string_view>

namespace brontavel {

enum class ChallengeKind { Race, Radar, Parkour };

struct ClassReward {
    std::string_view carClass;  // the "classCar" letter
    int race;                   // coins
    int raceLaps;               // laps added to the template's
    int radar;
    int radarLaps;
    int radarTarget;  // km/h added to the target speed
    int parkour;
    float parkourTime;  // seconds taken off the time to beat

    int Reward(ChallengeKind kind) const {
        return kind == ChallengeKind::Race ? race : kind == ChallengeKind::Radar ? radar : parkour;
    }
    int ExtraLaps(ChallengeKind kind) const {
        return kind == ChallengeKind::Race ? raceLaps : kind == ChallengeKind::Radar ? radarLaps : 0;
    }
};

// A class outside the table pays this and keeps the course as the template has it.
inline constexpr int kUnlistedClassReward = 12000;

// The rows in the order the classes are compared: D, M, CA, C, B, A, HR.
std::span<const ClassReward> ClassRewards();
// The row of a class, or none for a class outside the table.
std::optional<ClassReward> RewardFor(std::string_view carClass);

}  // namespace brontavel
