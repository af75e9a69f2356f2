/*
 * Simulates an ad service inside the runtime: requests are answered from behaviour_ rather than by
 * a network. Each request, show and close queues a task, and Pump, run at the runtime's service
 * points, delivers the due ones, so handlers run from there and not inside the call that caused
 * them. Callers own the ads through shared pointers; the service keeps weak lists for reporting
 * and a strong hold in keepAlive_ while a full-screen ad is up. A full-screen ad must be created,
 * loaded and reported loaded before it can be shown, and it can be shown once.
 */
#include "engine/ads.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "engine/device.h"
#include "engine/runtime.h"
#include "engine/service_steps.h"

namespace engine::ads {

namespace {

// Float clocks drift; a due time within this of now counts as come.
constexpr double kSlack = 1e-6;

// The result indexes count arrays of three elements, so the values of Format must stay within 0 to
// 2.
int Index(Format f) {
    return static_cast<int>(f);
}

// std::to_chars writes the shortest text that reads back as the same value, so 0.5 prints as "0.5"
// where std::to_string would give "0.500000".
std::string Number(double v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

AdError NoFill(const std::string& unit) {
    return AdError{"No fill for ad unit \"" + unit + "\""};
}

}  // namespace

const char* PrecisionName(PrecisionType p) {
    switch (p) {
        case PrecisionType::Unknown:
            return "Unknown";
        case PrecisionType::Estimated:
            return "Estimated";
        case PrecisionType::PublisherProvided:
            return "PublisherProvided";
        case PrecisionType::Precise:
            return "Precise";
    }
    // Reached only by a number outside the named values, which a cast can produce.
    return "Unknown";
}

const char* FormatName(Format f) {
    switch (f) {
        case Format::Banner:
            return "banner";
        case Format::Interstitial:
            return "interstitial";
        case Format::Rewarded:
            return "rewarded";
    }
    return "banner";
}

AdSize AdSize::AnchoredAdaptive(Runtime& rt, int width) {
    const Device& d = rt.Get<Device>();
    // The shorter side does not change when the screen is turned. 1280x720 gives 720 and so a
    // height of 90; 1136x640 gives 640 and a height of 50. The width passes through as given.
    int shortSide = std::min(d.screenWidth, d.screenHeight);
    return {width, shortSide < 720 ? 50 : 90};
}

// ---- full-screen ads

FullScreenAd::FullScreenAd(MobileAds& service, Format f, std::string unit)
    : service_(service), format_(f), unit_(std::move(unit)) {}

void FullScreenAd::LoadAd(const AdRequest&) {
    // A spent (closed) or destroyed ad never loads again; a failed one may retry.
    if (state_ != State::New && state_ != State::Failed) return;
    state_ = State::Loading;
    ++service_.counts_.requests[Index(format_)];
    service_.Call(std::string("load ") + FormatName(format_));
    // The outcome is fixed at the time of the request; changing behaviour_ later does not affect a
    // load already queued.
    bool ok = service_.behaviour_.loadsSucceed;
    // A weak pointer, so a queued load does not keep alive an ad its owner has dropped.
    std::weak_ptr<FullScreenAd> weak = self_;
    service_.QueueLoad(this, [weak, ok] {
        auto ad = weak.lock();
        if (!ad || ad->state_ != State::Loading) return;
        if (ok) {
            // The state changes before the event, so a handler can call Show at once, or, after a
            // failure, call LoadAd again.
            ad->state_ = State::Loaded;
            ad->OnAdLoaded.Invoke();
        } else {
            ad->state_ = State::Failed;
            ad->OnAdFailedToLoad.Invoke(NoFill(ad->unit_));
        }
    });
}

void FullScreenAd::Destroy() {
    if (state_ == State::Destroyed) return;
    // Marked before Forget, so a task already taken into Pump's running batch sees the ad as
    // destroyed and skips its event. No member may be touched after Forget.
    state_ = State::Destroyed;
    MobileAds& service = service_;
    service.Forget(this);  // may free this object
}

// Refuses without changing anything unless the ad is loaded and no other full-screen ad is up, so
// at most one shows at a time.
bool FullScreenAd::BeginShow() {
    if (state_ != State::Loaded || service_.showing()) return false;
    auto self = self_.lock();
    if (!self) return false;
    state_ = State::Showing;
    showStarted_ = service_.Now();
    ++service_.counts_.shows[Index(format_)];
    // Keeps the ad alive on screen even if the caller lets go of it. The hold ends when the close
    // is delivered or the ad is destroyed.
    service_.keepAlive_.push_back(self);
    AdValue value = service_.behaviour_.paid;
    std::weak_ptr<FullScreenAd> weak = self_;
    MobileAds* service = &service_;
    service_.QueueNow(this, [weak, value, service] {
        auto ad = weak.lock();
        if (!ad || ad->destroyed()) return;
        ++service->counts_.paidEvents;
        ad->OnAdPaid.Invoke(value);
    });
    return true;
}

void InterstitialAd::Show() {
    // The result is dropped, so showing an ad that is not ready does nothing and raises no event.
    BeginShow();
}

void RewardedAd::Show() {
    BeginShow();
}

// ---- banners

void BannerView::LoadAd(const AdRequest&) {
    // Only a pending load blocks a new one: unlike a full-screen ad, a loaded banner may load
    // again.
    if (destroyed_ || pending_) return;
    pending_ = true;
    ++service_.counts_.requests[Index(Format::Banner)];
    service_.Call("load banner");
    bool ok = service_.behaviour_.loadsSucceed;
    AdValue value = service_.behaviour_.paid;
    std::weak_ptr<BannerView> weak = self_;
    MobileAds* service = &service_;
    service_.QueueLoad(this, [weak, ok, value, service] {
        auto b = weak.lock();
        if (!b || b->destroyed_) return;
        b->pending_ = false;
        b->loaded_ = ok;
        b->failed_ = !ok;
        if (!ok) {
            b->OnBannerAdLoadFailed.Invoke(NoFill(b->unit_));
            return;
        }
        // Banners have no separate show step, so each successful load counts as a show.
        ++service->counts_.shows[Index(Format::Banner)];
        b->OnBannerAdLoaded.Invoke();
        // The handler just run may have destroyed the banner, in which case no paid event follows.
        // The locked pointer keeps the object itself valid for this check.
        if (b->destroyed_) return;
        ++service->counts_.paidEvents;
        b->OnAdPaid.Invoke(value);
    });
}

void BannerView::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    loaded_ = pending_ = false;
    MobileAds& service = service_;
    service.Forget(this);
}

// ---- the service

MobileAds::MobileAds(Runtime& rt) : rt_(rt) {
    // The callback captures this, so the service must last as long as the runtime can still call
    // it.
    rt.OnServicePoint([this] { Pump(); });
}

MobileAds::~MobileAds() = default;

void MobileAds::Call(std::string what) {
    // Recorded first, because the next line moves the text away.
    rt_.Get<ServiceSteps>().Record("ads " + what);
    calls_.Push(std::move(what));
}

double MobileAds::Now() const {
    // Unscaled time goes on while the game is paused, so loads and running ads still progress with
    // a time scale of 0.
    return rt_.time().unscaledTime;
}

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> done) {
    ++counts_.initializations;
    Call("initialize");
    InitializationStatus status{behaviour_.adapters};
    // The null target belongs to no ad, so Forget, called with an ad's address, cannot drop this
    // task.
    QueueNow(nullptr, [this, status = std::move(status), done = std::move(done)] {
        // Set before the callback, so code in done already finds the service initialized. An empty
        // done is allowed.
        initialized_ = true;
        rt_.Get<ServiceSteps>().Record("ads initialized");
        if (done) done(status);
    });
}

