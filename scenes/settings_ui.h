#pragma once
// Builders for the settings panel (menu and driving scene), the driving scene's pause menu,
// privacy panel and quality objects, the menu's quality scripts and the scene controller.
#include "engine/color.h"
#include "engine/runtime.h"

namespace brontavel {

class Pause;

struct SettingsPanelOptions {
    engine::Color selectColor{1.0f, 0.78f, 0.1f};       // tint of the chosen control mode
    engine::Color selectColorUnits{1.0f, 0.78f, 0.1f};  // tint of the chosen units
};

// Fills `panel` with the settings widgets and puts the `Settings` component on it, bound to
// them: "BotonsB", "GyroscopeB", "SteringWheelB", "KilometersB", "MillesB", the lists
// "ListaIdiomas" and "ListQuality", the slider "VolumeSlider" with the text "VolumePercent",
// and the buttons "BPrivacyPolicy" and "BMoreGames".
void BuildSettingsPanel(engine::GameObject& panel, const SettingsPanelOptions& options = {});

// The menu's quality scripts: a render-scale component on both cameras, `SetQualityLevel` on
// the menu camera and `SetQualityAnimCamera` on the second camera. `panelLoading` (may be
// null) is destroyed once the first-run probe has run.
void BuildMenuQuality(engine::GameObject& menuCamera, engine::GameObject& animCamera,
                      engine::GameObject* panelLoading);

// The persistent scene controller ("SceneController") with the project's scene list.
void BuildSceneController(engine::Scene& scene);

// The driving scene's shell objects on its HUD canvas and camera: the top balance panel, the
// two pause entries ("NormalPause": Pausa, "RacePause": PausaNoAdd), the pause menu
// ("PanelPausa" with "ButtonContinuar", "ButtonSalirP", "ButtonReiniciarP", "ButtonAjustes"),
// the settings panel ("PanelSettings", closed by "BCerrarAjustes"), the privacy panel
// ("PanelPoliticas" with "openPrivacy" and "aceptPrivacy"), `QualityLevelCity`, the shadow
// distance and the scene controller. Returns the pause menu, for other ways out of it.
Pause& BuildDrivingShell(engine::Scene& scene, engine::GameObject& hud, engine::GameObject& camera);

}  // namespace brontavel
