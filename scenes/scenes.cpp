#include "scenes/scenes.h"

#include "driving/driving_stubs.h"
#include "engine/vehicle.h"
#include "scenes/build_helpers.h"
#include "scenes/garage_car.h"
#include "scenes/physics_car.h"
#include "scenes/proving_ground.h"
#include "scenes/settings_ui.h"
#include "scenes/zone_scenes.h"
#include "shell/change_scene.h"
#include "shell/interstitial.h"
#include "shell/localization.h"
#include "shell/manager_coins.h"
#include "shell/notification.h"
#include "shell/scene_ids.h"
#include "shell/settings_pause.h"
#include "shell/sounds_effects.h"

namespace brontavel {

void InstallScenes(engine::Runtime& rt) {
    RegisterDrivingCarTemplates(rt);
    rt.SetBuildList({
        {"Menu", BuildMenuScene},
        {"Driving", BuildDrivingScene},
        {"City", [](engine::Scene& s) { BuildZoneScene(s, "City"); }},
        {"Industry", [](engine::Scene& s) { BuildZoneScene(s, "Industry"); }},
        {"OffRoad", [](engine::Scene& s) { BuildZoneScene(s, "OffRoad"); }},
        {"Port", [](engine::Scene& s) { BuildZoneScene(s, "Port"); }},
    });
    RegisterStreamedScenes(rt);
    RegisterPhysicsCarTemplates(rt);
    rt.RegisterScene("ProvingGround", BuildProvingGround);
}

void BuildDrivingScene(engine::Scene& scene) {
    build::ServiceHolders(scene, /*withFirebase=*/false);
    build::Localization(scene);
    auto& camera = build::MainCamera(scene);
    build::InGameAds(scene, camera);
    build::SoundBank(scene);
    scene.Create("Notification").AddComponent<Notification>();
    auto& ghost = scene.Create("GhostPlayer").AddComponent<GhostPlayer>();

    auto& hud = build::Canvas(scene, "CanvasHUD");
    build::UiText(hud, "TextSpeed", "0");
    auto& adBreak = build::UiObject(hud, "PanelPausapublicitaria");
    auto& adBreakText = build::UiText(adBreak, "TimerPausaPublicitaria", "");
    adBreak.SetActive(false);
    for (const char* name : {"Gas", "Handbrake", "Brake", "Right", "Left", "RearView"}) {
        auto& button = build::UiObject(hud, name);
        button.AddComponent<engine::Image>();
        button.AddComponent<engine::TouchButton>();
    }
    auto& backGarage = build::UiButton(hud, "backGarage");
    Pause& pause = BuildDrivingShell(scene, hud, camera);
    // The way back may be taken while paused: time and volume come back first.
    backGarage.onClick.AddListener([p = engine::Ref<Pause>(&pause)] {
        if (auto* target = p.get()) target->Continue();
    });
    auto& races = scene.Create("CreateRaces").AddComponent<CreateRaces>();
    races.distanceS = &ghost;
    backGarage.onClick.AddListener([&races] { races.LoadScene(0); });

    auto& manager = scene.Create("THE MANAGER").AddComponent<DisableUI>();
    manager.PanelPausapublicitaria = &adBreak;
    manager.TimerPausaPublicitaria = &adBreakText;
    auto child = [&hud](const char* name) -> engine::GameObject* {
        engine::Transform* t = hud.transform().Find(name);
        return t ? &t->gameObject() : nullptr;
    };
    manager.NormalPause = child("NormalPause");
    manager.RacePause = child("RacePause");
    manager.PanelPause = child("PanelPausa");
    manager.PanelSettings = child("PanelSettings");
    scene.Create("InterstitialStartChallenge").AddComponent<InterstitialStartChallenge>();
    scene.Create("AddIntersticialBackGarage").AddComponent<AddIntersticialBackGarage>().backGarage =
        &backGarage;
}

}  // namespace brontavel