std::shared_ptr<InterstitialAd> MobileAds::CreateInterstitial(std::string adUnitId) {
    std::shared_ptr<InterstitialAd> ad(new InterstitialAd(*this, std::move(adUnitId)));
    // The ad can hand out weak pointers to itself only once this is set; without it every queued
    // load would find nothing to lock and BeginShow would refuse.
    ad->self_ = ad;
    // Entries of freed ads are cleared at each creation, so the list does not grow with every ad
    // ever made.
    std::erase_if(fullScreen_, [](const auto& w) { return w.expired(); });
    fullScreen_.push_back(ad);
    return ad;
}

std::shared_ptr<RewardedAd> MobileAds::CreateRewarded(std::string adUnitId) {
    std::shared_ptr<RewardedAd> ad(new RewardedAd(*this, std::move(adUnitId)));
    ad->self_ = ad;
    std::erase_if(fullScreen_, [](const auto& w) { return w.expired(); });
    fullScreen_.push_back(ad);
    return ad;
}

std::shared_ptr<BannerView> MobileAds::CreateBanner(std::string adUnitId, AdSize size,
                                                    AdPosition position) {
    std::shared_ptr<BannerView> b(new BannerView(*this, std::move(adUnitId), size, position));
    b->self_ = b;
    std::erase_if(banners_, [](const auto& w) { return w.expired(); });
    banners_.push_back(b);
    return b;
}

