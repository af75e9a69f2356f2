/*
 * Adds the driving parts of a scene: the camera's components, the HUD's controls and panels, the
 * effects on a car and the 0-100 test scene. BuildDrivingHud does most of the work, adding the
 * dashboard, the nitro control, the reset and teleport buttons, the unlock panels, the captions
 * and the intro. Components receive pointers to the UI objects they use, and clicks reach them
 * through WhileAlive or a Ref, so the listeners don't hold local references.
 */
#include "scenes/driving_extras.h"

#include <string>

#include "driving/dashboard.h"
#include "driving/nitro_city.h"
#include "driving/vehicle_effects.h"
#include "driving/world_layout.h"
#include "engine/animator.h"
#include "engine/graphics.h"
#include "engine/scene_util.h"
#include "scenes/build_helpers.h"
#include "scenes/ui_style.h"
#include "scenes/proving_ground.h"

namespace brontavel {

namespace {

using engine::GameObject;

// The starting value is set without a notification, so it doesn't count as a change by the player.
engine::Slider& UiSlider(GameObject& parent, std::string name, float value) {
    auto& s = build::UiObject(parent, std::move(name)).AddComponent<engine::Slider>();
    s.SetValueWithoutNotify(value);
    return s;
}

// A panel with a fade animator, hidden until the code shows it.
GameObject& Panel(GameObject& parent, std::string name) {
    auto& p = build::UiObject(parent, std::move(name));
    p.AddComponent<engine::Image>();
    p.AddComponent<engine::Animator>();
    p.SetActive(false);
    return p;
}

void Dashboard(GameObject& hud) {
    auto& dash = build::UiObject(hud, "Dashboard");
    // The dashboard's image takes no taps, so touches over it go to what lies behind.
    dash.AddComponent<engine::Image>().raycastTarget = false;
    dash.AddComponent<engine::CarDashboardInput>();
    auto& ui = dash.AddComponent<DashboardUI>();
    ui.CanvasObj = &dash;
    ui.KMHtext = &build::UiText(dash, "KMHtext", "0");
    ui.KMHenLetra = &build::UiText(dash, "KMHenLetra", "KMH");
    ui.GearText = &build::UiText(dash, "GearText", "1");
    ui.slider = &UiSlider(dash, "slider", 0);
    auto& linesObj = build::UiObject(dash, "linesRPM");
    auto& lines = linesObj.AddComponent<engine::Image>();
    ui.linesRPM = &lines;
}

void NitroUnlock(engine::Scene& scene, GameObject& hud) {
    auto& manager = scene.Create("NitroCityManager").AddComponent<NitroCityManager>();
    auto& button = build::UiButton(hud, "NitroButton");
    build::Caption(button, "nitroLocked", "Unlock nitro");
    button.gameObject().SetActive(false);  // shown while a video can unlock the nitro
    manager.NitroButton = &button;
    auto& offer = Panel(hud, "PanelVerVideo");
    build::LocalizedText(offer, "TextVerVideo", "hudNitroOffer", "Watch a video to unlock the nitro");
    auto& watch = build::UiButton(offer, "showAd");
    build::Caption(watch, "hudWatchVideo", "Watch video");
    auto& closeOffer = build::UiButton(offer, "closePanelNitro");
    build::Caption(closeOffer, "hudClose", "Close");
    auto& unlocked = Panel(hud, "PanelNitroDesbloqueado");
    build::LocalizedText(unlocked, "TextNitroDesbloqueado", "hudNitroDone", "Nitro video watched");
    auto& closeUnlocked = build::UiButton(unlocked, "closePanelNitro");
    build::Caption(closeUnlocked, "hudClose", "Close");
    manager.PanelVerVideo = &offer;
    manager.PanelNitroDesbloqueado = &unlocked;
    // The listener outlives this function, so it captures a Ref to the panel by value.
    button.onClick.AddListener([panel = engine::Ref<GameObject>(&offer)] { engine::Show(panel, true); });
    watch.onClick.AddListener(engine::WhileAlive(&manager, &NitroCityManager::showAd));
    // Both panels have a button named "closePanelNitro", and either one calls the same method.
    for (engine::Button* close : {&closeOffer, &closeUnlocked})
        close->onClick.AddListener(engine::WhileAlive(&manager, &NitroCityManager::closePanelNitro));
}

}  // namespace

void AddDrivingCamera(GameObject& camera) {
    camera.AddComponent<GameCarCamera>();
    auto& fog = camera.AddComponent<UnderWaterFog>();
    fog.height = world::kWaterSurface;
    // The fog starts switched off, with its water height already set.
    fog.SetEnabled(false);
    camera.AddComponent<FogControl>();
}

void BuildDrivingHud(engine::Scene& scene, GameObject& hud, GameObject& controls) {
    Dashboard(hud);

    engine::Transform* gas = controls.transform().Find("Gas");
    auto& nos = build::UiObject(controls, "NOS");
    nos.AddComponent<engine::Image>();
    nos.AddComponent<engine::TouchButton>();
    auto& nitro = nos.AddComponent<NOSFIxed>();
    nitro.NosObject = &nos;
    // "Gas" is looked up among the existing controls and may be missing, in which case GasObject
    // is null. The touch controls should therefore be in place before this function runs.
    nitro.GasObject = gas ? &gas->gameObject() : nullptr;
    // The slider starts full and hangs under the HUD, not under the controls, so the loop below
    // doesn't give it a button animation.
    nitro.NosSlider = &UiSlider(hud, "NosSlider", 1);
    // This runs after "NOS" has been added, so the nitro button gets the animation along with the
    // controls that were there before.
    for (GameObject* button : controls.children())
        button->AddComponent<AnimationButton>();

    auto& reset = build::UiButton(hud, "ResetPos");
    // The empty code keeps the symbol the same in every language.
    build::Caption(reset, "", "\u21BA").fontSize = style::kTitle;
    reset.gameObject().AddComponent<ResetButton>().ResetPos = &reset;
    reset.gameObject().AddComponent<AnimationButton>();
    auto& teleport = build::UiButton(hud, "TeleAStunts");
    build::Caption(teleport, "", "\u2605").fontSize = style::kTitle;
    auto& tele = teleport.gameObject().AddComponent<Teletransporte>();
    teleport.onClick.AddListener(engine::WhileAlive(&tele, &Teletransporte::TeleAStunts));
    UiSlider(hud, "SliderDaño", 1);

    NitroUnlock(scene, hud);

    // The captions of the controls, switched on at the start.
    auto& captions = build::UiObject(hud, "QuitarError");
    auto& texts = captions.AddComponent<QuitarError>();
    // `slots`, `words` and `codes` are parallel: index 3 fills Text4 with the code "hudRight" and
    // the fallback "RIGHT". A new caption needs an entry in each array, a field in QuitarError and
    // a higher loop bound.
    engine::Ref<GameObject>* slots[] = {&texts.Text1, &texts.Text2, &texts.Text3, &texts.Text4,
                                        &texts.Text5, &texts.Text6, &texts.Text7, &texts.Text8};
    const char* words[] = {"GAS", "BRAKE", "LEFT", "RIGHT", "HANDBRAKE", "NOS", "RESET", "STUNTS"};
    const char* codes[] = {"hudGas",     "hudBrake", "hudLeft",  "hudRight",
                           "hudHandbrake", "hudNos", "hudReset", "hudStunts"};
    for (int i = 0; i < 8; ++i) {
        auto& t = build::LocalizedText(captions, "Text" + std::to_string(i + 1), codes[i], words[i]);
        t.gameObject().SetActive(false);
        *slots[i] = &t.gameObject();
    }

    // The intro animation starts 1.5 s in.
    auto& intro = build::UiObject(hud, "anim");
    auto& animator = intro.AddComponent<engine::Animator>();
    // The state is chosen first and the animator then disabled, so the intro waits until the
    // animator is enabled. InitialMoment holds the pointer for that.
    animator.Play("Intro");
    animator.SetEnabled(false);
    build::UiObject(hud, "InitialMoment").AddComponent<InitialMoment>().anim = &animator;
}

void AddCarEffects(GameObject& root) {
    root.AddComponent<WaterEffect>();
    root.AddComponent<StuntsPhysics>();
    // Switched on by the police escape.
    root.AddComponent<CarDamage>().SetEnabled(false);
    // The sign of x picks the name as well as the side: -0.6 gives "BrakeLightL" and 0.6
    // "BrakeLightR". The negative z puts both at the rear.
    for (float x : {-0.6f, 0.6f}) {
        auto& light = root.CreateChild(x < 0 ? "BrakeLightL" : "BrakeLightR");
        light.transform().SetLocalPosition({x, 0.8f, -2.2f});
        light.AddComponent<engine::LensFlare>().color = engine::Color::Red();
        light.AddComponent<LensBack>();
    }
}

void BuildZeroToHundred(engine::Scene& scene) {
    BuildProvingGround(scene);
    scene.Create("DeCeroACien").AddComponent<DeCeroACien>();
}

}  // namespace brontavel
