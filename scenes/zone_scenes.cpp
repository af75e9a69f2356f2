// The four zone scenes opened beside the driving scene, their streaming volumes and the
// scenes those volumes stream in and out by name.
#include "scenes/zone_scenes.h"

#include "engine/physics.h"
#include "scenes/scenes.h"
#include "shell/scene_streaming.h"

namespace brontavel {

namespace {

constexpr const char* kZones[] = {"City", "Industry", "OffRoad", "Port"};

// Volumes across the zone, south to north: from each the scenes on that side are visible;
// the middle one sees both.
struct Volume {
    const char* name;
    float z;
    bool north, south;
};
constexpr Volume kVolumes[] = {
    {"VolumeSouth", -200, false, true},
    {"VolumeCentre", 0, true, true},
    {"VolumeNorth", 200, true, false},
};

void BuildStreamedScene(engine::Scene& scene) {
    auto& block = scene.Create(scene.name() + "Block");
    for (int i = 1; i <= 3; ++i)
        block.CreateChild("Building" + std::to_string(i)).transform().localPosition = {
            static_cast<float>(i) * 30.0f - 60.0f, 0, 0};
}

}  // namespace

std::vector<std::string> StreamedSceneNames() {
    std::vector<std::string> out;
    for (const char* zone : kZones) {
        out.push_back(std::string(zone) + "North");
        out.push_back(std::string(zone) + "South");
    }
    return out;
}

void RegisterStreamedScenes(engine::Runtime& rt) {
    for (const auto& name : StreamedSceneNames())
        rt.RegisterScene(name, BuildStreamedScene);
}

void BuildZoneScene(engine::Scene& scene, const char* zoneName) {
    scene.Create(zoneName);
    auto& volumes = scene.Create("StreamingVolumes");
    const std::string zone = zoneName;
    for (const Volume& v : kVolumes) {
        auto& o = volumes.CreateChild(v.name);
        o.transform().localPosition = {0, 0, v.z};
        auto& box =
            o.AddComponent<engine::BoxCollider>(engine::Vector3{}, engine::Vector3{400, 60, 120});
        box.isTrigger = true;
        auto& trigger = o.AddComponent<AdditiveSceneTrigger>();
        if (v.north) trigger.visibleScenes.push_back(zone + "North");
        if (v.south) trigger.visibleScenes.push_back(zone + "South");
    }
}

}  // namespace brontavel
