#pragma once
// The free-roam parts of the driving scene: the tracker's trigger, overlap detector and
// panels, the scene restart, the speed cameras, the distance milestones, the cash bundles,
// the zone guidance and the minimap.
#include "engine/runtime.h"

namespace brontavel {

class GhostPlayer;

// Layers of the tracker's own volumes: its trigger meets only the world's volumes; the
// overlap detector meets the solid world and the traffic.
inline constexpr int kTrackerLayer = 11;
inline constexpr int kOverlapLayer = 12;

// Called once the world, the traffic and the HUD exist.
void BuildFreeRoam(engine::Scene& scene, engine::GameObject& world, engine::GameObject& hud,
                   GhostPlayer& ghost);

}  // namespace brontavel