FullScreenAd* MobileAds::showing() const {
    // Being in keepAlive_ is not enough: a closed ad stays there until its close is delivered, so
    // the state decides.
    for (const auto& ad : keepAlive_)
        if (ad->IsShowing()) return ad.get();
    return nullptr;
}

bool MobileAds::EarnShowing() {
    return EndShowing(true);
}

bool MobileAds::CloseShowing() {
    // Ends a rewarded ad without its reward, as when the player leaves early; an interstitial is
    // closed the same way.
    return EndShowing(false);
}

bool MobileAds::EndShowing(bool earned) {
    FullScreenAd* ad = showing();
    // A reward can be earned only from a rewarded ad. With an interstitial up, the call fails and
    // the ad stays on screen.
    if (!ad || (earned && ad->format() != Format::Rewarded)) return false;
    // Off screen now; it stays alive until its close is delivered.
    ad->state_ = FullScreenAd::State::Closed;
    std::weak_ptr<FullScreenAd> weak = ad->self_;
    if (earned) {
        Reward reward{"coins", behaviour_.rewardAmount};
        // Queued ahead of the close, because the close gives up the service's hold; in the other
        // order the ad could be freed before its reward arrived.
        QueueNow(ad, [weak, reward] {
            auto a = weak.lock();
            if (!a || a->destroyed()) return;
            static_cast<RewardedAd&>(*a).OnUserEarnedReward.Invoke(reward);
        });
    }
    QueueNow(ad, [this, weak] {
        auto a = weak.lock();
        if (!a || a->destroyed()) return;
        // The hold is released before the handler runs; the local pointer keeps the ad alive until
        // the handler returns.
        std::erase(keepAlive_, a);
        a->OnAdClosed.Invoke();
    });
    return true;
}

// Compares addresses only and does not read through target, so banners and full-screen ads can
// share it. A banner simply matches nothing in keepAlive_.
void MobileAds::Forget(const void* target) {
    std::erase_if(tasks_, [&](const Task& t) { return t.target == target; });
    std::shared_ptr<FullScreenAd> last;  // freed on return, after the list is consistent
    for (auto it = keepAlive_.begin(); it != keepAlive_.end(); ++it)
        if (it->get() == target) {
            last = std::move(*it);
            keepAlive_.erase(it);
            // One match is enough: an ad enters the list only from the Loaded state, which it
            // cannot reach again after being shown.
            break;
        }
}

void MobileAds::Queue(const void* target, double due, long long minFrame,
                      std::function<void()> fn) {
    // A task waits for both its due time and its frame. The rising seq_ records the order of
    // queuing for tasks due at the same time.
    tasks_.push_back({due, minFrame, seq_++, target, std::move(fn)});
}

void MobileAds::QueueLoad(const void* target, std::function<void()> fn) {
    // A negative delay counts as none. With no delay, a load asked for in frame 100 is answered in
    // frame 101 at the earliest.
    double delay = behaviour_.loadDelay > 0 ? behaviour_.loadDelay : 0;
    // Never in the frame of the request, even without a delay.
    Queue(target, Now() + delay, rt_.time().frameCount + 1, std::move(fn));
}

