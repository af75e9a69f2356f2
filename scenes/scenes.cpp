#include "scenes/scenes.h"

#include "scenes/build_helpers.h"
#include "shell/change_scene.h"
#include "shell/manager_coins.h"
#include "shell/scene_ids.h"
#include "shell/sounds_effects.h"

namespace brontavel {

void InstallScenes(engine::Runtime& rt) {
    rt.SetBuildList({
        {"Menu", BuildMenuScene},
        {"Driving", BuildDrivingScene},
        {"City", [](engine::Scene& s) { BuildZoneScene(s, "City"); }},
        {"Industry", [](engine::Scene& s) { BuildZoneScene(s, "Industry"); }},
        {"OffRoad", [](engine::Scene& s) { BuildZoneScene(s, "OffRoad"); }},
        {"Port", [](engine::Scene& s) { BuildZoneScene(s, "Port"); }},
    });
}

void BuildMenuScene(engine::Scene& scene) {
    // Persistent holders first: the menu is the first scene of every run.
    build::ServiceHolders(scene, /*withFirebase=*/true);
    build::MainCamera(scene);
    build::SoundBank(scene);
    scene.Create("Sounds").AddComponent<Sounds>();

    auto& canvas = build::Canvas(scene, "Canvas");
    auto& coinsText = build::UiText(canvas, "TextCoins", "");
    auto& loading = build::UiObject(canvas, "LoadingScreen");
    build::UiText(loading, "TextLoading", "Loading...");
    loading.SetActive(false);

    auto& loader = scene.Create("ChangeScene").AddComponent<ChangeScene>();
    loader.LoadingScreen = &loading;
    auto& coins = scene.Create("ManagerCoins").AddComponent<ManagerCoins>();
    coins.TextCoins = &coinsText;
}

void BuildDrivingScene(engine::Scene& scene) {
    build::ServiceHolders(scene, /*withFirebase=*/false);
    build::MainCamera(scene);
    build::SoundBank(scene);
    auto& canvas = build::Canvas(scene, "CanvasHUD");
    build::UiText(canvas, "TextSpeed", "0");
}

void BuildZoneScene(engine::Scene& scene, const char* zoneName) {
    scene.Create(zoneName);
}

}  // namespace brontavel
