#pragma once
// The world's objects, built from the layout (driving/world_layout.h): static colliders on
// the world layer, trigger volumes on the volume layer, and the named places as empty objects.
#include "driving/world_layout.h"
#include "engine/runtime.h"

namespace brontavel {

// Layers of the world's colliders. The static world does not meet itself or the volumes, nor
// do the volumes meet each other, so resting geometry makes no contact pairs; cars and their
// triggers (layer 0) meet both.
inline constexpr int kWorldLayer = 8;
inline constexpr int kVolumeLayer = 9;
// Traffic cars: they meet cars and each other; not the volumes, and the static world only in
// Bullet (they rest on it without reports).
inline constexpr int kTrafficLayer = 10;
// The tracker's own volumes: its trigger meets only the world's volumes; the overlap detector
// meets the solid world and the traffic.
inline constexpr int kTrackerLayer = 11;
inline constexpr int kOverlapLayer = 12;
// Props: standing triggers, or bodies asleep, until the player car hits them. They report
// contacts with cars only; the static world, the volumes, the traffic and other props meet
// them in Bullet alone.
inline constexpr int kPropLayer = 13;

// Everything of the layout that `owner`'s scene holds, under one root: "World" for the base
// scene, "<Zone>World" for a zone scene. Zone streaming volumes are built by the zone scene.
engine::GameObject& BuildWorld(engine::Scene& scene, world::Owner owner);

// "TrafficHolder" and "TrafficManager" with the lanes of the roads inside the volumes
// "TrafficCity" and "TrafficPort".
void BuildTraffic(engine::Scene& scene);

}  // namespace brontavel
