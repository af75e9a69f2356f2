/*
 * Checks the ad service by stepping a runtime frame by frame and comparing the events that ads
 * report. Requests made between frames are answered in a later Tick, so the tests act, advance
 * frames and then look at the recorded order and frame numbers. The fixture supplies one runtime
 * and service per test with no load delay, and ads are closed or rewarded by explicit calls unless
 * auto-finish is on. Besides events, the tests cover the service's counters, its list of live ads
 * and its call log.
 */
#include "engine/ads.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/device.h"
#include "engine/runtime.h"

namespace {

using namespace engine::ads;

// Every event of an ad, as "frame:event", so order and frame can be checked together.
struct Recorder {
    // Held by reference, so the runtime must outlive the recorder.
    engine::Runtime& rt;
    std::vector<std::string> events;
    void Add(const std::string& what) {
        // Uses the frame current at delivery, so an event in the fourth Tick starts with "4:".
        events.push_back(std::to_string(rt.time().frameCount) + ":" + what);
    }
    // The listeners hold only the recorder, never the ad.
    void Watch(FullScreenAd& ad) {
        ad.OnAdLoaded.AddListener([this] { Add("loaded"); });
        ad.OnAdFailedToLoad.AddListener([this](const AdError&) { Add("failed"); });
        ad.OnAdPaid.AddListener([this](const AdValue& v) {
            Add("paid " + std::to_string(v.valueMicros) + " " + v.currencyCode);
        });
        ad.OnAdClosed.AddListener([this] { Add("closed"); });
        // Only rewarded ads have the reward event; for other formats the cast yields null and
        // nothing is added.
        if (auto* r = dynamic_cast<RewardedAd*>(&ad))
            r->OnUserEarnedReward.AddListener([this](const Reward& w) {
                Add("reward " + w.type + " " + std::to_string(static_cast<int>(w.amount)));
            });
    }
};

class AdsTest : public ::testing::Test {
  protected:
    // Must stay first: members are initialised in declaration order, and both ads and rec are
    // built from it.
    engine::Runtime rt;
    MobileAds& ads = rt.Get<MobileAds>();
    Recorder rec{rt, {}};

