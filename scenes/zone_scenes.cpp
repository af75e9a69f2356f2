// The four zone scenes opened beside the driving scene: each zone's own geometry, its
// streaming volumes, and the scenes those volumes stream in and out by name.
#include "scenes/zone_scenes.h"

#include "engine/physics.h"
#include "scenes/scenes.h"
#include "scenes/world_props.h"
#include "scenes/world_scene.h"
#include "shell/scene_streaming.h"

namespace brontavel {

namespace {

constexpr world::Owner kZones[] = {world::Owner::City, world::Owner::Industry,
                                   world::Owner::OffRoad, world::Owner::Port};

// A name that matches no zone falls back to City rather than failing, so callers must pass a name
// exactly as SceneName gives it.
world::Owner ZoneNamed(std::string_view name) {
    for (world::Owner z : kZones)
        if (world::SceneName(z) == name) return z;
    return world::Owner::City;
}

// A streamed part: a block of three props in the zone's north or south half.
void BuildStreamedScene(engine::Scene& scene) {
    const std::string& name = scene.name();
    const bool north = name.ends_with("North");
    // Both suffixes have five letters, so "CityNorth" and "CitySouth" each leave "City". The zone
    // found must have an entry in the layout, since its bounds are read without a check.
    const world::Owner zone = ZoneNamed(name.substr(0, name.size() - 5));
    const world::Rect b = world::TheLayout().FindZone(zone)->bounds;
    const auto c = b.center();
    auto& block = scene.Create(name + "Block");
    // The block sits midway between the zone's centre and its north or south edge: with z from
    // -400 to 400, that is 200 or -200.
    block.transform().SetLocalPosition({c.x, 0, north ? (c.y + b.maxZ) / 2 : (c.y + b.minZ) / 2});
    for (int i = 1; i <= 3; ++i)
        block.CreateChild("Building" + std::to_string(i))
            .transform()
            .SetLocalPosition({static_cast<float>(i) * 30.0f - 60.0f, 0, 0});
}

}  // namespace

std::vector<std::string> StreamedSceneNames() {
    std::vector<std::string> out;
    for (world::Owner zone : kZones) {
        out.push_back(std::string(world::SceneName(zone)) + "North");
        out.push_back(std::string(world::SceneName(zone)) + "South");
    }
    return out;
}

// One builder serves all the names; it works out zone and half from the name of the scene it is
// given.
void RegisterStreamedScenes(engine::Runtime& rt) {
    for (const auto& name : StreamedSceneNames())
        rt.RegisterScene(name, BuildStreamedScene);
}

void BuildZoneScene(engine::Scene& scene, const char* zoneName) {
    scene.Create(zoneName);
    const world::Owner zone = ZoneNamed(zoneName);
    // BuildWorld runs first because the props hang under the root it returns; it also sets the
    // layer rules that the streaming volumes below rely on.
    BuildWorldProps(scene, zone, BuildWorld(scene, zone));
    auto& volumes = scene.Create("StreamingVolumes");
    const std::string name = zoneName;
    for (const world::StreamingVolume& v : world::TheLayout().streaming) {
        if (v.zone != zone) continue;
        auto& o = volumes.CreateChild(v.name);
        o.SetLayer(kVolumeLayer);
        const auto c = v.area.center();
        // The box is centred between its vertical limits: bottom -10 and top 50 give y 20 and
        // height 60.
        o.transform().SetLocalPosition({c.x, (v.bottom + v.top) / 2, c.y});
        auto& box = o.AddComponent<engine::BoxCollider>(
            engine::Vector3{}, engine::Vector3{v.area.width(), v.top - v.bottom, v.area.depth()});
        box.SetTrigger(true);
        auto& trigger = o.AddComponent<AdditiveSceneTrigger>();
        // These names must match those from StreamedSceneNames, or the trigger would ask for an
        // unregistered scene. A volume with both flags lists both halves, as where the two
        // overlap.
        if (v.north) trigger.visibleScenes.push_back(name + "North");
        if (v.south) trigger.visibleScenes.push_back(name + "South");
    }
}

}  // namespace brontavel
