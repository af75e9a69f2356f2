/*
 * Declares two components that meet in the volume: Settings owns the factor and its slider, and
 * Pause uses its reference to a Settings to mute and restore the sound. The number fields of
 * Settings mirror values in the store, while Pause itself remembers only whether it has stopped
 * the time.
 */
#pragma once
// The settings screen (control mode, units, language, quality, volume, two web pages) and the
// driving scene's pause menu.
#include <string>

#include "engine/color.h"
#include "engine/runtime.h"
#include "engine/ui.h"

namespace brontavel {

// A forward declaration is enough here, because the class is only named as the target of a Ref.
class AdmobManagerInterstitial;

// The listener volume is the stored volume factor times this.
inline constexpr float kListenerVolumeScale = 0.7f;

class Settings : public engine::Component {
  public:
    engine::Ref<engine::Button> botonsB, gyroscopeB, steringWheelB;
    engine::Color selectColor{1.0f, 0.78f, 0.1f};
    // 0 is touch buttons, 1 tilt, 2 steering wheel; the same numbers are stored.
    int intControl = 0;
    engine::Ref<engine::Button> kilometersB, millesB;
    engine::Color selectColorUnits{1.0f, 0.78f, 0.1f};
    // 0 is km/h, 1 is mph.
    int intUnits = 0;
    engine::Ref<engine::Dropdown> listaIdiomas;
    int intLanguage = 0;
    std::string region;
    engine::Ref<engine::Dropdown> listQuality;
    int qualitySettings = 0;
    engine::Ref<engine::Slider> volumeSlider;
    engine::Ref<engine::Text> volumePercent;
    float multiplerVolume = 0;
    int initialVol = 0;
    // Raised by SelectVolume and cleared by Update once the volume is stored.
    bool changeVal = false;

    void Start() override;
    void Update() override;

    void SelectBotons();
    void SelectGyro();
    void SelectSteringWheel();
    void SelectKM();
    void SelectMI();
    void SelectLanguage();
    void SelectQuality();
    void SelectVolume();
    void PauseVolume();
    void OpenPrivacyPolicy();
    void OpenMoreGames();

  private:
    // Puts the stored language into the language list.
    void ShowLanguageInList();
    void TintControl(const engine::Ref<engine::Button>& selected);
    void TintUnits(const engine::Ref<engine::Button>& selected);
    void ShowPercent();
};

class Pause : public engine::Component {
  public:
    engine::Ref<engine::GameObject> PanelSuperior, TextMapa, TextInfo, TextPause, PanelPausa;
    engine::Ref<engine::Text> CoinsText;
    engine::Ref<Settings> settingVolume;
    engine::Ref<AdmobManagerInterstitial> interstitial;

    void Start() override;
    void OnDestroy() override;

    void Pausa();
    void PausaNoAdd();
    void Continue();

  private:
    void Stop();
    void ShowPanels(bool on);
    // True from Stop until Continue; OnDestroy restores the time scale only while it is set.
    bool paused_ = false;
};

}  // namespace brontavel
