#pragma once
// The physics car templates: for each roster car a root "Player" with its rigid body and
// chassis box, the wheels "Llanta1S" (front left), "Llanta1E" (front right), "Llanta1X" (rear
// left) and "Llanta1Y" (rear right), the trigger child "PlayerColl" (tagged "PlayerColl"),
// the sound object "All Audio Sources", the splash and dust particle children, the exhausts
// (two, or the car's count), the game's nitro fields and the car controller with the car's
// handling.
#include <string>

#include "engine/runtime.h"

namespace brontavel {

// Builds the car of roster index `rosterIndex` (0..19) on root.
void BuildPhysicsCar(engine::GameObject& root, int rosterIndex);
// "PhysicsCars/<model>".
std::string PhysicsCarTemplatePath(int rosterIndex);
// Registers the 20 templates in the run's Resources.
void RegisterPhysicsCarTemplates(engine::Runtime& rt);

}  // namespace brontavel
