/*
 * Restores the saved player settings into the car controller, the widgets and the listener volume,
 * and runs the pause menu that freezes and mutes the game. Control, unit, language and quality
 * choices are written to the store at once by their Select methods, and Start restores control
 * mode and units through those same methods. Volume takes a longer path: SelectVolume applies it
 * immediately and raises changeVal, and the next Update stores it. Pause borrows PauseVolume and
 * SelectVolume to mute and restore the sound, with Continue undoing what Stop did.
 */
#include "shell/settings_pause.h"

#include <cctype>

#include "engine/audio.h"
#include "engine/car_controller.h"
#include "engine/device.h"
#include "engine/numbers.h"
#include "engine/settings.h"
#include "shell/interstitial.h"
#include "shell/localization.h"
#include "shell/manager_coins.h"

namespace brontavel {

namespace {

// An unset button, or one without an Image, is skipped without an error.
void Tint(const engine::Ref<engine::Button>& button, engine::Color color) {
    if (auto* b = button.get())
        if (auto* image = b->gameObject().GetComponent<engine::Image>()) image->color = color;
}

}  // namespace

// ---- settings

void Settings::Start() {
    auto& store = rt().store();
    // The Select call also writes the same number back and tints the button. A stored value
    // outside 0 to 2 selects nothing, so the control mode in force stays.
    switch (store.GetInt("intControl")) {
        case 2:
            SelectSteringWheel();
            break;
        case 1:
            SelectGyro();
            break;
        case 0:
            SelectBotons();
            break;
        default:
            break;
    }
    switch (store.GetInt("intUnits")) {
        case 1:
            SelectMI();
            break;
        case 0:
            SelectKM();
            break;
        default:
            break;
    }
    intLanguage = store.GetInt("intLanguage");
    ShowLanguageInList();
    qualitySettings = store.GetInt("qualitySettings");
    if (auto* list = listQuality.get()) list->SetValue(qualitySettings);

    // 0 marks the first run. The stored flag turns 1 only after the defaults below are in place,
    // because SelectLanguage reads it to decide whether the list may replace the stored language.
    initialVol = store.GetInt("initialVol");
    if (initialVol != 0) {
        multiplerVolume = store.GetFloat("multiplerVolume");
    } else {
        multiplerVolume = 0.5f;
        store.SetFloat("multiplerVolume", 0.5f);
        region = rt().Get<engine::Device>().region();
        std::string upper;
        // toupper is defined only for EOF and values that fit unsigned char, hence the cast. With
        // upper-casing, a region reported as "us" matches too.
        for (char c : region)
            upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Replaces the units restored above and stores miles; any other region keeps them.
        if (upper == "US" || upper == "GB" || upper == "PR") SelectMI();
        ShowLanguageInList();
        store.SetInt("initialVol", 1);
    }

    if (auto* slider = volumeSlider.get()) slider->SetValue(multiplerVolume);
    ShowPercent();
    // The first-run factor of 0.5 gives a listener volume of 0.5 * 0.7 = 0.35.
    rt().Get<engine::Audio>().SetListenerVolume(multiplerVolume * kListenerVolumeScale);
}

// Stores the volume at most once per call, however many slider changes came before it, since
// changeVal records only that there was one.
void Settings::Update() {
    if (!changeVal) return;
    rt().store().SetFloat("multiplerVolume", multiplerVolume);
    changeVal = false;
    rt().log().Write("CHANGE");
}

void Settings::ShowLanguageInList() {
    auto* list = listaIdiomas.get();
    if (!list) return;
    if (intLanguage >= 0 && intLanguage < static_cast<int>(kAllLanguages.size())) {
        list->SetValue(intLanguage);
        return;
    }
    // Outside the six the texts show German: so does the list, and the store keeps its value
    // until the player picks a language.
    list->SetValueWithoutNotify(static_cast<int>(Language::German));
}

// Compares the widgets themselves, so a press on one button turns the others back to white. If the
// selected reference is unset, the buttons that do exist all turn white.
void Settings::TintControl(const engine::Ref<engine::Button>& selected) {
    for (auto* b : {&botonsB, &gyroscopeB, &steringWheelB})
        Tint(*b, b->get() == selected.get() ? selectColor : engine::Color::White());
}

void Settings::TintUnits(const engine::Ref<engine::Button>& selected) {
    for (auto* b : {&kilometersB, &millesB})
        Tint(*b, b->get() == selected.get() ? selectColorUnits : engine::Color::White());
}

void Settings::SelectBotons() {
    rt().Get<engine::CarControllerSettings>().controlMode = engine::ControlMode::TouchButtons;
    intControl = 0;
    rt().store().SetInt("intControl", 0);
    TintControl(botonsB);
}

void Settings::SelectGyro() {
    rt().Get<engine::CarControllerSettings>().controlMode = engine::ControlMode::Tilt;
    intControl = 1;
    rt().store().SetInt("intControl", 1);
    TintControl(gyroscopeB);
}

void Settings::SelectSteringWheel() {
    rt().Get<engine::CarControllerSettings>().controlMode = engine::ControlMode::SteeringWheel;
    intControl = 2;
    rt().store().SetInt("intControl", 2);
    TintControl(steringWheelB);
}

void Settings::SelectKM() {
    rt().Get<engine::CarControllerSettings>().units = engine::SpeedUnit::Kmh;
    intUnits = 0;
    rt().store().SetInt("intUnits", 0);
    TintUnits(kilometersB);
}

void Settings::SelectMI() {
    rt().Get<engine::CarControllerSettings>().units = engine::SpeedUnit::Mph;
    intUnits = 1;
    rt().store().SetInt("intUnits", 1);
    TintUnits(millesB);
}

void Settings::SelectLanguage() {
    initialVol = rt().store().GetInt("initialVol");
    // During the first run's start step the stored language stays in force.
    if (initialVol == 1)
        if (auto* list = listaIdiomas.get()) intLanguage = list->value();
    // Without a manager no texts are switched here, but the choice is still stored below.
    if (auto* manager = LocalizationManager::Instance(rt()).get())
        manager->SelectSettings(intLanguage);
    rt().store().SetInt("intLanguage", intLanguage);
}

void Settings::SelectQuality() {
    // Without a list, the quality already held is written back unchanged.
    if (auto* list = listQuality.get()) qualitySettings = list->value();
    rt().store().SetInt("qualitySettings", qualitySettings);
}

// Also the way back from PauseVolume: Pause::Continue calls it, so the slider's value replaces the
// muted level. Without a slider the factor already held is applied again.
void Settings::SelectVolume() {
    if (auto* slider = volumeSlider.get()) multiplerVolume = slider->value();
    ShowPercent();
    changeVal = true;
    rt().Get<engine::Audio>().SetListenerVolume(multiplerVolume * kListenerVolumeScale);
}

void Settings::ShowPercent() {
    auto* slider = volumeSlider.get();
    auto* text = volumePercent.get();
    // The slider holds a factor, so 0.5 is multiplied to 50 before the percent sign is added.
    if (slider && text) text->text = engine::FormatF0(slider->value() * 100.0f) + "%";
}

// Mutes only the listener. The slider, multiplerVolume and the store keep their values, which is
// what lets SelectVolume bring the sound back.
void Settings::PauseVolume() {
    rt().Get<engine::Audio>().SetListenerVolume(0);
}

void Settings::OpenPrivacyPolicy() {
    rt().Get<engine::Device>().OpenURL(rt().Get<engine::Settings>().Get("privacy_policy_url"));
}

void Settings::OpenMoreGames() {
    rt().Get<engine::Device>().OpenURL(rt().Get<engine::Settings>().Get("more_games_url"));
}

// ---- pause

void Pause::Start() {
    // Without that object the reference is null, and Pausa then pauses without an ad.
    engine::GameObject* holder = rt().Find("AdmobInterstitial");
    interstitial = holder ? holder->GetComponent<AdmobManagerInterstitial>() : nullptr;
}

void Pause::ShowPanels(bool on) {
    for (auto* o : {&PanelSuperior, &TextMapa, &TextInfo, &TextPause, &PanelPausa})
        if (auto* obj = o->get()) obj->SetActive(on);
}

// The part both kinds of pause share. paused_ goes with the zero time scale so that OnDestroy
// knows whether it has to be put back. The coin text is read from the store on each pause, so it
// follows purchases and rewards saved since the last one.
void Pause::Stop() {
    rt().time().timeScale = 0;
    paused_ = true;
    ShowPanels(true);
    if (auto* s = settingVolume.get()) s->PauseVolume();
    if (auto* text = CoinsText.get()) text->text = CoinText(rt().store().GetInt("coins"));
}

void Pause::Pausa() {
    Stop();
    // Comes after Stop, so the game is already frozen and muted when the ad is requested.
    if (auto* i = interstitial.get()) i->ShowInterstitial();
}

void Pause::PausaNoAdd() {
    Stop();
}

void Pause::Continue() {
    // Resumes at 1, whatever the scale was before the pause.
    rt().time().timeScale = 1;
    paused_ = false;
    ShowPanels(false);
    if (auto* s = settingVolume.get()) s->SelectVolume();
}

void Pause::OnDestroy() {
    // A scene closed while paused must not leave the next one frozen.
    if (paused_) rt().time().timeScale = 1;
}

}  // namespace brontavel
