#include "scenes/world_props.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "driving/dashboard.h"
#include "driving/world_scripts.h"
#include "engine/graphics.h"
#include "engine/material.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/rigid_body.h"
#include "scenes/world_scene.h"

namespace brontavel {

namespace {

using engine::GameObject;
using engine::Vector3;
using world::Owner;
using world::Rect;

struct PropKind {
    const char* name;
    Vector3 size;
    float mass;
};
constexpr PropKind kStreetLight{"StreetLight", {0.3f, 5, 0.3f}, 150};
constexpr PropKind kBin{"Bin", {0.6f, 1, 0.6f}, 30};
constexpr PropKind kBarrel{"Barrel", {0.6f, 0.9f, 0.6f}, 40};
constexpr PropKind kCone{"Cone", {0.4f, 0.7f, 0.4f}, 5};
constexpr PropKind kHayBale{"HayBale", {1.2f, 1, 1.2f}, 100};

// A prop that the car knocks away: a standing trigger that turns into a body when hit, or (a
// prop that does not move by itself) a body asleep from the start.
GameObject& Prop(GameObject& parent, const PropKind& kind, int n, Vector3 at, bool standing) {
    auto& o = parent.CreateChild(std::string(kind.name) + std::to_string(n));
    o.SetLayer(kPropLayer);
    o.transform().SetLocalPosition(at);
    auto& box = o.AddComponent<engine::BoxCollider>(Vector3{0, kind.size.y / 2, 0}, kind.size);
    if (standing) {
        box.SetTrigger(true);
        o.AddComponent<StandingProp>().mass = kind.mass;
    } else {
        auto& body = o.AddComponent<engine::RigidBody>();
        body.mass = kind.mass;
        body.Sleep();
    }
    auto& r = o.AddComponent<engine::MeshRenderer>();
    r.shape = engine::MeshRenderer::Shape::Cylinder;
    return o;
}

void StreetLight(GameObject& parent, int n, Vector3 at) {
    auto& o = Prop(parent, kStreetLight, n, at, true);
    auto& lens = o.CreateChild("LensProjector");
    lens.transform().SetLocalPosition({0, kStreetLight.size.y, 0});
    lens.AddComponent<engine::LensFlare>().color = {1, 0.9f, 0.7f, 1};
    o.AddComponent<WipeOutStreetLight>().LensProjector = &lens;
}

// Props every `spacing` metres along both edges of a road, `off` metres out from its edge.
void AlongRoad(GameObject& parent, const world::Road& road, const PropKind& kind, float spacing,
               float off, bool noMove, int& n) {
    const float half = road.width / 2 + off;
    const float length = road.alongX() ? std::abs(road.b.x - road.a.x) : std::abs(road.b.y - road.a.y);
    for (float t = spacing / 2; t < length; t += spacing)
        for (float side : {-half, half}) {
            const float s = t / length;
            const float x = road.a.x + (road.b.x - road.a.x) * s + (road.alongX() ? 0 : side);
            const float z = road.a.y + (road.b.y - road.a.y) * s + (road.alongX() ? side : 0);
            auto& o = Prop(parent, kind, ++n, {x, 0, z}, !noMove);
            if (noMove)
                o.AddComponent<WipeOutObjNoMove>();
            else
                o.AddComponent<WipeOutObj>();
        }
}

// A light on the roof that blinks.
void WarningLight(GameObject& parent, const world::Block& b) {
    auto& o = parent.CreateChild("WarningLight" + b.name);
    const auto c = b.area.center();
    o.transform().SetLocalPosition({c.x, b.bottom + b.height + 0.5f, c.y});
    o.AddComponent<engine::LensFlare>().color = engine::Color::Red();
    o.AddComponent<LensOnOff>();
}

// The City's props in a grid of cells over its blocks, each shown only while the car is in or
// near it.
constexpr Rect kCityBlocks{-1460, -720, -440, 0};
constexpr int kCellsX = 6, kCellsZ = 4;
constexpr float kCellView = 40;  // metres around a cell from which its props show

// The cells of the City's props, each hidden until its view volume shows it.
struct CityCells {
    static constexpr float kWidth = kCityBlocks.width() / kCellsX;
    static constexpr float kDepth = kCityBlocks.depth() / kCellsZ;
    GameObject* cells[kCellsX][kCellsZ]{};

