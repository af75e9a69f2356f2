/*
 * Builds the objects and components that several scenes share: UI elements, buttons with captions,
 * modal panels, canvases, and the root objects for camera, sound, ads and localization. The UI
 * helpers stack on one another: UiText and UiButton start from UiObject, LocalizedText from
 * UiText, and Caption and ModalPanel from those. They return references to what they created, so a
 * caller goes on setting fields on the result. The service functions create root objects in the
 * scene and link their components by pointer.
 */
#include "scenes/build_helpers.h"

#include "engine/audio.h"
#include "engine/render.h"
#include "scenes/layout.h"
#include "scenes/ui_style.h"
#include "shell/ads.h"
#include "shell/interstitial.h"
#include "shell/keep_alive.h"
#include "shell/localization.h"
#include "shell/sounds_effects.h"

namespace brontavel::build {

engine::GameObject& UiObject(engine::GameObject& parent, std::string name) {
    auto& o = parent.CreateChild(std::move(name));
    o.AddComponent<engine::RectTransform>();
    return o;
}

engine::Text& UiText(engine::GameObject& parent, std::string name, std::string text) {
    auto& t = UiObject(parent, std::move(name)).AddComponent<engine::Text>();
    t.text = std::move(text);
    return t;
}

// The image goes on the same object as the button because Caption looks it up there to tint it.
engine::Button& UiButton(engine::GameObject& parent, std::string name) {
    auto& o = UiObject(parent, std::move(name));
    o.AddComponent<engine::Image>();
    return o.AddComponent<engine::Button>();
}

engine::Text& LocalizedText(engine::GameObject& parent, std::string name, std::string code,
                            std::string fallback) {
    auto& t = UiText(parent, std::move(name), std::move(fallback));
    // The component sits on the text's own object and holds the code, while the text starts out
    // with the fallback.
    t.gameObject().AddComponent<LocalizedTextComponent>().localizedCode = std::move(code);
    return t;
}

engine::Text& Caption(engine::Button& button, std::string code, std::string fallback, engine::Color colour) {
    engine::GameObject& b = button.gameObject();
    // Pure white with no sprite counts as unstyled, so a colour or sprite given before this call
    // survives. Alpha is not compared.
    if (auto* image = b.GetComponent<engine::Image>();
        image && image->color.r == 1 && image->color.g == 1 && image->color.b == 1 && image->sprite.empty())
        image->color = colour;
    // With an empty code no LocalizedTextComponent is added, so nothing here ties the words to a
    // language. That suits symbols, such as the arrow on the reset button.
    engine::Text& t = code.empty() ? UiText(b, "Caption", std::move(fallback))
                                   : LocalizedText(b, "Caption", std::move(code), std::move(fallback));
    t.color = style::kInk;
    t.fontSize = style::kButtonFont;
    t.minFontSize = style::kSmall * 3 / 4;
    layout::Set(*t.gameObject().GetComponent<engine::RectTransform>(), {"", layout::kFill, {}, {-24, -12}});
    return t;
}

engine::GameObject& ModalPanel(engine::GameObject& parent, std::string name, std::string messageName,
                               std::string code, std::string fallback) {
    engine::GameObject& panel = UiObject(parent, std::move(name));
    panel.AddComponent<engine::Image>().color = style::kBackdrop;
    auto& window = UiObject(panel, "Window").AddComponent<engine::Image>();
    window.color = style::kPanelRaised;
    // The card takes no taps, so they go to the panel's own image behind it, which still blocks
    // the screen below.
    window.raycastTarget = false;
    engine::Text& message = LocalizedText(panel, std::move(messageName), std::move(code), std::move(fallback));
    message.color = style::kInk;
    message.minFontSize = style::kSmall;
    return panel;
}

engine::GameObject& Canvas(engine::Scene& scene, std::string name, int sortingOrder) {
    auto& o = scene.Create(std::move(name));
    o.AddComponent<engine::RectTransform>().placed = true;
    o.AddComponent<engine::Canvas>().sortingOrder = sortingOrder;
    o.AddComponent<engine::CanvasScaler>();
    return o;
}

engine::GameObject& MainCamera(engine::Scene& scene) {
    auto& cam = scene.Create("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<engine::Camera>();
    return cam;
}

engine::GameObject& SoundBank(engine::Scene& scene) {
    auto& o = scene.Create("SoundsEffects");
    o.AddComponent<engine::AudioSource>();
    o.AddComponent<SoundsEffects>();
    return o;
}

void ServiceHolders(engine::Scene& scene, bool withFirebase) {
    // The keep-alive component comes first: a later copy removes itself before its holders wake.
    auto& bannerObj = scene.Create("AdmobBanner");
    bannerObj.AddComponent<KeepAlive1>();
    // The banner manager is the hub: it is created first and then given pointers to the other
    // holders as they are made.
    auto& banner = bannerObj.AddComponent<AdmobManagerBanner>();
    auto& interstitialObj = scene.Create("AdmobInterstitial");
    interstitialObj.AddComponent<KeepAlive2>();
    banner.interstitial = &interstitialObj.AddComponent<AdmobManagerInterstitial>();
    auto& rewardedObj = scene.Create("Rewarded");
    rewardedObj.AddComponent<KeepAlive3>();
    banner.rewarded = &rewardedObj.AddComponent<AdmobManagerRewarded>();
    // Without Firebase the banner's `firebase` and `crashlytics` fields keep their initial values,
    // so code using them must allow for that.
    if (withFirebase) {
        auto& firebaseObj = scene.Create("Firebase");
        firebaseObj.AddComponent<KeepAlive4>();
        banner.firebase = &firebaseObj.AddComponent<FirebaseInit>();
        banner.crashlytics = &firebaseObj.AddComponent<CrashlyticsInit>();
        firebaseObj.AddComponent<FirebaseNotification>();
    }
}

void Localization(engine::Scene& scene) {
    auto& manager = scene.Create("LocalizationManager").AddComponent<LocalizationManager>();
    manager.languages = {Language::German, Language::English, Language::Spanish,
                         Language::French, Language::Italian, Language::Portuguese};
}

// The camera object must already carry its Camera component, as one from MainCamera does, because
// the component is looked up here once and handed to UpdateCameras.
void InGameAds(engine::Scene& scene, engine::GameObject& camera) {
    auto& holder = scene.Create("In Game Ads");
    holder.AddComponent<engine::ads::InGameAdsStartup>();
    holder.AddComponent<AdvertyInit>();
    scene.Create("UpdateCameras").AddComponent<UpdateCameras>().mainCamera =
        camera.GetComponent<engine::Camera>();
}

}  // namespace brontavel::build