    // With no delay a load is answered in the next frame. Tests that need a delay set their own.
    void SetUp() override { ads.behaviour().loadDelay = 0; }
    // The default of 0.125 s is exact in binary floating point, so sums of frames hit their limits
    // precisely: four frames make exactly 0.5 s.
    void Frames(int n, float dt = 0.125f) {
        for (int i = 0; i < n; ++i)
            rt.Tick(dt);
    }
    // A loaded ad of the format, its events recorded from the load on.
    template <typename T>
    std::shared_ptr<T> Loaded(std::shared_ptr<T> ad) {
        rec.Watch(*ad);
        ad->LoadAd(AdRequest{});
        Frames(1);
        // EXPECT rather than ASSERT, because the fatal form returns without a value and so works
        // only in void functions.
        EXPECT_TRUE(ad->IsLoaded());
        // Drops the "loaded" entry, so a test compares only what follows. The frame spent on
        // loading still counts in later frame numbers.
        rec.events.clear();
        return ad;
    }
};

// Asks for a load from Update on frame 3.
class LoadOnFrame3 : public engine::Component {
  public:
    std::shared_ptr<InterstitialAd> ad;
    void Update() override {
        // Asks from inside a running frame, which shows that even then the answer waits for the
        // following one.
        if (rt().time().frameCount == 3) ad->LoadAd(AdRequest{});
    }
};

// The first half loads from within a frame, the second from between frames and from within a
// handler. Neither may be answered on the spot.
TEST_F(AdsTest, LoadsAnswerAtTheEarliestInTheNextFrame) {
    auto& holder = rt.CreateObject("Loader").AddComponent<LoadOnFrame3>();
    holder.ad = ads.CreateInterstitial("unit-i");
    rec.Watch(*holder.ad);
    Frames(5);
    EXPECT_EQ(rec.events, std::vector<std::string>{"4:loaded"});

    // A failed-load handler that asks again at once gets its answer a frame later, each time.
    ads.behaviour().loadsSucceed = false;
    auto rewarded = ads.CreateRewarded("unit-r");
    std::map<long long, int> failuresPerFrame;
    rewarded->OnAdFailedToLoad.AddListener([&](const AdError& e) {
        EXPECT_FALSE(e.message.empty());
        ++failuresPerFrame[rt.time().frameCount];
        rewarded->LoadAd(AdRequest{});
    });
    rewarded->LoadAd(AdRequest{});
    // LoadAd must return before its failure is reported, or a handler that loads again would
    // recurse without end.
    EXPECT_TRUE(failuresPerFrame.empty());
    Frames(4);
    // Five frames have passed, so the four retries fail in frames 6 to 9. With the first call that
    // makes five requests, the last still unanswered.
    EXPECT_EQ(failuresPerFrame, (std::map<long long, int>{{6, 1}, {7, 1}, {8, 1}, {9, 1}}));
    EXPECT_EQ(ads.counts().requests[static_cast<int>(Format::Rewarded)], 5);
}

// Time scale 0 freezes scaled time, so the load can finish only if its delay ignores the scale.
TEST_F(AdsTest, LoadDelayRunsOnUnscaledTimeAndOutcomeIsFixedAtRequest) {
    rt.time().timeScale = 0;
    ads.behaviour().loadDelay = 0.5f;
    auto ad = ads.CreateRewarded("unit-r");
    rec.Watch(*ad);
    ad->LoadAd(AdRequest{});
    ad->LoadAd(AdRequest{});               // already pending: ignored
    ads.behaviour().loadsSucceed = false;  // too late for the request above
    Frames(3);                             // 0.375 s
    EXPECT_TRUE(rec.events.empty());
    EXPECT_FALSE(ad->IsLoaded());
    Frames(1);  // 0.5 s
    // Four frames of 0.125 s reach the 0.5 s delay. It loads although loadsSucceed is now false,
    // because the result was settled when the request was made.
    EXPECT_EQ(rec.events, std::vector<std::string>{"4:loaded"});
    EXPECT_TRUE(ad->IsLoaded());
    EXPECT_EQ(ads.counts().requests[static_cast<int>(Format::Rewarded)], 1);
}

TEST_F(AdsTest, InitializeCompletesAtTheNextServicePoint) {
    ads.behaviour().adapters = {{"B", AdapterState::NotReady}, {"A", AdapterState::Ready}};
    std::vector<InitializationStatus> done;
    // A std::function rather than auto, because the lambda passes itself on and an auto variable
    // cannot be used in its own initialiser.
    std::function<void(const InitializationStatus&)> again = [&](const InitializationStatus& s) {
        done.push_back(s);
        if (done.size() < 3) ads.Initialize(again);  // each answer a frame later
    };
    ads.Initialize(again);
    EXPECT_TRUE(done.empty());
    // Calling Initialize is not enough; the state changes together with the callback in the next
    // frame.
    EXPECT_FALSE(ads.initialized());
    Frames(1);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].adapters, ads.behaviour().adapters);
    EXPECT_TRUE(ads.initialized());
    Frames(1);
    EXPECT_EQ(done.size(), 2u);
    // Only the first of these frames brings an answer. The third callback makes no new request, so
    // the count stays at 3.
    Frames(3);
    EXPECT_EQ(done.size(), 3u);
    EXPECT_EQ(ads.counts().initializations, 3);
}

TEST_F(AdsTest, InterstitialShowsAloneThenPaysThenClosesAndIsSpent) {
    auto first = Loaded(ads.CreateInterstitial("unit-1"));
    // Each Loaded call takes a frame, so both ads are ready after frame 2 and the events below
    // begin at frame 3.
    auto second = Loaded(ads.CreateInterstitial("unit-2"));
    first->Show();
    EXPECT_TRUE(first->IsShowing());
    EXPECT_TRUE(rec.events.empty());  // paid comes later
    second->Show();                   // one ad on screen at a time
    EXPECT_FALSE(second->IsShowing());
    EXPECT_EQ(ads.showing(), first.get());
    Frames(1);
    EXPECT_TRUE(ads.CloseShowing());
    Frames(1);
    // The payment arrives in the frame after Show, and the close in the frame after CloseShowing.
    EXPECT_EQ(rec.events, (std::vector<std::string>{"3:paid 1500000 USD", "4:closed"}));
    EXPECT_EQ(ads.counts().shows[static_cast<int>(Format::Interstitial)], 1);
    EXPECT_EQ(ads.counts().paidEvents, 1);
    EXPECT_EQ(ads.showing(), nullptr);
    EXPECT_FALSE(ads.CloseShowing());

    // Spent: no reload, no second show.
    first->LoadAd(AdRequest{});
    first->Show();
    Frames(8);
    EXPECT_FALSE(first->IsLoaded());
    EXPECT_EQ(rec.events.size(), 2u);
    // The two requests are the first loads of the two ads; the attempt to reload the spent one is
    // not counted.
    EXPECT_EQ(ads.counts().requests[static_cast<int>(Format::Interstitial)], 2);
    // The refused Show earlier did not use this ad up, so it needs no new load.
    second->Show();  // the screen is free again
    EXPECT_TRUE(second->IsShowing());
}

