#include "scenes/build_helpers.h"

#include "engine/audio.h"
#include "engine/render.h"
#include "shell/keep_alive.h"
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

engine::Button& UiButton(engine::GameObject& parent, std::string name) {
    auto& o = UiObject(parent, std::move(name));
    o.AddComponent<engine::Image>();
    return o.AddComponent<engine::Button>();
}

engine::GameObject& Canvas(engine::Scene& scene, std::string name, int sortingOrder) {
    auto& o = scene.Create(std::move(name));
    o.AddComponent<engine::RectTransform>();
    o.AddComponent<engine::Canvas>().sortingOrder = sortingOrder;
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
    scene.Create("AdmobBanner").AddComponent<KeepAlive1>();
    scene.Create("AdmobInterstitial").AddComponent<KeepAlive2>();
    scene.Create("Rewarded").AddComponent<KeepAlive3>();
    if (withFirebase) scene.Create("Firebase").AddComponent<KeepAlive4>();
}

}  // namespace brontavel::build
