#pragma once
// The zones' breakable props, the volumes that show a zone's content around the player car,
// the blinking warning lights and the texture variation of the City's curbs and sidewalks.
#include "driving/world_layout.h"
#include "engine/runtime.h"

namespace brontavel {

// Props: dynamic bodies that rest asleep until hit. They meet cars; the static world, the
// volumes, the traffic and each other only in Bullet (no reports).
inline constexpr int kPropLayer = 11;

// The zone volume "<Zone>Optimization" and under `root`: the props ("<Zone>Props", shown
// while the car is in the zone), the warning lights, and the curb and sidewalk variation.
void BuildWorldProps(engine::Scene& scene, world::Owner zone, engine::GameObject& root);

}  // namespace brontavel
