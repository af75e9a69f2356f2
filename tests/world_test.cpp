// The driving world: every named place on drivable ground, the volumes where their scripts
// expect them, the zones joined by roads, and a resting world that makes no contact pairs.
#include <algorithm>
#include <set>

#include "driving/world_layout.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "scenes/world_scene.h"
#include "shell/scene_ids.h"
#include "tests/harness.h"

namespace {

using brontavel::testing::Game;
using namespace brontavel::world;
using engine::Vector3;

constexpr std::uint32_t kWorldMask = 1u << brontavel::kWorldLayer;

// The driving scene with one zone (or none) open, without a car.
struct World {
    Game g;
    explicit World(int zoneScene = -1) {
        g.store().SetInt("Privacy", 1);
        g.store().SetInt("CarSelected", -1);
        g.rt().LoadScene(brontavel::kSceneDriving);
        if (zoneScene >= 0) g.rt().LoadScene(zoneScene, engine::LoadMode::Additive);
        g.Frames(3);
    }
    engine::Physics& physics() { return g.rt().Get<engine::Physics>(); }
    // The first world collider straight below (x, from, z), or null.
    bool Down(float x, float from, float z, engine::RaycastHit& hit) {
        return physics().Raycast({x, from, z}, {0, -1, 0}, from + 40, &hit, kWorldMask);
    }
    static std::string SurfaceOf(const engine::RaycastHit& hit) {
        auto* r = hit.collider->GetComponent<engine::MeshRenderer>();
        return r && r->material() ? r->material()->name() : "";
    }
};

bool Drivable(const std::string& surface) {
    static const std::set<std::string> kDrivable = {"Asphalt", "Dirt", "Grass", "Concrete", "Sand"};
    return kDrivable.count(surface) != 0;
}

const int kZoneScenes[] = {-1, brontavel::kSceneCity, brontavel::kSceneIndustry,
                           brontavel::kSceneOffRoad, brontavel::kScenePort};

TEST(World, EveryNamedPlaceLiesOnDrivableGroundWhicheverZoneIsOpen) {
    const Layout& w = TheLayout();
    ASSERT_GE(w.places.size(), 90u);
    for (int zone : kZoneScenes) {
        World world(zone);
        for (const Place& p : w.places) {
            engine::RaycastHit hit;
            ASSERT_TRUE(world.Down(p.position.x, p.position.y + 30, p.position.z, hit))
                << p.name << " zone " << zone;
            EXPECT_TRUE(Drivable(World::SurfaceOf(hit)))
                << p.name << " is on " << hit.collider->name() << " (" << World::SurfaceOf(hit)
                << ") zone " << zone;
            // At ground level (a respawn point a few metres above it), not on a roof or a ramp.
            EXPECT_LE(hit.point.y, std::max(p.position.y, 0.5f)) << p.name << " zone " << zone;
            EXPECT_GE(hit.point.y, p.position.y - 6) << p.name << " zone " << zone;
        }
    }
}

TEST(World, FallVolumesLieOpenToTheSkyAndTheirRespawnsOnGround) {
    const Layout& w = TheLayout();
    World world(brontavel::kSceneOffRoad);
    std::set<std::string> tags;
    for (const Volume& v : w.volumes) {
        if (v.group != "FallVolumes" || v.tag == "RestrictedCity") continue;
        tags.insert(v.tag);
        if (v.tag == "FallWorld") continue;  // below everything: looked at below
        // A car can fall into it: nothing solid above it.
        const Rect in = v.area.Grown(-1);
        for (float x : {in.minX, in.center().x, in.maxX})
            for (float z : {in.minZ, in.center().y, in.maxZ}) {
                engine::RaycastHit hit;
                if (world.Down(x, 60, z, hit)) {
                    EXPECT_LT(hit.point.y, v.bottom) << v.name << " at " << x << "," << z;
                }
            }
    }
    EXPECT_EQ(tags, (std::set<std::string>{"BridgeCity", "BridgePort", "FallIndustry",
                                           "FallOffRoad", "FallPort", "FallWorld"}));
    // The catch-all lies below all that is solid, far past the map on every side.
    const Volume& below = *w.FindVolume("FallBelowWorld");
    EXPECT_TRUE(below.area.Grown(-10000).Contains(kMapExtent.minX, kMapExtent.minZ));
    EXPECT_TRUE(below.area.Grown(-10000).Contains(kMapExtent.maxX, kMapExtent.maxZ));
    int found = 0;
    for (float x = kMapExtent.minX + 50; x < kMapExtent.maxX; x += 200)
        for (float z = kMapExtent.minZ + 50; z < kMapExtent.maxZ; z += 200) {
            engine::RaycastHit hit;
            ASSERT_TRUE(world.physics().GroundBelow({x, 60, z}, &hit, kWorldMask)) << x << "," << z;
            EXPECT_GT(hit.point.y, below.top) << x << "," << z;
            ++found;
        }
    EXPECT_GT(found, 250);
    // The box respawns: every fall volume lies outside its box, and the box's edges, where a
    // respawn lands, are above ground.
    const struct {
        const char* tag;
        Rect box;
        float height;
    } boxes[] = {{"FallOffRoad", kOffRoadRespawnBox, kOffRoadRespawnHeight},
                 {"FallPort", kPortRespawnBox, kPortRespawnHeight}};
    for (const auto& b : boxes) {
        for (const Volume& v : w.volumes)
            if (v.tag == b.tag) {
                EXPECT_FALSE(v.area.Overlaps(b.box)) << v.name;
            }
        for (float t = 0; t <= 1.0f; t += 0.125f) {
            const float x = b.box.minX + t * b.box.width(), z = b.box.minZ + t * b.box.depth();
            for (Vector3 p : {Vector3{x, b.height, b.box.minZ}, Vector3{x, b.height, b.box.maxZ},
                              Vector3{b.box.minX, b.height, z}, Vector3{b.box.maxX, b.height, z}}) {
                engine::RaycastHit hit;
                ASSERT_TRUE(world.Down(p.x, p.y, p.z, hit)) << b.tag << " " << p.x << "," << p.z;
                EXPECT_TRUE(Drivable(World::SurfaceOf(hit))) << b.tag << " " << p.x << "," << p.z;
                EXPECT_GT(p.y, hit.point.y) << b.tag << " " << p.x << "," << p.z;
            }
        }
    }
}

TEST(World, RespawnPointsLieOutsideTheVolumesThatSendCarsThere) {
    const Layout& w = TheLayout();
    auto inside = [](const Volume& v, Vector3 p) {
        return v.area.Contains(p.x, p.z) && p.y >= v.bottom && p.y <= v.top;
    };
    for (const Place& p : w.places)
        for (const Volume& v : w.volumes)
            if (v.group == "FallVolumes") {
                EXPECT_FALSE(inside(v, p.position)) << p.name << " " << v.name;
            }
    // The restricted compound is a City block off the roads, nearest point B from (-900, -300).
    const Volume& restricted = *w.FindVolume("RestrictedCity");
    for (const Road& r : w.roads) EXPECT_FALSE(restricted.area.Overlaps(r.area())) << r.name;
    EXPECT_TRUE(w.FindZone(Owner::City)->bounds.Contains(restricted.area.minX, restricted.area.minZ));
}

TEST(World, TheZonesJoinByRoadsAndGuidanceAndStreamingVolumesSitOnThem) {
    const Layout& w = TheLayout();
    // Roads that overlap or meet are joined; all of them form one network.
    std::vector<int> part(w.roads.size());
    for (size_t i = 0; i < part.size(); ++i) part[i] = static_cast<int>(i);
    auto root = [&](int i) {
        while (part[static_cast<size_t>(i)] != i) i = part[static_cast<size_t>(i)];
        return i;
    };
    for (size_t i = 0; i < w.roads.size(); ++i)
        for (size_t j = i + 1; j < w.roads.size(); ++j)
            if (w.roads[i].area().Grown(0.01f).Overlaps(w.roads[j].area()))
                part[static_cast<size_t>(root(static_cast<int>(i)))] = root(static_cast<int>(j));
    for (size_t i = 0; i < w.roads.size(); ++i)
        EXPECT_EQ(root(static_cast<int>(i)), root(0)) << w.roads[i].name << " is cut off";
    // Every zone is crossed by roads of the base scene.
    for (Owner zone : kZoneOwners) {
        const Rect b = w.FindZone(zone)->bounds;
        EXPECT_TRUE(std::any_of(w.roads.begin(), w.roads.end(), [&](const Road& r) {
            return r.owner == Owner::Base && r.area().Overlaps(b);
        })) << SceneName(zone);
    }
    // Guidance and entry volumes stand across one road at road level.
    const std::set<std::string> guidance = {"ZonasCity", "PortZone", "IndustryZone", "OffRoadZone",
                                            "ZoneEntries"};
    int counted = 0;
    for (const Volume& v : w.volumes) {
        if (!guidance.count(v.group)) continue;
        ++counted;
        EXPECT_TRUE(std::any_of(w.roads.begin(), w.roads.end(), [&](const Road& r) {
            const Rect a = r.area();
            return v.area.minX >= a.minX && v.area.maxX <= a.maxX && v.area.minZ >= a.minZ &&
                   v.area.maxZ <= a.maxZ;
        })) << v.name;
        EXPECT_NEAR(v.bottom, kRoadTop, 0.1f) << v.name;
    }
    EXPECT_EQ(counted, 14);
    // Each zone's three streaming volumes cross its roads.
    for (const StreamingVolume& s : w.streaming) {
        EXPECT_TRUE(std::any_of(w.roads.begin(), w.roads.end(),
                                [&](const Road& r) { return r.area().Overlaps(s.area); }))
            << SceneName(s.zone) << " " << s.name;
        EXPECT_NEAR(s.bottom, kRoadTop, 0.1f);
    }
    EXPECT_EQ(w.streaming.size(), 12u);
}

TEST(World, ThePlayerStartsOnTheCityMainRoadWithAClearRoadAhead) {
    const Place& spawn = PlayerSpawn();
    const Road& main = *TheLayout().FindRoad("CityMain");
    EXPECT_TRUE(main.area().Contains(spawn.position.x, spawn.position.z));
    EXPECT_TRUE(main.alongX());
    EXPECT_FLOAT_EQ(spawn.yaw, 90);  // east, along the road
    EXPECT_LT(main.a.x, spawn.position.x);
    World world(brontavel::kSceneCity);
    const Vector3 ahead = engine::Quaternion::Euler(0, spawn.yaw, 0) * Vector3{0, 0, 1};
    EXPECT_NEAR(ahead.x, 1, 1e-4f);
    for (float height : {0.3f, 1.0f, 2.0f})
        for (float side : {-1.5f, 0.0f, 1.5f}) {
            const Vector3 from{spawn.position.x, height, spawn.position.z + side};
            EXPECT_FALSE(world.physics().Raycast(from, ahead, 200, nullptr)) << height << " " << side;
        }
}

TEST(World, TheRestingWorldMakesNoContactPairsAndEachZoneHoldsItsOwnGround) {
    size_t baseColliders = 0;
    for (int zone : kZoneScenes) {
        World world(zone);
        world.g.Frames(4);
        EXPECT_EQ(world.physics().pairCount(), 0u) << zone;
        if (zone < 0) {
            baseColliders = world.physics().colliderCount();
        } else {
            EXPECT_GT(world.physics().colliderCount(), baseColliders) << zone;
            EXPECT_LT(world.physics().colliderCount(), baseColliders + 600) << zone;
        }
    }
    // A zone that is not open leaves its own ground out: no City building, no OffRoad terrain.
    World base;
    EXPECT_EQ(base.g.rt().Find("CityWorld"), nullptr);
    EXPECT_EQ(base.g.rt().Find("OffRoadTerrain"), nullptr);
    World offRoad(brontavel::kSceneOffRoad);
    EXPECT_NE(offRoad.g.rt().Find("OffRoadTerrain"), nullptr);
    // The terrain rises off the tracks: its highest point on a 50 m grid is hit from above.
    const Heightfield& field = TheLayout().heightfields.at(0);
    Vector3 top{};
    for (float x = field.area.minX; x <= field.area.maxX; x += 50)
        for (float z = field.area.minZ; z <= field.area.maxZ; z += 50)
            if (float h = field.Height(x, z); h > top.y) top = {x, h, z};
    EXPECT_GT(top.y, 5);
    engine::RaycastHit hit;
    ASSERT_TRUE(offRoad.Down(top.x, 60, top.z, hit));
    EXPECT_NEAR(hit.point.y, top.y, 1.5f);
    EXPECT_EQ(hit.collider->name(), "OffRoadTerrain");
}

}  // namespace
