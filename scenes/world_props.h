#pragma once
// The zones' breakable props, the volumes that show a zone's content around the player car,
// the blinking warning lights and the texture variation of the City's curbs and sidewalks.
#include "driving/world_layout.h"
#include "engine/runtime.h"
#include "scenes/world_scene.h"

namespace brontavel {

// Under `root`: the props ("<Zone>Props") and the roof lights, shown while the car is in the
// zone (volume "<Zone>Optimization"; the City's cell by cell, "CityPropsView<n>"), and the
// curb and sidewalk variation.
void BuildWorldProps(engine::Scene& scene, world::Owner zone, engine::GameObject& root);

}  // namespace brontavel
