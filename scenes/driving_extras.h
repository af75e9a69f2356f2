#pragma once
// The driving HUD's controls and panels, the car camera of the driving scene, the effects on
// the car templates, and the 0-100 km/h test scene.
#include "engine/runtime.h"

namespace brontavel {

// The car camera with its under-water fog, on the driving scene's main camera.
void AddDrivingCamera(engine::GameObject& camera);
// The dashboard, the nitro button and its unlock panels, the reset and teleport buttons, the
// health slider, the start-up texts and the tilt of the touch buttons under `controls`.
void BuildDrivingHud(engine::Scene& scene, engine::GameObject& hud, engine::GameObject& controls);
// Water, sand, stunt and damage effects and the brake-light flares of a car template.
void AddCarEffects(engine::GameObject& root);
// "DeCeroACien": the proving ground with the 0-100 km/h timing aid.
void BuildZeroToHundred(engine::Scene& scene);

}  // namespace brontavel
