#pragma once
// Consent and the ad, analytics and crash-reporter holders: banner, rewarded video, the
// analytics start, the crash reporter start and the in-game advertising camera.
#include <memory>
#include <string>

#include "engine/ads.h"
#include "engine/render.h"
#include "engine/runtime.h"

namespace brontavel {

class AdmobManagerInterstitial;
class AdmobManagerRewarded;
class FirebaseInit;
class CrashlyticsInit;

// Logs "paid_ad_impression" and "cohort_ad_impression" for one ad impression.
void LogPaidImpression(engine::Runtime& rt, const engine::ads::AdValue& value,
                       const std::string& adUnitId);
// Writes each mediation adapter's state to the debug log.
void LogAdapterStates(engine::Runtime& rt, const engine::ads::InitializationStatus& status);

class AdmobManagerBanner : public engine::Component {
  public:
    std::shared_ptr<engine::ads::BannerView> bannerView;
    int Privacy = 0;
    engine::Ref<AdmobManagerInterstitial> interstitial;
    engine::Ref<AdmobManagerRewarded> rewarded;
    engine::Ref<FirebaseInit> firebase;
    engine::Ref<CrashlyticsInit> crashlytics;
    std::string adUnitId;

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    void IniciarAdmob();
    void RequestBanner();
    // The consent start: the caller has stored "Privacy" = 1.
    void IniciarTodo();
    void DestruirBanner();
    void HandleAdPaidEvent(const engine::ads::AdValue& value);
};

// What became of one rewarded video; each video is shown once at most.
struct RewardedOutcome {
    bool earned = false;  // its reward was earned
    bool closed = false;  // it closed, earned or not
};

class AdmobManagerRewarded : public engine::Component {
  public:
    std::shared_ptr<engine::ads::RewardedAd> rewardedVideo;
    int VideoCargado = 0;
    int VideoCompleto = 0;
    int VideoIncompleto = 0;
    int rewardAmount = 0;
    int Privacy = 0;
    std::string adUnitId;

    void Awake() override;
    void Start() override;

    void RequestRewardedBasedVideo();
    // Shows the loaded video; what becomes of it, or null when none was shown. Consumers ask
    // through a RewardedRequest.
    std::shared_ptr<const RewardedOutcome> ShowRewardBasedVideo();
    void ReiniciarTodo();

    void HandleRewardBaseVideoRewarded(const engine::ads::Reward& reward);
    void HandleRewardBasedVideoLoaded(const engine::ads::RewardedAd* sender);
    void HandleRewardBasedVideoFailedToLoad(const engine::ads::RewardedAd* sender);
    void HandleRewardBasedVideoClosed();
    void HandleAdPaidEvent(const engine::ads::AdValue& value);

  private:
    std::shared_ptr<engine::ads::RewardedAd> onScreen_;  // shown, its closed event still to come
    std::shared_ptr<RewardedOutcome> outcome_;            // of rewardedVideo
};

// Starts analytics collection once its dependency check completes.
class FirebaseInit : public engine::Component {
  public:
    void Start() override;
    void IniciarFirebase();
};

// Starts the crash reporter once its own dependency check reports it available.
class CrashlyticsInit : public engine::Component {
  public:
    void Start() override;
    void IniciarCrashlytics();
};

// Hands the scene's main camera to the in-game advertising service on "In Game Ads".
class UpdateCameras : public engine::Component {
  public:
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::ads::InGameAdsStartup> inGameAds;
    void Start() override;
};

// Components the scenes carry without behaviour.
class AdvertyInit : public engine::Component {
  public:
    void SetCamera(engine::Camera*) {}
};
class FirebaseNotification : public engine::Component {};
class AppReview : public engine::Component {};
class RemoteTest : public engine::Component {};

}  // namespace brontavel
