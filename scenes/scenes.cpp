#include "scenes/scenes.h"

#include "scenes/controls.h"

#include <algorithm>

#include "cars/definitions.h"
#include "driving/bootstrap.h"
#include "driving/world_layout.h"
#include "engine/animator.h"
#include "engine/resources.h"
#include "engine/scene_restart.h"
#include "engine/vehicle.h"
#include "scenes/build_helpers.h"
#include "scenes/challenge_templates.h"
#include "scenes/controls.h"
#include "scenes/driving_extras.h"
#include "scenes/free_roam_scene.h"
#include "scenes/garage_car.h"
#include "scenes/layout_driving_hud.h"
#include "scenes/mission_scenes.h"
#include "scenes/physics_car.h"
#include "scenes/proving_ground.h"
#include "scenes/race_templates.h"
#include "scenes/settings_ui.h"
#include "scenes/shipped_lists.h"
#include "scenes/world_scene.h"
#include "scenes/zone_scenes.h"
#include "shell/change_scene.h"
#include "shell/interstitial.h"
#include "shell/localization.h"
#include "shell/manager_coins.h"
#include "shell/notification.h"
#include "shell/scene_ids.h"
#include "shell/scene_streaming.h"
#include "shell/settings_pause.h"
#include "shell/sounds_effects.h"