// Runs the same ad through three endings. The reward must come before the close in the same frame,
// and closing early must give none.
TEST_F(AdsTest, RewardedEarnsBeforeClosingOnlyWhenWatchedToTheEnd) {
    const struct {
        const char* how;
        std::vector<std::string> events;
    } cases[] = {
        {"earn", {"3:paid 1500000 USD", "4:reward coins 25", "4:closed"}},
        {"close", {"3:paid 1500000 USD", "4:closed"}},
        // 5 s of unscaled time at 0.125 s a frame, from the show at 0.25 s.
        {"auto", {"3:paid 1500000 USD", "42:reward coins 25", "42:closed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // A fresh runtime per case starts the frame count at 0, so the expected numbers do not
        // depend on the case before.
        engine::Runtime run;
        auto& service = run.Get<MobileAds>();
        service.behaviour().rewardAmount = 25;
        service.behaviour().loadDelay = 0;
        service.behaviour().autoFinish = std::string_view(c.how) == "auto";
        run.time().timeScale = 0;  // the game pauses under the video
        Recorder r{run, {}};
        auto ad = service.CreateRewarded("unit-r");
        r.Watch(*ad);
        ad->LoadAd(AdRequest{});
        run.Tick(0.125f);
        run.Tick(0.125f);
        r.events.clear();
        ad->Show();
        run.Tick(0.125f);
        const std::string how = c.how;
        if (how == "earn") {
            EXPECT_TRUE(service.EarnShowing());
        } else if (how == "close") {
            EXPECT_TRUE(service.CloseShowing());
        }
        // Long enough for auto-finish: shown at 0.25 s, it ends at 5.25 s, which is frame 42 of
        // the 63 run here. In the other two cases the extra frames show that nothing follows the
        // close.
        for (int i = 0; i < 60; ++i)
            run.Tick(0.125f);
        EXPECT_EQ(r.events, c.events);
    }
}

// Covers both refusals, an empty screen and an ad of another format. A refused call must leave the
// interstitial on screen.
TEST_F(AdsTest, EarnNeedsARewardedVideoOnScreen) {
    EXPECT_FALSE(ads.EarnShowing());
    auto ad = Loaded(ads.CreateInterstitial("unit-i"));
    ad->Show();
    EXPECT_FALSE(ads.EarnShowing());
    EXPECT_TRUE(ad->IsShowing());
}

// Destroys ads at three moments: while loading, while on screen and from within their own loaded
// handler. None may report anything afterwards or stay in the live lists.
TEST_F(AdsTest, DestroyDropsPendingEventsAndClosesSilently) {
    auto loading = ads.CreateInterstitial("unit-loading");
    rec.Watch(*loading);
    loading->LoadAd(AdRequest{});
    loading->Destroy();

    auto shown = Loaded(ads.CreateRewarded("unit-shown"));
    shown->Show();
    ASSERT_TRUE(shown->IsShowing());
    shown->Destroy();  // before its paid event is delivered
    EXPECT_EQ(ads.showing(), nullptr);
    EXPECT_FALSE(ads.CloseShowing());

    auto banner = ads.CreateBanner("unit-b", {320, 50}, AdPosition::Bottom);
    int bannerPaid = 0;
    // Destroying the banner while its own event is being delivered must also cancel the payment
    // that would follow.
    banner->OnBannerAdLoaded.AddListener([&] { banner->Destroy(); });
    banner->OnAdPaid.AddListener([&](const AdValue&) { ++bannerPaid; });
    banner->LoadAd(AdRequest{});

    Frames(10);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_EQ(bannerPaid, 0);
    EXPECT_EQ(ads.counts().paidEvents, 0);
    EXPECT_TRUE(ads.Live(Format::Interstitial).empty());
    EXPECT_TRUE(ads.Live(Format::Rewarded).empty());
    EXPECT_TRUE(ads.LiveBanners().empty());
}

// The service keeps a showing ad alive by itself and lets go after the close has been delivered.
// An ad that is only loading gets no such hold.
TEST_F(AdsTest, ShowingAdOutlivesTheGamesPointerUntilItCloses) {
    auto ad = Loaded(ads.CreateInterstitial("unit-i"));
    // Observes the lifetime without extending it, so expired tells whether anyone still owns the
    // ad.
    std::weak_ptr<InterstitialAd> weak = ad;
    ad->Show();
    ad.reset();
    ASSERT_FALSE(weak.expired());
    EXPECT_EQ(ads.Live(Format::Interstitial).size(), 1u);
    Frames(1);
    ads.CloseShowing();
    Frames(1);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"2:paid 1500000 USD", "3:closed"}));
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(ads.Live(Format::Interstitial).empty());

    // An ad dropped while loading is gone, and so are its events.
    auto dropped = ads.CreateRewarded("unit-r");
    rec.Watch(*dropped);
    dropped->LoadAd(AdRequest{});
    dropped.reset();
    Frames(8);
    // Still the two entries of the first ad; the dropped one added none.
    EXPECT_EQ(rec.events.size(), 2u);
}

