#pragma once
// Build indices of the game's scenes.

namespace brontavel {

inline constexpr int kSceneMenu = 0;
inline constexpr int kSceneDriving = 1;
inline constexpr int kSceneCity = 2;
inline constexpr int kSceneIndustry = 3;
inline constexpr int kSceneOffRoad = 4;
inline constexpr int kScenePort = 5;

}  // namespace brontavel
