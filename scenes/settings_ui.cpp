/*
 * Builds the settings, pause, privacy and quality objects in code and wires them to their scripts.
 * Each builder follows one pattern: it adds a script component, takes an engine::Ref to it,
 * creates widgets whose callbacks go through that Ref, then stores the widgets' addresses in the
 * script's fields. BuildDrivingShell runs the driving builders in a fixed order, because the
 * settings step needs the panel and texts that the pause step has stored in Pause.
 * BuildSettingsPanel knows nothing of pausing; DrivingSettings adds the open and close buttons
 * around it.
 */
#include "scenes/settings_ui.h"

#include <memory>

#include "engine/animator.h"
#include "engine/car_controller.h"
#include "engine/render.h"
#include "engine/render_scale.h"
#include "engine/scene_util.h"
#include "engine/ui.h"
#include "scenes/build_helpers.h"
#include "shell/localization.h"
#include "shell/quality.h"
#include "shell/scene_streaming.h"
#include "shell/settings_pause.h"

namespace brontavel {

namespace {

using engine::GameObject;

// Creates a button under the parent and attaches its click callback. A non-empty caption becomes a
// child named "Text", a name that the paths in SettingsWords rely on. An empty caption creates no
// child, so the caller can add a translated label without ending up with two.
engine::Button& Bound(GameObject& parent, std::string name, std::string caption,
                      std::function<void()> fn) {
    auto& b = build::UiButton(parent, std::move(name));
    if (!caption.empty()) build::UiText(b.gameObject(), "Text", std::move(caption));
    b.onClick.AddListener(std::move(fn));
    return b;
}

// Reuses a render scale already on the camera, so preparing the same camera twice still leaves one
// component for the scripts to share.
engine::RenderScale& RenderScaleOn(GameObject& camera) {
    if (auto* s = camera.GetComponent<engine::RenderScale>()) return *s;
    return camera.AddComponent<engine::RenderScale>();
}

}  // namespace

void BuildSettingsPanel(GameObject& panel, const SettingsPanelOptions& options) {
    auto& settings = panel.AddComponent<Settings>();
    settings.selectColor = options.selectColor;
    settings.selectColorUnits = options.selectColorUnits;
    // The callbacks outlive this function, so they hold a Ref by value and test it on each click
    // instead of capturing the local reference.
    engine::Ref<Settings> s = &settings;
    // Turns a member function into a click handler: call(&Settings::SelectKM) yields a callable
    // without arguments that runs SelectKM on the panel's component, or does nothing if the Ref is
    // empty.
    auto call = [s](void (Settings::*fn)()) {
        return [s, fn] {
            if (auto* p = s.get()) (p->*fn)();
        };
    };

    auto& controls = build::UiObject(panel, "Controls");
    settings.botonsB = &Bound(controls, "BotonsB", "Buttons", call(&Settings::SelectBotons));
    settings.gyroscopeB = &Bound(controls, "GyroscopeB", "Tilt", call(&Settings::SelectGyro));
    settings.steringWheelB =
        &Bound(controls, "SteringWheelB", "Wheel", call(&Settings::SelectSteringWheel));

    auto& units = build::UiObject(panel, "Units");
    settings.kilometersB = &Bound(units, "KilometersB", "KM/H", call(&Settings::SelectKM));
    settings.millesB = &Bound(units, "MillesB", "MPH", call(&Settings::SelectMI));

    auto& languages = build::UiObject(panel, "ListaIdiomas").AddComponent<engine::Dropdown>();
    // Choices go by position, from 0 for Deutsch to 5 for Português, so adding or reordering
    // entries shifts the indices.
    languages.options = {"Deutsch", "English", "Español", "Français", "Italiano", "Português"};
    // The new index is dropped here and SelectLanguage takes no argument. The list itself is
    // handed over through listaIdiomas below; quality and volume work the same way.
    languages.onValueChanged.AddListener([s](int) {
        if (auto* p = s.get()) p->SelectLanguage();
    });
    settings.listaIdiomas = &languages;

    auto& qualities = build::UiObject(panel, "ListQuality").AddComponent<engine::Dropdown>();
    qualities.options = {"Low", "Medium", "High"};
    qualities.onValueChanged.AddListener([s](int) {
        if (auto* p = s.get()) p->SelectQuality();
    });
    settings.listQuality = &qualities;

    auto& slider = build::UiObject(panel, "VolumeSlider").AddComponent<engine::Slider>();
    slider.onValueChanged.AddListener([s](float) {
        if (auto* p = s.get()) p->SelectVolume();
    });
    settings.volumeSlider = &slider;
    settings.volumePercent = &build::UiText(panel, "VolumePercent", "");

    Bound(panel, "BPrivacyPolicy", "Privacy policy", call(&Settings::OpenPrivacyPolicy));
    Bound(panel, "BMoreGames", "More games", call(&Settings::OpenMoreGames));
}

void BuildMenuQuality(GameObject& menuCamera, GameObject& animCamera, GameObject* panelLoading) {
    // The second camera's script comes first because the menu camera's script stores its address
    // in animScript.
    auto& anim = animCamera.AddComponent<SetQualityAnimCamera>();
    anim.script = &RenderScaleOn(animCamera);
    anim.cam = animCamera.GetComponent<engine::Camera>();
    auto& level = menuCamera.AddComponent<SetQualityLevel>();
    level.script = &RenderScaleOn(menuCamera);
    level.cam = menuCamera.GetComponent<engine::Camera>();
    level.animScript = &anim;
    level.panelLoading = panelLoading;
}

void BuildSceneController(engine::Scene& scene) {
    auto& controller = scene.Create("SceneController").AddComponent<SceneController>();
    controller.settings = ProjectSceneList::settings(scene.rt());
}

namespace {

// The two pause entries, the pause texts and the pause menu ("PanelPausa"), all but the
// entries hidden.
Pause& PauseMenu(engine::Scene& scene, GameObject& hud, GameObject& top, engine::Text& coins) {
    // The component sits on an object of its own, not on the panel, so hiding the panel does not
    // switch off the script that has to show it again.
    auto& pause = scene.Create("Pause").AddComponent<Pause>();
    engine::Ref<Pause> p = &pause;
    auto pauseCall = [p](void (Pause::*fn)()) {
        return [p, fn] {
            if (auto* target = p.get()) (target->*fn)();
        };
    };
    Bound(hud, "NormalPause", "II", pauseCall(&Pause::Pausa));
    Bound(hud, "RacePause", "II", pauseCall(&Pause::PausaNoAdd));
    auto& textMapa = build::LocalizedText(hud, "TextMapa", "hudMap", "Map").gameObject();
    auto& textInfo = build::LocalizedText(hud, "TextInfo", "hudPaused", "Game paused").gameObject();
    auto& textPause = build::LocalizedText(hud, "TextPause", "hudPause", "PAUSE").gameObject();
    auto& panelPausa = build::UiObject(hud, "PanelPausa");
    panelPausa.AddComponent<engine::Image>();  // dims the HUD and takes its taps
    build::Caption(Bound(panelPausa, "ButtonContinuar", "", pauseCall(&Pause::Continue)), "hudContinue",
                   "Continue");
    // Leaving or restarting a challenge runs on scaled time: both continue first.
    build::Caption(Bound(panelPausa, "ButtonSalirP", "", pauseCall(&Pause::Continue)), "hudLeave", "Leave");
    build::Caption(Bound(panelPausa, "ButtonReiniciarP", "", pauseCall(&Pause::Continue)), "hudRestart",
                   "Restart");
    // Hidden only once built and filled. The entries NormalPause and RacePause are not in this
    // list and stay active.
    for (GameObject* o : {&textMapa, &textInfo, &textPause, &panelPausa})
        o->SetActive(false);
    pause.PanelSuperior = &top;
    pause.TextMapa = &textMapa;
    pause.TextInfo = &textInfo;
    pause.TextPause = &textPause;
    pause.PanelPausa = &panelPausa;
    pause.CoinsText = &coins;
    return pause;
}

// The settings panel: open at the start, so its settings start with the scene. The pause
// menu's last button opens it.
// The driving panel's words: the labels over its controls and the controls' captions.
void SettingsWords(GameObject& panel) {
    // Each row is two pairs: the object's name with its text code, then an unused empty string
    // with the English fallback. The first row gives TextControls, code hudControls, fallback
    // "Controls".
    constexpr std::pair<const char*, const char*> kLabels[][2] = {
        {{"TextControls", "hudControls"}, {"", "Controls"}}, {{"TextUnits", "hudUnits"}, {"", "Units"}},
        {{"TextLanguage", "hudLanguage"}, {"", "Language"}}, {{"TextQuality", "hudQuality"}, {"", "Quality"}},
        {{"TextVolume", "hudVolume"}, {"", "Volume"}},
    };
    for (const auto& l : kLabels) build::LocalizedText(panel, l[0].first, l[0].second, l[1].second);
    // Paths to captions that BuildSettingsPanel has already created, so that call must come first.
    // KM/H and MPH are absent and keep their fixed wording.
    constexpr std::pair<const char*, const char*> kCaptions[] = {
        {"Controls/BotonsB/Text", "hudButtons"}, {"Controls/GyroscopeB/Text", "hudTilt"},
        {"Controls/SteringWheelB/Text", "hudWheel"}, {"BPrivacyPolicy/Text", "privacy"},
        {"BMoreGames/Text", "hudMoreGames"},
    };
    // A path that is not found is skipped silently: after a renamed button or caption child, the
    // English text simply stays untranslated.
    for (auto [path, code] : kCaptions)
        if (engine::Transform* t = panel.transform().Find(path))
            t->gameObject().AddComponent<LocalizedTextComponent>().localizedCode = code;
}

// The settings panel: open at the start, so its settings start with the scene. The pause
// menu's settings button opens it in the pause menu's place, and its close button brings the
// pause menu back.
void DrivingSettings(GameObject& hud, Pause& pause, GameObject& panelPausa) {
    auto& panelSettings = build::UiObject(hud, "PanelSettings");
    panelSettings.AddComponent<engine::Image>();  // the card, which takes the taps meant for the pause menu
    panelSettings.AddComponent<engine::Animator>();
    build::LocalizedText(panelSettings, "TextSettingsTitle", "settings", "Settings");
    BuildSettingsPanel(panelSettings);
    SettingsWords(panelSettings);
    engine::Ref<GameObject> settingsRef = &panelSettings;
    // What the settings panel replaces while open. The pointers come from Pause, so PauseMenu must
    // have filled them by now. TextMapa is left out, so opening or closing the settings never
    // changes it.
    const std::vector<engine::Ref<GameObject>> menu = {&panelPausa, pause.TextPause, pause.TextInfo};
    // Shared by both lambdas below, which are separate copies; a plain bool captured by value
    // would give each its own flag.
    auto fromPause = std::make_shared<bool>(false);
    // Closing brings the pause menu back only if it was opened from there. At the scene's start
    // the flag is false, so X just hides the panel; after ButtonAjustes it is true, so X also
    // shows the three menu objects and resets the flag.
    Bound(panelSettings, "BCerrarAjustes", "X", [settingsRef, menu, fromPause] {
        engine::Show(settingsRef, false);
        if (*fromPause)
            for (const auto& o : menu) engine::Show(o, true);
        *fromPause = false;
    });
    build::Caption(Bound(panelPausa, "ButtonAjustes", "",
                         [settingsRef, menu, fromPause] {
                             for (const auto& o : menu) engine::Show(o, false);
                             *fromPause = true;
                             engine::Show(settingsRef, true);
                         }),
                   "settings", "Settings");
    // Gives Pause the Settings component that BuildSettingsPanel put on this panel.
    pause.settingVolume = panelSettings.GetComponent<Settings>();
}

// Quality and frame rate on the camera, and the driving privacy panel.
void QualityAndPrivacy(engine::Scene& scene, GameObject& hud, GameObject& camera) {
    auto& quality = scene.Create("QualityLevelCity").AddComponent<QualityLevelCity>();
    quality.script = &RenderScaleOn(camera);
    quality.cam = camera.GetComponent<engine::Camera>();
    auto* carCamera = camera.GetComponent<engine::CarCameraSettings>();
    // Keeps camera settings that are already there, with their values, and adds a default
    // component only when there are none.
    quality.carCamera = carCamera ? carCamera : &camera.AddComponent<engine::CarCameraSettings>();
    auto& privacy = build::UiObject(hud, "PanelPoliticas");
    privacy.AddComponent<engine::Image>();  // dims the HUD and takes its taps until accepted
    build::LocalizedText(privacy, "TextPrivacy", "privacyText", "");
    engine::Ref<QualityLevelCity> q = &quality;
    build::LocalizedText(Bound(privacy, "openPrivacy", "",
                               [q] {
                                   if (auto* t = q.get()) t->OpenPrivacy();
                               })
                             .gameObject(),
                         "TextPolicy", "privacy", "Privacy policy");
    build::LocalizedText(Bound(privacy, "aceptPrivacy", "",
                               [q] {
                                   if (auto* t = q.get()) t->aceptPrivacy();
                               })
                             .gameObject(),
                         "TextAccept", "accept", "Accept");
    // Starts hidden; QualityLevelCity gets the pointer below and with it the means to show the
    // panel.
    privacy.SetActive(false);
    quality.PanelPoliticas = &privacy;
}

}  // namespace

Pause& BuildDrivingShell(engine::Scene& scene, GameObject& hud, GameObject& camera) {
    // In the HUD's order: the balance panel (also the challenges' balance display), the pause
    // menu, the settings (whose button comes last in the pause menu), quality and privacy.
    auto& top = build::UiObject(hud, "PanelSuperior");
    // The balance panel only displays, so it must not catch taps, unlike the images of the pause,
    // settings and privacy panels.
    top.AddComponent<engine::Image>().raycastTarget = false;
    auto& coins = build::UiText(top, "TextCoinsSuperior", "");
    Pause& pause = PauseMenu(scene, hud, top, coins);
    // Dereferences PanelPausa, which is set only inside PauseMenu; swapping these two calls would
    // read an unset pointer.
    DrivingSettings(hud, pause, *pause.PanelPausa);
    QualityAndPrivacy(scene, hud, camera);
    scene.Create("ShadowDistance").AddComponent<ShadowDistance>();
    BuildSceneController(scene);
    return pause;
}

}  // namespace brontavel
