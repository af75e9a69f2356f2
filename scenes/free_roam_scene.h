#pragma once
// The free-roam parts of the driving scene: the tracker's trigger, overlap detector and
// panels, the scene restart, the speed cameras, the distance milestones, the cash bundles,
// the zone guidance and the minimap.
#include "engine/runtime.h"
#include "engine/ui.h"

namespace brontavel {

class GhostPlayer;
class Pause;

// Layers of the tracker's own volumes: its trigger meets only the world's volumes; the
// overlap detector meets the solid world and the traffic.
inline constexpr int kTrackerLayer = 11;
inline constexpr int kOverlapLayer = 12;

// The menu's coins-video button on the main panel, its reward panel and count-up sound.
void CoinsVideoButton(engine::Scene& scene, engine::GameObject& canvas, engine::GameObject& mainPanel,
                      engine::Text& coinsText, engine::GameObject& noInternet);

// Called once the world, the traffic and the HUD exist.
void BuildFreeRoam(engine::Scene& scene, engine::GameObject& world, engine::GameObject& hud,
                   GhostPlayer& ghost, Pause& pause);

}  // namespace brontavel