void MobileAds::Pump() {
    const double now = Now();
    const long long frame = rt_.time().frameCount;

    // With auto-finish on, a rewarded ad that runs its full length earns its reward, while an
    // interstitial just closes. Started at 10.0 with a length of 5, an ad ends at the first
    // service point from 15.0 on.
    if (FullScreenAd* ad = showing(); ad && behaviour_.autoFinish) {
        bool rewarded = ad->format() == Format::Rewarded;
        double length = rewarded ? behaviour_.rewardedSeconds : behaviour_.interstitialSeconds;
        if (now + kSlack >= ad->showStarted_ + length) EndShowing(rewarded);
    }

    // The batch is taken before any handler runs: what the handlers queue waits for the
    // next service point.
    std::vector<Task> due;
    for (auto it = tasks_.begin(); it != tasks_.end();) {
        if (it->due <= now + kSlack && it->minFrame <= frame) {
            // Moving the task out leaves tasks_ free to change while handlers run; adding to it
            // during a loop over it could invalidate the iterator.
            due.push_back(std::move(*it));
            it = tasks_.erase(it);
        } else {
            ++it;
        }
    }
    // A long frame can bring several tasks due at once, so they are put back in time order. Due
    // times 2.0 (seq 5), 1.5 (seq 7) and 2.0 (seq 3) run as seq 7, 3, 5.
    std::stable_sort(due.begin(), due.end(), [](const Task& a, const Task& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    // Each task checks its ad is still there, so a handler destroying another ad drops that
    // ad's events still in this batch.
    for (auto& t : due)
        t.fn();
}

// Returns strong pointers, so the ads stay valid while the caller walks the list. Destroyed ads
// that someone still holds are left out.
std::vector<std::shared_ptr<FullScreenAd>> MobileAds::Live(Format f) const {
    std::vector<std::shared_ptr<FullScreenAd>> out;
    for (const auto& w : fullScreen_)
        if (auto ad = w.lock(); ad && !ad->destroyed() && ad->format() == f)
            out.push_back(std::move(ad));
    return out;
}

std::vector<std::shared_ptr<BannerView>> MobileAds::LiveBanners() const {
    std::vector<std::shared_ptr<BannerView>> out;
    for (const auto& w : banners_)
        if (auto b = w.lock(); b && !b->destroyed()) out.push_back(std::move(b));
    return out;
}

std::string MobileAds::Describe() const {
    std::string out = std::string("ads: initialized ") + (initialized_ ? "yes" : "no") + "\n";
    out += std::string("behaviour: loads ") + (behaviour_.loadsSucceed ? "ok" : "fail") +
           ", delay " + Number(behaviour_.loadDelay) + "s, auto-finish " +
           (behaviour_.autoFinish ? "on" : "off") + "\n";
    bool any = false;
    for (const auto& b : LiveBanners()) {
        any = true;
        // Pending is tested first, because a banner that loads again keeps loaded_ from its
        // earlier load and should read "loading".
        const char* state = b->pending_  ? "loading"
                            : b->loaded_ ? "loaded"
                            : b->failed_ ? "failed"
                                         : "new";
        out += "banner \"" + b->adUnitId() + "\": " + state + ", " +
               std::to_string(b->size().width) + "x" + std::to_string(b->size().height) +
               (b->position() == AdPosition::Top ? " top" : " bottom") + "\n";
    }
    for (Format f : {Format::Interstitial, Format::Rewarded})
        for (const auto& ad : Live(f)) {
            any = true;
            const char* state = "new";
            switch (ad->state_) {
                case FullScreenAd::State::New:
                    state = "new";
                    break;
                case FullScreenAd::State::Loading:
                    state = "loading";
                    break;
                case FullScreenAd::State::Loaded:
                    state = "loaded";
                    break;
                case FullScreenAd::State::Showing:
                    state = "showing";
                    break;
                case FullScreenAd::State::Closed:
                    state = "closed";
                    break;
                case FullScreenAd::State::Failed:
                    state = "failed";
                    break;
                // Live leaves destroyed ads out, so this case only completes the switch.
                case FullScreenAd::State::Destroyed:
                    state = "destroyed";
                    break;
            }
            out += std::string(FormatName(f)) + " \"" + ad->adUnitId() + "\": " + state + "\n";
        }
    if (!any) out += "live: none\n";
    // Takes a reference to an array of exactly three, so another size would not compile. The
    // numbers print in the order of Format's values.
    auto triple = [](const int(&n)[3]) {
        return std::to_string(n[0]) + "/" + std::to_string(n[1]) + "/" + std::to_string(n[2]);
    };
    out += "counts: initializations " + std::to_string(counts_.initializations) + ", requests " +
           triple(counts_.requests) + ", shows " + triple(counts_.shows) + ", paid " +
           std::to_string(counts_.paidEvents) + "\n";
    return out;
}

}  // namespace engine::ads
