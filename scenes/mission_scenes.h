#pragma once
// The two missions in the driving scene: police mode on "THE MANAGER" with the objects it
// switches, the mission markers of free roam, and, in a scene asked to carry a mission, its
// HUD parts, its result buttons and the mission object (with the police cars and their route
// for the escape).
#include "engine/runtime.h"

namespace brontavel {

class CreateRaces;

// Called once the world, the HUD and "THE MANAGER" exist.
void BuildMissions(engine::Scene& scene, engine::GameObject& worldRoot, engine::GameObject& hud,
                   engine::GameObject& manager, CreateRaces& races);
// The delivery's drop zone "Entrega1" with `drops` drops to make; refused
// (std::invalid_argument) unless the drops fit the delivery points and the HUD's marks.
void AddDeliveryMission(engine::Scene& scene, engine::GameObject& hud, int drops);

}  // namespace brontavel