    GameObject& At(float x, float z) const {
        const int i = std::clamp(static_cast<int>((x - kCityBlocks.minX) / kWidth), 0, kCellsX - 1);
        const int j = std::clamp(static_cast<int>((z - kCityBlocks.minZ) / kDepth), 0, kCellsZ - 1);
        return *cells[i][j];
    }
};

// The cells under `props` and, as roots of the scene, the volumes that show them.
CityCells MakeCityCells(engine::Scene& scene, GameObject& props) {
    const Rect city = kCityBlocks;
    const float cw = CityCells::kWidth, cd = CityCells::kDepth;
    CityCells grid;
    for (int i = 0; i < kCellsX; ++i)
        for (int j = 0; j < kCellsZ; ++j) {
            const std::string id = std::to_string(i * kCellsZ + j + 1);
            auto& cell = props.CreateChild("CityPropsCell" + id);
            cell.SetActive(false);
            grid.cells[i][j] = &cell;
            const Rect r = Rect{city.minX + cw * static_cast<float>(i),
                                city.minZ + cd * static_cast<float>(j),
                                city.minX + cw * static_cast<float>(i + 1),
                                city.minZ + cd * static_cast<float>(j + 1)}
                               .Grown(kCellView);
            auto& view = scene.Create("CityPropsView" + id);
            view.SetLayer(kVolumeLayer);
            view.transform().SetLocalPosition({r.center().x, 15, r.center().y});
            view.AddComponent<engine::BoxCollider>(Vector3{}, Vector3{r.width(), 40, r.depth()})
                .SetTrigger(true);
            view.AddComponent<OptimizationCity>().Zona = &cell;
        }
    return grid;
}

// The street lights and bins of the sidewalks and the roof lights of the tall buildings, each
// in its cell.
void CityStreetProps(const CityCells& grid) {
    int lightsN = 0, bins = 0;
    for (const world::Block& b : world::TheLayout().blocks) {
        if (b.owner != Owner::City) continue;
        if (b.name.starts_with("Sidewalk")) {
            // A light on the north and the south edge, a bin on the west one: clear of the
            // corners where cars turn.
            const Rect r = b.area.Grown(-1);
            const float top = b.bottom + b.height;
            GameObject& cell = grid.At(r.center().x, r.center().y);
            for (float z : {r.minZ, r.maxZ})
                StreetLight(cell, ++lightsN, {r.center().x, top, z});
            Prop(cell, kBin, ++bins, {r.minX, top, r.center().y}, false)
                .AddComponent<WipeOutObjNoMove>();
        } else if (b.name.starts_with("Building") && b.height > 60) {
            WarningLight(grid.At(b.area.center().x, b.area.center().y), b);
        }
    }
}

// Curbs and sidewalks vary their texture per object.
void CurbsAndSidewalks(GameObject& root) {
    if (engine::Transform* blocks = root.transform().Find("Blocks"))
        for (GameObject* o : blocks->gameObject().children()) {
            if (o->name().starts_with("Curb")) {
                auto& curb = o->AddComponent<CurbColor>();
                curb.materialIndex = 0;
                // The curbs by the crossings of the main road are painted.
                if (o->name().ends_with("_1") || o->name().ends_with("_2"))
                    curb.curbColor = CurbColor::Color::Yellow;
            } else if (o->name().starts_with("Sidewalk")) {
                o->AddComponent<SidewalkUV>().includeScale = true;
            }
        }
}

void CityProps(engine::Scene& scene, GameObject& root, GameObject& props) {
    CityStreetProps(MakeCityCells(scene, props));
    CurbsAndSidewalks(root);
}

// The Port's containers share one material; each shows one of four liveries of its texture.
void Containers(GameObject& root) {
    engine::Transform* blocks = root.transform().Find("Blocks");
    if (!blocks) return;
    int n = 0;
    for (GameObject* o : blocks->gameObject().children()) {
        if (!o->name().starts_with("Containers")) continue;
        auto& uv = o->AddComponent<InstancedUVOffset>();
        uv.tiling = {0.25f, 1};
        uv.offset = {0.25f * static_cast<float>(n++ % 4), 0};
    }
}

// A ford where a stream from the hills crosses the east-west track: its water volume is on only
// while the car is near.
void Ford(engine::Scene& scene, GameObject& root) {
    constexpr float x = -1390, z = 1000;
    auto& water = root.CreateChild("WaterFall");
    water.SetLayer(kVolumeLayer);
    water.SetTag("Water");
    water.transform().SetLocalPosition({x, 0.5f, z});
    auto& box = water.AddComponent<engine::BoxCollider>(Vector3{}, Vector3{20, 2, 14});
    box.SetTrigger(true);
    box.SetEnabled(false);
    auto& near = scene.Create("WaterFallView");
    near.SetLayer(kVolumeLayer);
    near.transform().SetLocalPosition({x, 10, z});
    near.AddComponent<engine::BoxCollider>(Vector3{}, Vector3{200, 30, 200}).SetTrigger(true);
    near.AddComponent<OptimizationWaterFall>().Water = &box;
}

}  // namespace

namespace {

// The props and roof lights of a zone but the City.
void ZoneProps(engine::Scene& scene, Owner zone, GameObject& root, GameObject& props,
               GameObject& lights) {
    const world::Layout& w = world::TheLayout();
    int n = 0;
    switch (zone) {
        case Owner::Industry:
            for (const world::Block& b : w.blocks)
                if (b.owner == Owner::Industry && b.height > 20) WarningLight(lights, b);
            for (const char* road : {"IndustryRoadZ1147", "IndustryRoadZ1414"})
                if (const world::Road* r = w.FindRoad(road)) AlongRoad(props, *r, kBarrel, 60, 2, false, n);
            break;
        case Owner::Port:
            Containers(root);
            for (const char* road : {"PortMain", "PortSouth"})
                if (const world::Road* r = w.FindRoad(road)) AlongRoad(props, *r, kCone, 30, 1, false, n);
            break;
        case Owner::OffRoad:
            if (const world::Road* r = w.FindRoad("OffRoadTrackNS")) AlongRoad(props, *r, kHayBale, 90, 3, true, n);
            Ford(scene, root);
            break;
        default:
            break;
    }
}

// The volume over the zone that shows its props and lights while the car is inside.
void ZoneSwitch(engine::Scene& scene, Owner zone, const world::ZoneArea& area, GameObject& props,
                GameObject& lights) {
    auto& volume = scene.Create(std::string(world::SceneName(zone)) + "Optimization");
    volume.SetLayer(kVolumeLayer);
    const auto c = area.bounds.center();
    volume.transform().SetLocalPosition({c.x, 15, c.y});
    volume.AddComponent<engine::BoxCollider>(Vector3{}, Vector3{area.bounds.width(), 40, area.bounds.depth()})
        .SetTrigger(true);
    auto& zoneSwitch = volume.AddComponent<OptimizationZone>();
    zoneSwitch.Decoration = &props;
    // The Industry's roof lights blink only while the car is in the Industry.
    if (zone == Owner::Industry)
        volume.AddComponent<OptimizationView>().Zona = &lights;
    else
        zoneSwitch.ObjetosVivos = &lights;
}

}  // namespace

void BuildWorldProps(engine::Scene& scene, Owner zone, GameObject& root) {
    auto& physics = scene.rt().Get<engine::Physics>();
    for (int other : {kWorldLayer, kVolumeLayer, kTrafficLayer, kPropLayer})
        physics.IgnoreLayerCollision(kPropLayer, other);
    const world::ZoneArea* area = world::TheLayout().FindZone(zone);
    if (!area) return;
    const std::string name(world::SceneName(zone));

    // Shown while the player car is in the zone (the City's cell by cell, lights included).
    auto& props = root.CreateChild(name + "Props");
    if (zone == Owner::City) {
        CityProps(scene, root, props);
        return;
    }
    auto& lights = root.CreateChild(name + "Lights");
    ZoneProps(scene, zone, root, props, lights);
    props.SetActive(false);
    lights.SetActive(false);
    ZoneSwitch(scene, zone, *area, props, lights);
}

}  // namespace brontavel
