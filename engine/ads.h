#pragma once
// Mobile ads stand-in: banner, interstitial and rewarded formats. Nothing is fetched or shown
// for real; loads, shows, rewards and paid impressions are simulated and observable, and
// every event is delivered at the runtime's service point, never inside the call that caused
// it. Tests and the runner steer what the next loads do and end what is on screen.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/object.h"
#include "engine/recent.h"
#include "engine/render.h"

namespace engine {

class Runtime;

namespace ads {

enum class AdapterState { NotReady, Ready };

// Adapter name -> state, in name order.
struct InitializationStatus {
    std::map<std::string, AdapterState> adapters;
};

enum class PrecisionType { Unknown, Estimated, PublisherProvided, Precise };
// "Unknown", "Estimated", "PublisherProvided", "Precise".
const char* PrecisionName(PrecisionType p);

struct AdValue {
    long long valueMicros = 0;
    std::string currencyCode;
    PrecisionType precision = PrecisionType::Unknown;
};

struct AdError {
    std::string message;
};

struct Reward {
    std::string type;
    double amount = 0;
};

// A request without targeting or extras.
struct AdRequest {};

enum class Format { Banner, Interstitial, Rewarded };
const char* FormatName(Format f);  // "banner", "interstitial", "rewarded"

class MobileAds;

// What interstitial and rewarded ads share.
class FullScreenAd {
  public:
    virtual ~FullScreenAd() = default;
    const std::string& adUnitId() const { return unit_; }
    Format format() const { return format_; }
    // Starts a load; OnAdLoaded or OnAdFailedToLoad follows at a later service point. A second
    // load while one is pending or loaded does nothing; a failed ad may load again, a closed
    // (spent) or destroyed one never does.
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return state_ == State::Loaded; }
    bool IsShowing() const { return state_ == State::Showing; }
    bool destroyed() const { return state_ == State::Destroyed; }
    // Events of a destroyed ad are dropped; the ad on screen goes without a close event.
    void Destroy();

    Event<> OnAdLoaded;
    Event<const AdError&> OnAdFailedToLoad;
    Event<> OnAdClosed;
    Event<const AdValue&> OnAdPaid;

  protected:
    FullScreenAd(MobileAds& service, Format f, std::string unit);
    // False when not loaded or another ad is on screen; the ad is then on screen until it
    // closes.
    bool BeginShow();

  private:
    friend class MobileAds;
    enum class State { New, Loading, Loaded, Showing, Closed, Failed, Destroyed };
    MobileAds& service_;
    Format format_;
    std::string unit_;
    State state_ = State::New;
    double showStarted_ = 0;            // service clock, for the automatic end
    std::weak_ptr<FullScreenAd> self_;  // set by the service; pending events hold this
};

class InterstitialAd : public FullScreenAd {
  public:
    // Shows the loaded ad (then OnAdPaid, and OnAdClosed when it ends); nothing otherwise.
    void Show();

  private:
    friend class MobileAds;
    InterstitialAd(MobileAds& s, std::string unit)
        : FullScreenAd(s, Format::Interstitial, std::move(unit)) {}
};

class RewardedAd : public FullScreenAd {
  public:
    // Shows the loaded video. When it ends with the reward: OnUserEarnedReward, then
    // OnAdClosed; closed early: OnAdClosed only.
    void Show();
    Event<const Reward&> OnUserEarnedReward;

  private:
    friend class MobileAds;
    RewardedAd(MobileAds& s, std::string unit)
        : FullScreenAd(s, Format::Rewarded, std::move(unit)) {}
};

enum class AdPosition { Top, Bottom };

struct AdSize {
    int width = 0, height = 0;
    // The anchored adaptive banner size for the current orientation at this width.
    static AdSize AnchoredAdaptive(Runtime& rt, int width);
};

class BannerView {
  public:
    const std::string& adUnitId() const { return unit_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    // Loads and shows; a loaded banner pays one impression (OnAdPaid). A load while one is
    // pending does nothing; a load of a loaded banner refreshes it.
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return loaded_; }
    bool destroyed() const { return destroyed_; }
    void Destroy();

    Event<> OnBannerAdLoaded;
    Event<const AdError&> OnBannerAdLoadFailed;
    Event<const AdValue&> OnAdPaid;

  private:
    friend class MobileAds;
    BannerView(MobileAds& s, std::string unit, AdSize size, AdPosition pos)
        : service_(s), unit_(std::move(unit)), size_(size), position_(pos) {}
    MobileAds& service_;
    std::string unit_;
    AdSize size_;
    AdPosition position_;
    bool loaded_ = false, pending_ = false, failed_ = false, destroyed_ = false;
    std::weak_ptr<BannerView> self_;
};

// The service: rt.Get<ads::MobileAds>().
class MobileAds {
  public:
    explicit MobileAds(Runtime& rt);
    ~MobileAds();
    MobileAds(const MobileAds&) = delete;
    MobileAds& operator=(const MobileAds&) = delete;

