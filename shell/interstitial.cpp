/*
 * Keeps one interstitial ad loaded and decides when it may show. The holder's Update runs two
 * clocks: timerLimit, the pause after a shown ad, and timerCity, the free-drive time that leads to
 * a countdown and an ad while the class-wide game type is 0. The challenge hub and the garage
 * button reach the same ShowInterstitial, so the pause binds them too. The game type also picks
 * the analytics event, so it has to be set before showing. The hub's Start fills the class-wide
 * slots that its static methods use; an empty slot makes them skip that part.
 */
#include "shell/interstitial.h"

#include "engine/analytics.h"
#include "engine/numbers.h"
#include "engine/scene_util.h"
#include "engine/settings.h"
#include "shell/ads.h"
#include "shell/driving_hooks.h"

namespace brontavel {

namespace ads = engine::ads;

namespace {

// Gives null both for a missing object and for an object without a T, so callers test once.
template <typename T>
T* FindOn(engine::Runtime& rt, const char* objectName) {
    engine::GameObject* o = rt.Find(objectName);
    return o ? o->GetComponent<T>() : nullptr;
}

}  // namespace

void AdmobManagerInterstitial::Awake() {
    if (adUnitId.empty()) adUnitId = rt().Get<engine::Settings>().Get("interstitial_ad_unit");
}

void AdmobManagerInterstitial::Start() {
    Privacy = rt().store().GetInt("Privacy");
    // With any other Privacy value no ad is requested here; requested then stays false and Update
    // stops before the panel and the ad.
    if (Privacy == 1) RequestIntertitial();
}

void AdmobManagerInterstitial::RequestIntertitial() {
    if (interstitial) interstitial->Destroy();
    interstitial = rt().Get<ads::MobileAds>().CreateInterstitial(adUnitId);
    interstitial->LoadAd(ads::AdRequest{});
    // The listener holds a Ref, not a bare this, so a failure reported after the component is gone
    // does nothing.
    interstitial->OnAdFailedToLoad.AddListener(
        [self = engine::Ref<AdmobManagerInterstitial>(this)](const ads::AdError&) {
            if (auto* s = self.get()) s->HandleOnAdFailedToLoad();
        });
    interstitial->OnAdClosed.AddListener(
        engine::WhileAlive(this, &AdmobManagerInterstitial::HandleOnAdClosed));
    interstitial->OnAdPaid.AddListener(
        engine::WhileAlive(this, &AdmobManagerInterstitial::HandleAdPaidEvent));
    requested = true;
}

void AdmobManagerInterstitial::HandleOnAdFailedToLoad() {
    RequestIntertitial();
}

void AdmobManagerInterstitial::HandleOnAdClosed() {
    RequestIntertitial();
    // In free drive the pressed flags are cleared, so a pedal held when the ad opened does not
    // stay down after it.
    if (typeGame(rt()) == 0) InterstitialStartChallenge::resetButtons(rt());
}

void AdmobManagerInterstitial::HandleAdPaidEvent(const ads::AdValue& value) {
    LogPaidImpression(rt(), value, adUnitId);
}

void AdmobManagerInterstitial::TypeGame(int i) {
    typeGame(rt()) = i;
}

void AdmobManagerInterstitial::FirebaseInfo(engine::Runtime& rt) {
    static constexpr const char* kEvents[] = {"Intersticial_City", "Intersticial_Race",
                                              "Intersticial_Radar", "Intersticial_Parkour",
                                              "Intersticial_Garaje"};
    // The type is the index into kEvents, so the order of the names is fixed by the game types: 0
    // logs Intersticial_City, 4 logs Intersticial_Garaje, anything outside 0 to 4 logs nothing.
    int type = typeGame(rt);
    if (type >= 0 && type <= 4) rt.Get<engine::Analytics>().LogEvent(kEvents[type]);
}

void AdmobManagerInterstitial::ShowInterstitial() {
    rt().log().Write("INTERSTITIAL");
    // A timerLimit of 0.1 or more means the pause is still running, and the request is dropped,
    // not queued.
    if (!interstitial || !interstitial->IsLoaded() || !(timerLimit < 0.1f)) return;
    interstitial->Show();
    timerCity = 0;
    // 0.1 is the smallest value that Update counts as a running pause. With limit at 25 the next
    // ad is possible after about 24.9 seconds.
    timerLimit = 0.1f;
    FirebaseInfo(rt());
}

void AdmobManagerInterstitial::FetchPanel() {
    auto* hud = FindOn<AdBreakHud>(rt(), "THE MANAGER");
    PausaPublicitaria = hud ? hud->adBreakPanel() : nullptr;
    PausaPublicitariaTimer = hud ? hud->adBreakText() : nullptr;
}

void AdmobManagerInterstitial::Update() {
    const float dt = rt().time().deltaTime;
    // The pause runs in every game type, so it stands before the type check; 0 means no pause.
    if (timerLimit >= 0.1f) {
        timerLimit += dt;
        if (timerLimit > limit) timerLimit = 0;
    }
    if (typeGame(rt()) != 0) return;
    timerCity += dt;
    if (!requested) return;
    if (timerLimit < 0.1f && interstitial && interstitial->IsLoaded()) {
        // With 90 seconds set, the panel comes up from 84.5 on. If the ad loads only after 90, it
        // shows in the first frame that finds it loaded, with no countdown before it.
        if (timerCity < timeInterstitialCity - 5.5f) return;
        if (engine::GameObject* panel = PausaPublicitaria.get()) {
            panel->SetActive(true);
            if (auto* text = PausaPublicitariaTimer.get())
                text->text =
                    "advertising break in " + engine::FormatF0(timeInterstitialCity - timerCity);
        } else {
            // The panel found here is used from the next frame. Without a HUD the ad still shows
            // on time.
            FetchPanel();
        }
        if (timerCity >= timeInterstitialCity) {
            ShowInterstitial();
            timerCity = 0;
            if (engine::GameObject* panel = PausaPublicitaria.get()) panel->SetActive(false);
        }
    } else if (engine::GameObject* panel = PausaPublicitaria.get()) {
        // Takes the panel down when the ad is lost or a pause begins during the countdown.
        panel->SetActive(false);
    }
}

void AdmobManagerInterstitial::OnDisable() {
    if (interstitial) interstitial->Destroy();
}

// ---- the challenge hub

void InterstitialStartChallenge::Start() {
    Shared& s = Slots(rt());
    s.AdmobInterstitial = FindOn<AdmobManagerInterstitial>(rt(), "AdmobInterstitial");
    engine::GameObject* ghost = rt().Find("GhostPlayer");
    auto* saver = ghost ? ghost->GetComponent<DistanceSaver>() : nullptr;
    // DistanceSaver is not an engine type, so the Ref holds the component side of the same object;
    // InterstitialChallenge casts it back.
    s.Ghost = dynamic_cast<engine::Component*>(saver);
    StartCoroutine(FindButtonsLater());
}

engine::Routine InterstitialStartChallenge::FindButtonsLater() {
    co_await engine::WaitForSeconds{4.0f};
    Shared& s = Slots(rt());
    engine::Runtime& r = rt();
    s.button1 = FindOn<engine::TouchButton>(r, "Gas");
    s.button2 = FindOn<engine::TouchButton>(r, "Handbrake");
    s.button3 = FindOn<engine::TouchButton>(r, "Brake");
    s.button4 = FindOn<engine::TouchButton>(r, "Right");
    s.button5 = FindOn<engine::TouchButton>(r, "Left");
    s.button6 = FindOn<engine::TouchButton>(r, "RearView");
}

// The order matters: the distance is saved before the ad opens, and the type is set before
// ShowInterstitial because FirebaseInfo reads it. The city clock restarts even when the ad is
// refused.
void InterstitialStartChallenge::InterstitialChallenge(engine::Runtime& rt, int i) {
    Shared& s = Slots(rt);
    if (auto* ghost = dynamic_cast<DistanceSaver*>(s.Ghost.get())) ghost->SaveDistance();
    auto* holder = s.AdmobInterstitial.get();
    if (holder) holder->timerCity = 0;
    AdmobManagerInterstitial::typeGame(rt) = i;
    if (holder) holder->ShowInterstitial();
}

void InterstitialStartChallenge::ChangeTypeGame(engine::Runtime& rt, int i) {
    if (auto* holder = Slots(rt).AdmobInterstitial.get()) holder->timerCity = 0;
    AdmobManagerInterstitial::typeGame(rt) = i;
}

void InterstitialStartChallenge::resetButtons(engine::Runtime& rt) {
    Shared& s = Slots(rt);
    engine::TouchButton* buttons[] = {s.button1.get(), s.button2.get(), s.button3.get(),
                                      s.button4.get(), s.button5.get(), s.button6.get()};
    // All or nothing: one missing button leaves the other five untouched, as before
    // FindButtonsLater has first filled the slots.
    for (auto* b : buttons)
        if (!b) return;
    for (auto* b : buttons)
        b->pressed = false;
}

// ---- back to the garage

void AddIntersticialBackGarage::Start() {
    AdmobInterstitial = FindOn<AdmobManagerInterstitial>(rt(), "AdmobInterstitial");
    auto* button = backGarage.get();
    if (!button) return;
    engine::Ref<AddIntersticialBackGarage> self(this);
    button->onClick.AddListener([self] {
        // The game type is not changed here, so the event logged is that of the type set last.
        if (auto* s = self.get())
            if (auto* holder = s->AdmobInterstitial.get()) holder->ShowInterstitial();
    });
}

}  // namespace brontavel