namespace brontavel {

namespace {

// Build scenes 2 to 5.
constexpr const char* kZoneScenes[] = {"City", "Industry", "OffRoad", "Port"};

}  // namespace

void InstallScenes(engine::Runtime& rt) {
    auto& resources = rt.Get<engine::Resources>();
    resources.SetBuiltInText(ProjectSceneList::kResource, std::string(ShippedSceneList()));
    resources.SetBuiltInText("clips", std::string(ShippedClipList()));
    rt.Get<engine::KeyBindings>().bindings = Controls();
    RegisterDrivingCarTemplates(rt);
    std::vector<engine::SceneEntry> build = {{"Menu", BuildMenuScene},
                                             {"Driving", BuildDrivingScene}};
    for (const char* zone : kZoneScenes)
        build.push_back({zone, [zone](engine::Scene& s) { BuildZoneScene(s, zone); }});
    rt.SetBuildList(std::move(build));
    RegisterStreamedScenes(rt);
    RegisterPhysicsCarTemplates(rt);
    RegisterRaceTemplates(rt);
    RegisterChallengeTemplates(rt);
    rt.RegisterScene("ProvingGround", BuildProvingGround);
    rt.RegisterScene("DeCeroACien", BuildZeroToHundred);
}

const std::vector<std::string>& StartSceneNames() {
    static const std::vector<std::string> names = {"Menu", "Driving", "ProvingGround",
                                                   "DeCeroACien"};
    return names;
}

bool OpensBesideDriving(std::string_view name) {
    for (const char* zone : kZoneScenes)
        if (name == zone) return true;
    const auto parts = StreamedSceneNames();
    return std::find(parts.begin(), parts.end(), name) != parts.end();
}

namespace {

using engine::GameObject;

// The course HUD of the challenges and missions, all active when the scene opens: the HUD
// set-up finds them by name and hides what free drive does not show.
void CourseHud(engine::GameObject& hud) {
    constexpr const char* kButtons[] = {"BCollectx2", "BCollect", "ButtonRestart",
                                        "ButtonSiguientePrueba", "ButtonRetryCheckpoint"};
    constexpr const char* kTexts[] = {"TextCountdown", "TextCheckpoints", "TextObjetivoPursuit"};
    for (std::string_view name : DisableUI::CourseHudNames()) {
        if (name == "PanelSuperior") continue;  // the balance panel of the driving shell
        const std::string n(name);
        if (std::find(std::begin(kButtons), std::end(kButtons), name) != std::end(kButtons))
            build::UiButton(hud, n);
        else if (std::find(std::begin(kTexts), std::end(kTexts), name) != std::end(kTexts))
            build::UiText(hud, n, "");
        else
            build::UiObject(hud, n);
    }
}

// The car templates "Cars/<model>" that exist, in the spawner's fields; the challenge
// templates "Challenges/<field>" likewise.
void SetTemplates(engine::Runtime& rt, CreateCars& cars, CreateRaces& races) {
    auto& resources = rt.Get<engine::Resources>();
    const auto fields = TemplateFields();
    for (int i = 0; i < kRosterSize; ++i)
        if (const CarDefinition* row = RosterAt(i))
            *cars.FieldNamed(fields[static_cast<size_t>(i)]) =
                resources.LoadTemplate(DrivingTemplatePath(*row));
    for (const CreateRaces::Field& f : CreateRaces::Fields())
        races.*f.member = resources.LoadTemplate("Challenges/" + std::string(f.name));
}

// The restart buttons of a challenge, the finish screen's and the pause panel's (which
// continues first): while a selector names the challenge they restart the driving scene, which
// so starts the same challenge again. A mission binds its own restart.
void BindChallengeRestart(engine::GameObject& hud, engine::SceneRestart& restart) {
    engine::Runtime& rt = hud.rt();
    auto again = [&rt, r = engine::Ref<engine::SceneRestart>(&restart)] {
        auto& store = rt.store();
        const bool challenge = store.GetInt("RaceInt") != 0 || store.GetInt("RadarInt") != 0 ||
                               store.GetInt("ParkourInt") != 0;
        if (auto* target = r.get(); target && challenge) target->RestartScene();
    };
    for (const char* path : {"ButtonRestart", "PanelPausa/ButtonReiniciarP"})
        if (engine::Transform* t = hud.transform().Find(path))
            if (auto* button = t->gameObject().GetComponent<engine::Button>())
                button->onClick.AddListener(again);
}

// The HUD objects the scene's other scripts are wired to.
struct DrivingHud {
    GameObject& hud;  // "CanvasHUD"
    GameObject& mapCanvas;
    engine::CanvasGroup& distanceReward;
    GameObject& adBreak;
    engine::Text& adBreakText;
    engine::Button& backGarage;
    Pause& pause;
};

struct Overlays {
    GameObject& mapCanvas;
    engine::CanvasGroup& distanceReward;
    FadeOff& fadeOff;
    GameObject& adBreak;
    engine::Text& adBreakText;
};

// The minimap's canvas and button, the distance notice, the intro fade and the ad break.
Overlays HudOverlays(GameObject& hud) {
    auto& mapCanvas = build::UiObject(hud, "MapCanvas");
    mapCanvas.AddComponent<engine::Animator>();
    auto& minimapButton = build::UiButton(mapCanvas, "ButtonMinimap");
    auto& distanceReward =
        build::UiObject(hud, "DistanceReward").AddComponent<engine::CanvasGroup>();
    auto& fade = build::UiObject(hud, "FadeOff");
    fade.AddComponent<engine::Animator>().SetEnabled(false);  // runs from the first second on
    auto& fadeOff = fade.AddComponent<FadeOff>();
    fadeOff.ButtonMinimap = &minimapButton;
    auto& adBreak = build::UiObject(hud, "PanelPausapublicitaria");
    adBreak.AddComponent<engine::Image>();
    auto& adBreakText = build::UiText(adBreak, "TimerPausaPublicitaria", "");
    adBreak.SetActive(false);
    return {mapCanvas, distanceReward, fadeOff, adBreak, adBreakText};
}

// The touch buttons the player car reads.
GameObject& TouchButtons(GameObject& hud) {
    auto& controls = build::UiObject(hud, "Controller Buttons");
    for (const char* name : {"Gas", "Handbrake", "Brake", "Right", "Left", "RearView"}) {
        auto& button = build::UiObject(controls, name);
        button.AddComponent<engine::Image>();
        button.AddComponent<engine::TouchButton>();
    }
    return controls;
}

// "CanvasHUD" from the top down: the speed, the course HUD, the overlays, the touch buttons,
// the challenge, driving and gate HUDs, the way back and the shell with its pause menu.
DrivingHud BuildHud(engine::Scene& scene, GameObject& camera) {
    auto& hud = build::Canvas(scene, "CanvasHUD");
    build::UiText(hud, "TextSpeed", "0");
    CourseHud(hud);
    const Overlays overlays = HudOverlays(hud);
    auto& controls = TouchButtons(hud);
    overlays.fadeOff.PanelButtons = &controls;
    BuildChallengeHud(hud);
    BuildDrivingHud(scene, hud, controls);
    BuildGateAndTrialHud(hud);
    auto& backGarage = build::UiButton(hud, "backGarage");
    build::Caption(backGarage, "garage", "Garage");
    Pause& pause = BuildDrivingShell(scene, hud, camera);
    // The way back may be taken while paused: time and volume come back first.
    backGarage.onClick.AddListener([p = engine::Ref<Pause>(&pause)] {
        if (auto* target = p.get()) target->Continue();
    });
    return {hud,
            overlays.mapCanvas,
            overlays.distanceReward,
            overlays.adBreak,
            overlays.adBreakText,
            backGarage,
            pause};
}

// The car spawner wakes first and switches the challenge spawner on. The way back loads the
// menu after its pause has continued.
CreateRaces& Spawners(engine::Scene& scene, GhostPlayer& ghost, engine::Button& backGarage) {
    auto& cars = scene.Create("CreateCars").AddComponent<CreateCars>();
    auto& races = scene.Create("CreateRaces").AddComponent<CreateRaces>();
    races.SetEnabled(false);
    races.distanceS = &ghost;
    cars.racesScript = &races;
    const world::Place& spawn = world::PlayerSpawn();
    cars.spawnPosition = spawn.position;
    cars.spawnRotation = engine::Quaternion::Euler(0, spawn.yaw, 0);
    SetTemplates(scene.rt(), cars, races);
    backGarage.onClick.AddListener([&races] { races.LoadScene(0); });
    return races;
}

// "THE MANAGER", which shows and hides the HUD's parts by what is being played.
DisableUI& HudManager(engine::Scene& scene, const DrivingHud& parts) {
    auto& manager = scene.Create("THE MANAGER").AddComponent<DisableUI>();
    manager.PanelPausapublicitaria = &parts.adBreak;
    manager.TimerPausaPublicitaria = &parts.adBreakText;
    auto child = [&hud = parts.hud](const char* name) -> GameObject* {
        engine::Transform* t = hud.transform().Find(name);
        return t ? &t->gameObject() : nullptr;
    };
    manager.NormalPause = child("NormalPause");
    manager.RacePause = child("RacePause");
    manager.PanelPause = child("PanelPausa");
    manager.PanelSettings = child("PanelSettings");
    manager.MapCanvas = &parts.mapCanvas;
    manager.DistanceReward = &parts.distanceReward;
    return manager;
}

}  // namespace

void BuildDrivingScene(engine::Scene& scene) {
    // In the game's order: the services and camera, the world, the HUD, the spawners and the
    // HUD's manager, then free roam and the missions, which find what came before.
    build::ServiceHolders(scene, /*withFirebase=*/false);
    build::Localization(scene);
    auto& camera = build::MainCamera(scene);
    AddDrivingCamera(camera);
    build::InGameAds(scene, camera);
    build::SoundBank(scene);
    scene.Create("Notification").AddComponent<Notification>();
    auto& ghost = scene.Create("GhostPlayer").AddComponent<GhostPlayer>();
    auto& worldRoot = BuildWorld(scene, world::Owner::Base);
    BuildZoneTestMarkers(worldRoot, ghost.gameObject());
    BuildTraffic(scene);

    const DrivingHud hud = BuildHud(scene, camera);
    CreateRaces& races = Spawners(scene, ghost, hud.backGarage);
    DisableUI& manager = HudManager(scene, hud);
    scene.Create("InterstitialStartChallenge").AddComponent<InterstitialStartChallenge>();
    scene.Create("AddIntersticialBackGarage").AddComponent<AddIntersticialBackGarage>().backGarage =
        &hud.backGarage;
    BuildFreeRoam(scene, worldRoot, hud.hud, ghost, hud.pause);
    if (engine::SceneRestart* restart = ghost.controller.get())
        BindChallengeRestart(hud.hud, *restart);
    BuildMissions(scene, worldRoot, hud.hud, manager.gameObject(), races);
    layout::DrivingHud(hud.hud);
}

}  // namespace brontavel
