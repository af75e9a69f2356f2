#pragma once
// The open world as data: the ground, roads, bridges, buildings, ramps, barriers, trigger
// volumes and named places of the driving base scene and of the four zone scenes. The scene
// builders, the map picture tool, the README and the tests all read this one layout.
//
// Axes: x east, z north, y up; a yaw of 0 faces +z (north), 90 faces +x (east). Land tops
// are at y 0, road and bridge tops at kRoadTop; the sea's surface is at kWaterSurface over a
// seabed at kSeabedTop that spans the whole map.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace brontavel::world {

// A stable pseudo-random value 0..1 for a whole number: the layout's varied heights, and the
// looks that vary with it.
float Hash(std::uint32_t n);

// The scene an item belongs to: the driving base scene or one zone scene.
enum class Owner { Base, City, Industry, OffRoad, Port };
inline constexpr Owner kZoneOwners[] = {Owner::City, Owner::Industry, Owner::OffRoad, Owner::Port};
// "Driving", "City", "Industry", "OffRoad" or "Port": the scene's name.
std::string_view SceneName(Owner o);

// The engine material a collider is drawn with.
enum class Surface { Asphalt, Dirt, Grass, Concrete, Sidewalk, Curb, Sand, Seabed, Building,
                     Barrier, Ramp };
std::string_view SurfaceName(Surface s);
// Its colour as 8-bit RGB, for the material and the map picture.
struct Rgb {
    unsigned char r, g, b;
};
Rgb SurfaceColor(Surface s);

inline constexpr float kRoadTop = 0.05f;
inline constexpr float kWaterSurface = -1.5f;
inline constexpr float kSeabedTop = -12.0f;
inline constexpr float kLaneWidth = 3.5f;

// An axis-aligned rectangle on the ground.
struct Rect {
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    constexpr float width() const { return maxX - minX; }
    constexpr float depth() const { return maxZ - minZ; }
    constexpr engine::Vector2 center() const { return {(minX + maxX) / 2, (minZ + maxZ) / 2}; }
    constexpr bool Contains(float x, float z) const {
        return x >= minX && x <= maxX && z >= minZ && z <= maxZ;
    }
    constexpr bool Overlaps(const Rect& o) const {
        return minX < o.maxX && o.minX < maxX && minZ < o.maxZ && o.minZ < maxZ;
    }
    constexpr Rect Grown(float by) const { return {minX - by, minZ - by, maxX + by, maxZ + by}; }
};

// A zone of the world: its scene's area.
struct ZoneArea {
    Owner zone;
    Rect bounds;
};

// A flat slab whose top is at `top`, `thickness` deep.
struct Slab {
    std::string name;
    Owner owner;
    Rect area;
    float top;
    float thickness;
    Surface surface;
};

// A straight road along x or z: from `a` to `b` on its centre line.
struct Road {
    std::string name;
    Owner owner;
    engine::Vector2 a, b;  // (x, z)
    float width;
    int lanes;  // both directions together
    Surface surface;
    bool bridge;  // a deck over water, not a road on land
    Rect area() const;
    bool alongX() const { return a.y == b.y; }
};

// A box standing on the ground (buildings, containers, barriers, curbs).
struct Block {
    std::string name;
    Owner owner;
    Rect area;
    float bottom;
    float height;
    Surface surface;
};

// A wedge ramp: its low edge centred at `foot`, rising to `height` over `length` in the
// direction of `yaw`.
struct Ramp {
    std::string name;
    Owner owner;
    engine::Vector2 foot;
    float yaw;
    float length, width, height;
    Rect area() const;  // its footprint's bounding rectangle
};

// The uneven ground of a zone: a grid of heights over `area`, `step` metres apart.
struct Heightfield {
    std::string name;
    Owner owner;
    Rect area;
    float step;
    float Height(float x, float z) const;
};

// A trigger volume: an axis-aligned box. `group` names the parent object that holds it.
struct Volume {
    std::string name;
    Owner owner;
    std::string tag;
    std::string group;
    Rect area;
    float bottom, top;
    engine::Vector3 center() const;
    engine::Vector3 size() const;
};

// A streaming volume of a zone scene: the zone's parts visible from it.
struct StreamingVolume {
    std::string name;  // "VolumeSouth", "VolumeCentre", "VolumeNorth"
    Owner zone;
    Rect area;
    float bottom, top;
    bool north, south;  // "<Zone>North" / "<Zone>South" visible
};

// A named place: an empty object at a position and yaw; `group` names its parent.
struct Place {
    std::string name;
    Owner owner;
    std::string group;
    engine::Vector3 position;
    float yaw;
    std::string what;  // one line for the README
};

struct Layout {
    std::vector<ZoneArea> zones;
    std::vector<Slab> ground;
    std::vector<Road> roads;
    std::vector<Block> blocks;
    std::vector<Ramp> ramps;
    std::vector<Heightfield> heightfields;
    std::vector<Volume> volumes;
    std::vector<StreamingVolume> streaming;
    std::vector<Place> places;

    const Place* FindPlace(std::string_view name) const;
    const Volume* FindVolume(std::string_view name) const;
    const Road* FindRoad(std::string_view name) const;
    const ZoneArea* FindZone(Owner zone) const;
};

// The world, built once per program from the tables of world_layout.cpp.
const Layout& TheLayout();

// The box respawns of the free-roam tracker: a car that falls into a volume tagged
// "FallOffRoad" or "FallPort" is put back on the nearest edge of these boxes.
inline constexpr Rect kOffRoadRespawnBox{-1630, 310, -285, 1650};
inline constexpr float kOffRoadRespawnHeight = 10;
inline constexpr Rect kPortRespawnBox{-2335, -480, -1780, -130};
inline constexpr float kPortRespawnHeight = 5;

// The catch-all below everything solid (tagged "FallWorld"): a car that falls into it is put
// back over the nearest road, on its centre line and half its width clear of its ends, at this
// height above the road.
inline constexpr float kBelowWorldTop = -50;
inline constexpr float kBelowWorldReach = 90000;  // m from the origin, across and down
inline constexpr float kRoadRespawnHeight = 5;
engine::Vector3 RoadRespawn(engine::Vector3 from);

// The world's picture (the map image and the minimap's background): its extent, north up.
inline constexpr Rect kMapExtent{-2800, -2100, -100, 1800};
inline constexpr float kMapMetresPerPixel = 4;

// Where the player car starts: the City's main road, facing along it.
const Place& PlayerSpawn();

}  // namespace brontavel::world
