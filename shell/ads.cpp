/*
 * Starts advertising, analytics and crash reporting once consent is stored as "Privacy" = 1, and
 * keeps a rewarded video ready. Consent already given is picked up by the components' own start
 * methods; consent given during play goes through IniciarTodo, which starts the linked components
 * directly. The rewarded component replaces its video after a reward, a close or a failed load,
 * and tells old videos' events from the newest one's by pointer. Paid events of banner and
 * rewarded video end in one logging function.
 */
#include "shell/ads.h"

#include <cmath>

#include "engine/analytics.h"
#include "engine/device.h"
#include "engine/scene_util.h"
#include "engine/settings.h"
#include "shell/interstitial.h"

namespace brontavel {

namespace ads = engine::ads;

// Sends the same parameters under both event names. The value is in whole currency units, so
// 1500000 micros are logged as 1.5; the currency is passed on unconverted.
void LogPaidImpression(engine::Runtime& rt, const ads::AdValue& value,
                       const std::string& adUnitId) {
    // Micros go through a 32-bit float before the division, as the impression value always has.
    float units = static_cast<float>(value.valueMicros) / 1000000.0f;
    std::vector<engine::EventParam> params{
        {"value", static_cast<double>(units)},
        {"currency", value.currencyCode},
        {"precision", std::string(ads::PrecisionName(value.precision))},
        {"adunitid", adUnitId},
    };
    auto& analytics = rt.Get<engine::Analytics>();
    analytics.LogEvent("paid_ad_impression", params);
    analytics.LogEvent("cohort_ad_impression", params);
}

void LogAdapterStates(engine::Runtime& rt, const ads::InitializationStatus& status) {
    for (const auto& [name, state] : status.adapters) {
        if (state == ads::AdapterState::NotReady)
            rt.log().Write("Adapter: " + name + " not ready.");
        else
            rt.log().Write("Adapter: " + name + " is initialized.");
    }
}

// ---- banner and the consent start

void AdmobManagerBanner::Awake() {
    // An id already set on the component wins; the setting only fills an empty one.
    if (adUnitId.empty()) adUnitId = rt().Get<engine::Settings>().Get("banner_ad_unit");
    Privacy = rt().store().GetInt("Privacy");
    if (Privacy == 1) IniciarAdmob();
}

void AdmobManagerBanner::Start() {
    // Consent is read again here, so the value stored by now decides on the banner, not the one
    // seen in Awake.
    Privacy = rt().store().GetInt("Privacy");
    if (Privacy != 1) return;
    RequestBanner();
    rt().log().Write("BANNER");
}

void AdmobManagerBanner::IniciarAdmob() {
    // The callback holds the runtime rather than this component, so it does not depend on the
    // component still existing when the adapters report.
    engine::Runtime* r = &rt();
    r->Get<ads::MobileAds>().Initialize(
        [r](const ads::InitializationStatus& s) { LogAdapterStates(*r, s); });
}

void AdmobManagerBanner::RequestBanner() {
    auto& service = rt().Get<ads::MobileAds>();
    ads::AdSize size = ads::AdSize::AnchoredAdaptive(rt(), rt().Get<engine::Device>().screenWidth);
    bannerView = service.CreateBanner(adUnitId, size, ads::AdPosition::Bottom);
    bannerView->LoadAd(ads::AdRequest{});
    bannerView->OnAdPaid.AddListener(
        engine::WhileAlive(this, &AdmobManagerBanner::HandleAdPaidEvent));
}

// Does not check consent itself. The direct calls are needed because the linked components' Start
// methods do nothing without consent; a link that is not set is skipped.
void AdmobManagerBanner::IniciarTodo() {
    IniciarAdmob();
    RequestBanner();
    if (auto* i = interstitial.get()) i->RequestIntertitial();
    if (auto* r = rewarded.get()) r->RequestRewardedBasedVideo();
    if (auto* f = firebase.get()) f->IniciarFirebase();
    if (auto* c = crashlytics.get()) c->IniciarCrashlytics();
}

void AdmobManagerBanner::DestruirBanner() {
    // Null until a banner has been requested, as when consent was never given.
    if (bannerView) bannerView->Destroy();
}

void AdmobManagerBanner::OnDisable() {
    DestruirBanner();
}

void AdmobManagerBanner::OnDestroy() {
    DestruirBanner();
}

void AdmobManagerBanner::HandleAdPaidEvent(const ads::AdValue& value) {
    LogPaidImpression(rt(), value, adUnitId);
}

// ---- rewarded video

void AdmobManagerRewarded::Awake() {
    if (adUnitId.empty()) adUnitId = rt().Get<engine::Settings>().Get("rewarded_ad_unit");
}

void AdmobManagerRewarded::Start() {
    Privacy = rt().store().GetInt("Privacy");
    if (Privacy == 1) RequestRewardedBasedVideo();
}

void AdmobManagerRewarded::RequestRewardedBasedVideo() {
    // Only the newest video is ever shown, so an older one is released unless it is on screen
    // (its earned and closed events are still to come): a late "loaded" of an older video
    // could otherwise claim a video that a press would not show.
    if (rewardedVideo && rewardedVideo != onScreen_) rewardedVideo->Destroy();
    rewardedVideo = rt().Get<ads::MobileAds>().CreateRewarded(adUnitId);
    // Each video gets its own record, and its listeners hold a copy of the pointer. Events of an
    // older video thus never mark the outcome of a newer one.
    outcome_ = std::make_shared<RewardedOutcome>();
    VideoCargado = 0;  // it tells whether the newest video, the one a press shows, has loaded
    // Serves only as an identity to compare, never dereferenced. Capturing the shared pointer in
    // the video's own listeners would make the video keep itself alive.
    const ads::RewardedAd* ad = rewardedVideo.get();
    engine::Ref<AdmobManagerRewarded> self(this);
    rewardedVideo->OnUserEarnedReward.AddListener(
        [self, outcome = outcome_](const ads::Reward& reward) {
            // Recorded before the component is looked up, so whoever holds the outcome learns of
            // the reward even if the component is gone.
            outcome->earned = true;
            if (auto* s = self.get()) s->HandleRewardBaseVideoRewarded(reward);
        });
    rewardedVideo->OnAdLoaded.AddListener([self, ad] {
        if (auto* s = self.get()) s->HandleRewardBasedVideoLoaded(ad);
    });
    rewardedVideo->OnAdFailedToLoad.AddListener([self, ad](const ads::AdError&) {
        if (auto* s = self.get()) s->HandleRewardBasedVideoFailedToLoad(ad);
    });
    rewardedVideo->OnAdClosed.AddListener([self, ad, outcome = outcome_] {
        outcome->closed = true;
        if (auto* s = self.get()) {
            // Must come before the handler: the handler requests a new video, and a closed one
            // still marked as on screen would not be released.
            if (s->onScreen_.get() == ad) s->onScreen_.reset();
            s->HandleRewardBasedVideoClosed();
        }
    });
    rewardedVideo->OnAdPaid.AddListener(
        engine::WhileAlive(this, &AdmobManagerRewarded::HandleAdPaidEvent));
    rewardedVideo->LoadAd(ads::AdRequest{});
}

void AdmobManagerRewarded::HandleRewardBasedVideoLoaded(const ads::RewardedAd* sender) {
    // An older video may still report after its replacement was requested; it must not mark the
    // newer one as loaded.
    if (sender == rewardedVideo.get()) VideoCargado = 1;
}

void AdmobManagerRewarded::HandleRewardBasedVideoFailedToLoad(const ads::RewardedAd* sender) {
    if (sender != rewardedVideo.get()) return;
    RequestRewardedBasedVideo();
    VideoCargado = 0;
}

void AdmobManagerRewarded::HandleRewardBaseVideoRewarded(const ads::Reward& reward) {
    VideoCompleto = 1;
    // Fractions are cut towards zero, so 2.9 gives 2.
    rewardAmount = static_cast<int>(std::trunc(reward.amount));
    // The video that earned this is still on screen, so the request leaves it undestroyed and its
    // close event can still arrive.
    RequestRewardedBasedVideo();
}

void AdmobManagerRewarded::HandleRewardBasedVideoClosed() {
    RequestRewardedBasedVideo();
    // Set on every close, also after a reward: an earned and closed video leaves both
    // VideoCompleto and VideoIncompleto at 1.
    VideoIncompleto = 1;
}

std::shared_ptr<const RewardedOutcome> AdmobManagerRewarded::ShowRewardBasedVideo() {
    // Every null return leaves the flags and onScreen_ as they were, so a press that shows nothing
    // does not wipe the previous result.
    if (!rewardedVideo || !rewardedVideo->IsLoaded()) return nullptr;
    rewardedVideo->Show();
    if (!rewardedVideo->IsShowing()) return nullptr;  // another ad is on screen
    onScreen_ = rewardedVideo;
    VideoCompleto = 0;
    VideoIncompleto = 0;
    return outcome_;
}

// Clears the flags but not rewardAmount. A video still on screen keeps its listeners and can set
// the flags again.
void AdmobManagerRewarded::ReiniciarTodo() {
    VideoIncompleto = 0;
    VideoCargado = 0;
    VideoCompleto = 0;
    RequestRewardedBasedVideo();
}

void AdmobManagerRewarded::HandleAdPaidEvent(const ads::AdValue& value) {
    LogPaidImpression(rt(), value, adUnitId);
}

// ---- analytics and crash reporter

void FirebaseInit::Start() {
    if (rt().store().GetInt("Privacy") == 1) IniciarFirebase();
}

void FirebaseInit::IniciarFirebase() {
    auto& analytics = rt().Get<engine::Analytics>();
    // Collection is switched on whatever status the check reports, unlike the crash reporter
    // below, which needs Available.
    analytics.CheckAndFixDependenciesAsync(
        [&analytics](engine::DependencyStatus) { analytics.SetCollectionEnabled(true); });
}

void CrashlyticsInit::Start() {
    if (rt().store().GetInt("Privacy") == 1) IniciarCrashlytics();
}

void CrashlyticsInit::IniciarCrashlytics() {
    engine::Runtime* r = &rt();
    r->Get<engine::Analytics>().CheckAndFixDependenciesAsync([r](engine::DependencyStatus status) {
        if (status == engine::DependencyStatus::Available)
            r->Get<engine::Analytics>().DefaultInstance();
        else
            r->log().Write(std::string("Could not resolve all Firebase dependencies: ") +
                           engine::DependencyStatusName(status));
    });
}

// ---- in-game advertising camera

void UpdateCameras::Start() {
    engine::GameObject* holder = rt().Find("In Game Ads");
    // Without the named object or its startup component the reference stays null and no camera is
    // handed over.
    inGameAds = holder ? holder->GetComponent<engine::ads::InGameAdsStartup>() : nullptr;
    if (auto* startup = inGameAds.get()) startup->SetCamera(mainCamera.get());
}

}  // namespace brontavel
