#pragma once
// What the open world looks like in the window, made by code from the layout table: the
// ground's and the roads' textures, lane and crossing markings, building façades with
// windows, warehouses with doors and yards, stacked containers and cranes, street lights and
// props, rocks and trees over the OffRoad, and the signs at the zone entries. Looks only: no
// collider comes from here.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/render.h"
#include "window/assets.h"

namespace brontavel::models {

// The world's backdrops, by the scene they belong to ("Driving", "City", ...).
std::vector<window::Decor> WorldDecor();
// The mesh a world object is drawn with (a building, a prop, the terrain, a textured slab);
// empty for any other renderer.
window::ObjectMesh WorldMeshFor(const engine::MeshRenderer& r);
// The pixels of the world's textures ("World/..."), nullopt for another name.
std::optional<window::Pixels> WorldTexture(std::string_view name);

// The markings' quads in the world, for the tests: white and yellow paint on the roads.
struct Markings {
    window::Mesh white, yellow;
};
Markings RoadMarkings();

}  // namespace brontavel::models
