#pragma once
// "ProvingGround": a scene outside the build list for tests, benchmarks and scripted checks.
//
// - Ground: flat, 16 km x 16 km, its top at height 0, centred on the origin.
// - Ramp: 10 m wide, rising from height 0 at z = 200 to 3 m at z = 212, centred on x = 100
//   (run up to it along x = 100 heading +z); a flat top 6 m long, then a drop.
// - Course: "Waypoints Container", 108 waypoints every 20 m round an oval of 2142 m (two
//   600 m straights along z at x = -150 and x = 150, bends of radius 150 m), centred on
//   (0, 0, -1500), driven clockwise seen from above; its road is 12 m wide.
// - The touch buttons "Gas", "Brake", "Left", "Right", "Handbrake", "NOS", "RearView", the
//   car camera "VexorCamera" (the main camera) and the scene restart "SceneRestart".
// - The spawner creates the car of "CarSelected" (0..19; none otherwise) at the origin
//   heading +z as "Player(Clone)".
#include "engine/runtime.h"

namespace brontavel {

void BuildProvingGround(engine::Scene& scene);

// The course's waypoints, in driving order.
std::vector<engine::Vector3> ProvingCourse();

}  // namespace brontavel
