#pragma once
// Where the challenges' and missions' parts of "CanvasHUD" stand, and how they look.
#include "engine/object.h"

namespace brontavel::layout {

// The course HUD: the countdown, the info panel top centre, the radar-gate panels, the
// wrong-way sign, the badges and the finish screen. Runs once all of them exist.
void ChallengeHud(engine::GameObject& hud);

// The mission parts the mission scenes add to the HUD (police and delivery).
void MissionHud(engine::GameObject& hud);

}  // namespace brontavel::layout