    // Completion at a later service point with every adapter's state.
    void Initialize(std::function<void(const InitializationStatus&)> done);
    std::shared_ptr<InterstitialAd> CreateInterstitial(std::string adUnitId);
    std::shared_ptr<RewardedAd> CreateRewarded(std::string adUnitId);
    std::shared_ptr<BannerView> CreateBanner(std::string adUnitId, AdSize size,
                                             AdPosition position);

    // ---- steering (tests and the runner)
    struct Behaviour {
        bool loadsSucceed = true;       // what the next load requests get
        float loadDelay = 0.5f;         // seconds of unscaled time until a load answers
        bool autoFinish = false;        // full-screen ads end by themselves (a person playing)
        float interstitialSeconds = 3;  // how long an automatic interstitial stays
        float rewardedSeconds = 5;      // how long an automatic video plays (then pays)
        AdValue paid{1500000, "USD", PrecisionType::Estimated};  // each impression's value
        double rewardAmount = 10;
        std::map<std::string, AdapterState> adapters{{"PrimaryNetwork", AdapterState::Ready},
                                                     {"ExampleNetwork", AdapterState::NotReady}};
    };
    Behaviour& behaviour() { return behaviour_; }
    // Ends the video on screen with the reward / the ad on screen without it. False when
    // nothing is showing (EarnShowing: when no rewarded video is showing).
    bool EarnShowing();
    bool CloseShowing();

    // ---- observation
    struct Counts {
        int initializations = 0;
        int requests[3] = {0, 0, 0};  // by Format
        int shows[3] = {0, 0, 0};
        int paidEvents = 0;
    };
    const Counts& counts() const { return counts_; }
    // The newest initializations and load requests (at most Recent::kDefaultCapacity), in
    // the order they were made: "initialize", "load banner", "load interstitial",
    // "load rewarded". counts() keeps the totals.
    const std::deque<std::string>& calls() const { return calls_.items(); }
    bool initialized() const { return initialized_; }
    // The full-screen ad on screen, if any.
    FullScreenAd* showing() const;
    // Live objects of a format, oldest first: not destroyed, and held by the game or on
    // screen.
    std::vector<std::shared_ptr<FullScreenAd>> Live(Format f) const;
    std::vector<std::shared_ptr<BannerView>> LiveBanners() const;
    // The runner's `ads` report, one "label: value" line each:
    //   ads: initialized yes|no
    //   behaviour: loads ok|fail, delay <s>s, auto-finish on|off
    //   banner "<unit>": new|loading|loaded|failed, <w>x<h> top|bottom
    //   interstitial "<unit>": new|loading|loaded|showing|closed|failed
    //   rewarded "<unit>": ...
    //   (one line per live object: banners, interstitials, rewarded, oldest first; or
    //   "live: none")
    //   counts: initializations <n>, requests <banner>/<interstitial>/<rewarded>,
    //           shows <banner>/<interstitial>/<rewarded>, paid <n>   (on one line)
    std::string Describe() const;

  private:
    friend class FullScreenAd;
    friend class InterstitialAd;
    friend class RewardedAd;
    friend class BannerView;
    // Runs fn at the first service point that began after this call, once `due` (service
    // clock) and frame `minFrame` have come. target: the ad whose event it is (null for none).
    void Queue(const void* target, double due, long long minFrame, std::function<void()> fn);
    void QueueNow(const void* target, std::function<void()> fn) {
        Queue(target, Now(), 0, std::move(fn));
    }
    void QueueLoad(const void* target, std::function<void()> fn);
    void Pump();
    double Now() const;
    // Records an initialization or a load request in calls() and the service steps.
    void Call(std::string what);
    bool EndShowing(bool earned);
    // Drops the object's pending events and lets go of it if it was kept alive. May free
    // the object: callers must not touch it afterwards.
    void Forget(const void* target);

    Runtime& rt_;
    Behaviour behaviour_;
    Counts counts_;
    Recent<std::string> calls_;
    bool initialized_ = false;
    std::vector<std::weak_ptr<FullScreenAd>> fullScreen_;
    std::vector<std::weak_ptr<BannerView>> banners_;
    // The ad on screen, kept until its close is delivered.
    std::vector<std::shared_ptr<FullScreenAd>> keepAlive_;
    struct Task {
        double due;
        long long minFrame;
        unsigned long long seq;
        const void* target;
        std::function<void()> fn;
    };
    std::vector<Task> tasks_;
    unsigned long long seq_ = 0;
};

// In-game advertising: its start-up component places ads inside the 3D scene on the camera
// it is handed.
class InGameAdsStartup : public Component {
  public:
    void SetCamera(Camera* camera) { camera_ = camera; }
    Camera* camera() const { return camera_.get(); }

  private:
    Ref<Camera> camera_;
};

}  // namespace ads
}  // namespace engine
