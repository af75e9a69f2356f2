#include "scenes/world_props.h"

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

GameObject& Prop(GameObject& parent, const PropKind& kind, int n, Vector3 at) {
    auto& o = parent.CreateChild(std::string(kind.name) + std::to_string(n));
    o.SetLayer(kPropLayer);
    o.transform().localPosition = at;
    o.AddComponent<engine::BoxCollider>(Vector3{0, kind.size.y / 2, 0}, kind.size);
    auto& body = o.AddComponent<engine::RigidBody>();
    body.mass = kind.mass;
    // Resting from the start: nothing to simulate until a car hits it.
    body.Sleep();
    auto& r = o.AddComponent<engine::MeshRenderer>();
    r.shape = engine::MeshRenderer::Shape::Cylinder;
    return o;
}

void StreetLight(GameObject& parent, int n, Vector3 at) {
    auto& o = Prop(parent, kStreetLight, n, at);
    auto& lens = o.CreateChild("LensProjector");
    lens.transform().localPosition = {0, kStreetLight.size.y, 0};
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
            auto& o = Prop(parent, kind, ++n, {x, 0, z});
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
    o.transform().localPosition = {c.x, b.bottom + b.height + 0.5f, c.y};
    o.AddComponent<engine::LensFlare>().color = engine::Color::Red();
    o.AddComponent<LensOnOff>();
}

void CityProps(GameObject& root, GameObject& props, GameObject& lights) {
    const world::Layout& w = world::TheLayout();
    int lightsN = 0, bins = 0;
    for (const world::Block& b : w.blocks) {
        if (b.owner != Owner::City) continue;
        if (b.name.starts_with("Sidewalk")) {
            const Rect r = b.area.Grown(-1);
            const float top = b.bottom + b.height;
            for (float x : {r.minX, r.maxX})
                for (float z : {r.minZ, r.maxZ}) StreetLight(props, ++lightsN, {x, top, z});
            for (float z : {r.minZ, r.maxZ})
                Prop(props, kBin, ++bins, {r.center().x, top, z}).AddComponent<WipeOutObjNoMove>();
        } else if (b.name.starts_with("Building") && b.height > 60) {
            WarningLight(lights, b);
        }
    }
    // Curbs and sidewalks vary their texture per object.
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

// A ford where a stream from the hills crosses the east-west track: its water volume is on only
// while the car is near.
void Ford(engine::Scene& scene, GameObject& root) {
    constexpr float x = -1390, z = 1000;
    auto& water = root.CreateChild("WaterFall");
    water.SetLayer(kVolumeLayer);
    water.SetTag("Water");
    water.transform().localPosition = {x, 0.5f, z};
    auto& box = water.AddComponent<engine::BoxCollider>(Vector3{}, Vector3{20, 2, 14});
    box.isTrigger = true;
    box.SetEnabled(false);
    auto& near = scene.Create("WaterFallView");
    near.SetLayer(kVolumeLayer);
    near.transform().localPosition = {x, 10, z};
    near.AddComponent<engine::BoxCollider>(Vector3{}, Vector3{200, 30, 200}).isTrigger = true;
    near.AddComponent<OptimizationWaterFall>().Water = &box;
}

}  // namespace

void BuildWorldProps(engine::Scene& scene, Owner zone, GameObject& root) {
    auto& physics = scene.rt().Get<engine::Physics>();
    for (int other : {kWorldLayer, kVolumeLayer, kTrafficLayer, kPropLayer})
        physics.IgnoreLayerCollision(kPropLayer, other);
    const world::Layout& w = world::TheLayout();
    const world::ZoneArea* area = w.FindZone(zone);
    if (!area) return;
    const std::string name(world::SceneName(zone));

    // Shown while the player car is in the zone.
    auto& props = root.CreateChild(name + "Props");
    auto& lights = root.CreateChild(name + "Lights");
    int n = 0;
    switch (zone) {
        case Owner::City:
            CityProps(root, props, lights);
            break;
        case Owner::Industry:
            for (const world::Block& b : w.blocks)
                if (b.owner == Owner::Industry && b.height > 20) WarningLight(lights, b);
            for (const char* road : {"IndustryRoadZ1147", "IndustryRoadZ1414"})
                if (const world::Road* r = w.FindRoad(road)) AlongRoad(props, *r, kBarrel, 60, 2, false, n);
            break;
        case Owner::Port:
            for (const char* road : {"PortMain", "PortSouth"})
                if (const world::Road* r = w.FindRoad(road)) AlongRoad(props, *r, kCone, 30, 1, false, n);
            break;
        case Owner::OffRoad:
            if (const world::Road* r = w.FindRoad("OffRoadTrackNS")) AlongRoad(props, *r, kHayBale, 90, 3, true, n);
            Ford(scene, root);
            break;
        case Owner::Base:
            break;
    }
    props.SetActive(false);
    lights.SetActive(false);

    auto& volume = scene.Create(name + "Optimization");
    volume.SetLayer(kVolumeLayer);
    const auto c = area->bounds.center();
    volume.transform().localPosition = {c.x, 15, c.y};
    volume.AddComponent<engine::BoxCollider>(Vector3{}, Vector3{area->bounds.width(), 40, area->bounds.depth()})
        .isTrigger = true;
    auto& zoneSwitch = volume.AddComponent<OptimizationZone>();
    zoneSwitch.Decoration = &props;
    // The City's and the Industry's roof lights blink only while the car is around them.
    if (zone == Owner::City)
        volume.AddComponent<OptimizationCity>().Zona = &lights;
    else if (zone == Owner::Industry)
        volume.AddComponent<OptimizationView>().Zona = &lights;
    else
        zoneSwitch.ObjetosVivos = &lights;
}

}  // namespace brontavel