TEST_F(AdsTest, BannerSizeLoadAndReport) {
    const struct {
        int w, h, height;
    } screens[] = {{1920, 1080, 90}, {1280, 720, 90}, {1280, 719, 50}, {600, 1000, 50}};
    auto& device = rt.Get<engine::Device>();
    for (const auto& s : screens) {
        device.screenWidth = s.w;
        device.screenHeight = s.h;
        AdSize size = AdSize::AnchoredAdaptive(rt, 411);
        // The requested width comes back unchanged and only the height follows the screen. At
        // width 1280, going from 720 to 719 lines drops it from 90 to 50, yet 600x1000 also gives
        // 50, so screen height alone does not decide.
        EXPECT_EQ(size.width, 411);
        EXPECT_EQ(size.height, s.height) << s.w << "x" << s.h;
    }

    auto banner = ads.CreateBanner("unit-b", {411, 50}, AdPosition::Bottom);
    std::vector<std::string> seen;
    banner->OnBannerAdLoaded.AddListener([&] { seen.push_back("loaded"); });
    banner->OnAdPaid.AddListener([&](const AdValue&) { seen.push_back("paid"); });
    banner->LoadAd(AdRequest{});
    // The frame run inside Loaded also delivers the banner's events. The result is kept so that
    // the rewarded ad is still alive, and listed, when Describe runs.
    auto kept = Loaded(ads.CreateRewarded("unit-r"));
    EXPECT_EQ(seen, (std::vector<std::string>{"loaded", "paid"}));
    EXPECT_TRUE(banner->IsLoaded());
    // The slashed counts run banner, interstitial, rewarded. The banner counts as shown without a
    // Show call, and initialisation reads "no" because this test did not ask for it.
    EXPECT_EQ(ads.Describe(),
              "ads: initialized no\n"
              "behaviour: loads ok, delay 0s, auto-finish off\n"
              "banner \"unit-b\": loaded, 411x50 bottom\n"
              "rewarded \"unit-r\": loaded\n"
              "counts: initializations 0, requests 1/0/1, shows 1/0/0, paid 1\n");
}

// A long run of failing loads that re-request at once: the counts stay exact while only a
// recent window of calls is kept, the newest last.
TEST_F(AdsTest, KeepsCountsExactAndABoundedWindowOfCalls) {
    ads.behaviour().loadsSucceed = false;
    // An empty callback is accepted and the call still counts.
    ads.Initialize(nullptr);
    for (int i = 0; i < 3000; ++i) {
        auto ad = ads.CreateRewarded("unit-r");
        ad->LoadAd(AdRequest{});
        // Frames run at i = 0, 500 and so on up to 2500, six in all. Most ads are therefore
        // dropped before an answer could come, yet each request counts.
        if (i % 500 == 0) Frames(1);
    }
    ads.CreateBanner("unit-b", {320, 50}, AdPosition::Bottom)->LoadAd(AdRequest{});
    EXPECT_EQ(ads.counts().initializations, 1);
    EXPECT_EQ(ads.counts().requests[static_cast<int>(Format::Rewarded)], 3000);
    EXPECT_LE(ads.calls().size(), 1000u);
    ASSERT_FALSE(ads.calls().empty());
    EXPECT_EQ(ads.calls().back(), "load banner");
    // Creating the banner came between these two loads but left no entry of its own, so they stand
    // next to each other.
    EXPECT_EQ(ads.calls()[ads.calls().size() - 2], "load rewarded");
}

}  // namespace
