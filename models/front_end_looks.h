#pragma once
// What the window draws and plays for the game: the car bodies, rims, spoilers and traffic
// cars, the garage's floor, the car-paint finishes, the design textures, the delivery's compass
// mark, the sound clips and the looping engine, siren and music.
#include <vector>

#include "engine/runtime.h"
#include "window/front_end.h"

namespace brontavel::models {

// Fills the run's window assets.
void InstallLooks(engine::Runtime& rt);

// The samples of a clip the game plays, made by code; empty for a name it does not know.
std::vector<float> MakeClip(std::string_view name);

}  // namespace brontavel::models
