// Consent, the ad holders, interstitial pacing, paid impressions and reminders.
#include <algorithm>
#include <cmath>
#include <set>

#include "driving/bootstrap.h"
#include "engine/ads.h"
#include "engine/crash_reporter.h"
#include "engine/notifications.h"
#include "engine/vehicle.h"
#include "shell/ads.h"
#include "shell/interstitial.h"
#include "shell/notification.h"
#include "shell/rewarded_request.h"
#include "tests/harness.h"

using brontavel::AdmobManagerBanner;
using brontavel::AdmobManagerInterstitial;
using brontavel::AdmobManagerRewarded;
using brontavel::testing::Game;
namespace ads = engine::ads;

namespace {

// A power of two, so adding it up in a float clock stays exact: 64 frames make 1 s and 5408 frames
// make 84.5 s with no drift. The frame counts in the timing tests rely on this.
constexpr float kDt = 1.0f / 64;

int Requests(Game& g, ads::Format f) {
    return g.rt().Get<ads::MobileAds>().counts().requests[static_cast<int>(f)];
}
int Shows(Game& g, ads::Format f) {
    return g.rt().Get<ads::MobileAds>().counts().shows[static_cast<int>(f)];
}

std::vector<const engine::AnalyticsEvent*> EventsNamed(Game& g, const std::string& name) {
    std::vector<const engine::AnalyticsEvent*> out;
    for (auto& e : g.rt().Get<engine::Analytics>().events())
        if (e.name == name) out.push_back(&e);
    return out;
}

// A run with consent given, in the driving scene, in free drive, ads loading at once.
struct FreeDrive : ::testing::Test {
    Game g;
    AdmobManagerInterstitial* holder = nullptr;
    // Consent and the load delay go in before Launch because the holders act on them as they
    // start. The clock is zeroed twice: the second time removes the two frames spent waiting for
    // the ad, so a test's frame count alone gives the clock's value.
    void SetUp() override {
        g.store().SetInt("Privacy", 1);
        g.rt().Get<ads::MobileAds>().behaviour().loadDelay = 0;
        g.Launch();
        g.Frames(1, kDt);
        g.rt().LoadScene(1);
        g.Frames(1, kDt);
        holder = g.Component<AdmobManagerInterstitial>("AdmobInterstitial");
        ASSERT_NE(holder, nullptr);
        holder->TypeGame(0);
        holder->timerCity = 0;
        g.Frames(2, kDt);
        ASSERT_TRUE(holder->interstitial && holder->interstitial->IsLoaded());
        holder->timerCity = 0;
    }
    // Runs frames until the free-drive clock reads at least t.
    void ClockTo(float t) {
        // Ends only if the clock can get there. A shown ad sets it back to 0 and a time scale of 0
        // stops it, so a target above 90 needs a game in which no ad loads.
        while (holder->timerCity < t)
            g.Frames(1, kDt);
    }
};

}  // namespace

TEST(Consent, NothingStartsWithoutItAndTheConsentStartBringsEverythingUp) {
    Game g;
    g.Launch();
    g.Wait(2, kDt);
    auto& service = g.rt().Get<ads::MobileAds>();
    EXPECT_EQ(service.counts().initializations, 0);
    for (auto f : {ads::Format::Banner, ads::Format::Interstitial, ads::Format::Rewarded})
        EXPECT_EQ(Requests(g, f), 0);
    EXPECT_FALSE(g.rt().Get<engine::Analytics>().collectionEnabled());
    EXPECT_FALSE(g.rt().Get<engine::CrashReporter>().started());
    EXPECT_FALSE(g.rt().log().Contains("BANNER"));

    g.store().SetInt("Privacy", 1);
    // The call starts all the holders before another frame runs. The exact list checked next fixes
    // the order too: the ad service is initialized ahead of the three loads.
    g.Component<AdmobManagerBanner>("AdmobBanner")->IniciarTodo();
    EXPECT_EQ(service.calls(), (std::deque<std::string>{"initialize", "load banner",
                                                        "load interstitial", "load rewarded"}));
    EXPECT_EQ(service.counts().initializations, 1);
    for (auto f : {ads::Format::Banner, ads::Format::Interstitial, ads::Format::Rewarded})
        EXPECT_EQ(Requests(g, f), 1);
    EXPECT_FALSE(g.rt().Get<engine::Analytics>().collectionEnabled());  // completes later
    g.Wait(1, kDt);
    EXPECT_TRUE(g.rt().Get<engine::Analytics>().collectionEnabled());
    EXPECT_TRUE(g.rt().Get<engine::CrashReporter>().started());
    EXPECT_TRUE(g.rt().log().Contains("Adapter: PrimaryNetwork is initialized."));
    EXPECT_TRUE(g.rt().log().Contains("Adapter: ExampleNetwork not ready."));
    EXPECT_EQ(g.Component<AdmobManagerRewarded>("Rewarded")->VideoCargado, 1);
}

// No IniciarTodo call here: the holders find the stored consent as they start. Together they still
// initialize the ad service once, and each format is requested once.
TEST(Consent, GivenBeforeTheHoldersStartTheyStartTheirServicesThemselves) {
    Game g;
    g.store().SetInt("Privacy", 1);
    g.Launch();
    g.Wait(1, kDt);
    EXPECT_EQ(g.rt().Get<ads::MobileAds>().counts().initializations, 1);
    for (auto f : {ads::Format::Banner, ads::Format::Interstitial, ads::Format::Rewarded})
        EXPECT_EQ(Requests(g, f), 1);
    EXPECT_TRUE(g.rt().log().Contains("BANNER"));
    EXPECT_TRUE(g.rt().Get<engine::Analytics>().collectionEnabled());
    // A later scene's copies remove themselves: nothing is requested twice.
    g.rt().LoadScene(1);
    g.Wait(1, kDt);
    EXPECT_EQ(Requests(g, ads::Format::Rewarded), 1);
    EXPECT_EQ(g.rt().Get<ads::MobileAds>().counts().initializations, 1);
}

TEST(Consent, CrashReporterNeedsAvailableDependencies) {
    Game g;
    g.store().SetInt("Privacy", 1);
    // Missing dependencies stop the crash reporter while analytics collection still comes on. The
    // status is set before Launch so that the start-up check meets it.
    g.rt().Get<engine::Analytics>().dependencyStatus = engine::DependencyStatus::UnavailableMissing;
    g.Launch();
    g.Wait(0.5f, kDt);
    EXPECT_TRUE(g.rt().Get<engine::Analytics>().collectionEnabled());
    EXPECT_FALSE(g.rt().Get<engine::CrashReporter>().started());
    EXPECT_TRUE(
        g.rt().log().Contains("Could not resolve all Firebase dependencies: UnavailableMissing"));
}

TEST(Consent, MainCameraIsHandedToInGameAdsWhateverThePrivacy) {
    Game g;
    g.Launch();
    g.Frames(1, kDt);
    auto* startup = g.Component<ads::InGameAdsStartup>("In Game Ads");
    ASSERT_NE(startup, nullptr);
    EXPECT_EQ(startup->camera(), g.Component<engine::Camera>("Main Camera"));
}

TEST_F(FreeDrive, AdBreakPanelCountsDownFrom84Point5AndTheAdComesAt90) {
    // The clock reads exactly k/64 after k frames.
    g.Frames(5407, kDt);  // 84.484 s
    EXPECT_FALSE(g.Active("PanelPausapublicitaria"));
    g.Frames(1, kDt);  // 84.5 s: the panel is fetched in this frame, shown from the next
    EXPECT_FALSE(g.Active("PanelPausapublicitaria"));
    g.Frames(1, kDt);
    EXPECT_TRUE(g.Active("PanelPausapublicitaria"));
    EXPECT_EQ(g.TextOf("TimerPausaPublicitaria"), "advertising break in 5");
    // 5734 / 64 = 89.594, which leaves 0.406 s and rounds to 0, so the countdown shows 0 for about
    // its last half second.
    g.Frames(5734 - 5409, kDt);  // 89.59 s
    EXPECT_EQ(g.TextOf("TimerPausaPublicitaria"), "advertising break in 0");
    // 5759 frames give 89.984 s, the last step below 90; frame 5760 is exactly 90. That frame
    // shows the ad, zeroes the clock and hides the panel.
    g.Frames(5759 - 5734, kDt);
    EXPECT_EQ(Shows(g, ads::Format::Interstitial), 0);
    g.Frames(1, kDt);  // 90 s
    EXPECT_EQ(Shows(g, ads::Format::Interstitial), 1);
    EXPECT_FLOAT_EQ(holder->timerCity, 0.0f);
    EXPECT_FALSE(g.Active("PanelPausapublicitaria"));
    EXPECT_EQ(EventsNamed(g, "Intersticial_City").size(), 1u);
}

TEST_F(FreeDrive, RemainingSecondsRoundHalvesAwayFromZero) {
    holder->timerCity = 86;
    g.Frames(2, kDt);  // fetch the panel, then show it
    struct Case {
        float clock;
        const char* text;
    } cases[] = {{84.5f, "6"}, {85.5f, "5"}, {89.6f, "0"}, {84.6f, "5"}};
    // The frame adds kDt before the text is made, hence the subtraction. 90 - 85.5 = 4.5 must give
    // 5, where rounding halves to even would give 4; 90 - 84.5 = 5.5 gives 6 under both rules.
    for (auto c : cases) {
        holder->timerCity = c.clock - kDt;
        g.Frames(1, kDt);
        EXPECT_EQ(g.TextOf("TimerPausaPublicitaria"), std::string("advertising break in ") + c.text)
            << c.clock;
    }
}

TEST_F(FreeDrive, CooldownKeepsTwoAdsAtLeast24Point9SecondsApart) {
    auto& service = g.rt().Get<ads::MobileAds>();
    holder->ShowInterstitial();
    EXPECT_EQ(Shows(g, ads::Format::Interstitial), 1);
    service.CloseShowing();
    g.Wait(10, kDt);  // the next ad has loaded by now
    holder->ShowInterstitial();
    EXPECT_EQ(Shows(g, ads::Format::Interstitial), 1);
    // 10 + 15.1 = 25.1 s since the first ad, just past the 24.9 s limit; at 10 s the call above
    // was refused although an ad was ready.
    g.Wait(15.1f, kDt);
    holder->ShowInterstitial();
    EXPECT_EQ(Shows(g, ads::Format::Interstitial), 2);
    EXPECT_EQ(std::count(g.rt().log().lines().begin(), g.rt().log().lines().end(), "INTERSTITIAL"),
              3);
}

TEST_F(FreeDrive, BothClocksStandStillAtTimeScaleZero) {
    holder->ShowInterstitial();
    g.rt().Get<ads::MobileAds>().CloseShowing();
    g.Wait(1, kDt);
    float city = holder->timerCity, cooldown = holder->timerLimit;
    g.rt().time().timeScale = 0;
    g.Wait(60, kDt);
    EXPECT_FLOAT_EQ(holder->timerCity, city);
    EXPECT_FLOAT_EQ(holder->timerLimit, cooldown);
}

TEST_F(FreeDrive, AnAdThatLoadsLateIsShownAtOnce) {
    auto& service = g.rt().Get<ads::MobileAds>();
    // The fixture leaves a loaded ad behind, so failing future loads is not enough: a new request
    // has to replace it, or it would be shown at 90 s.
    service.behaviour().loadsSucceed = false;
    holder->RequestIntertitial();  // and every retry fails
    // The clock runs through 90 to 120 because it goes back to 0 with a shown ad, not at the mark
    // itself. With no ad loaded the panel stays hidden too.
    ClockTo(120);
    EXPECT_FALSE(g.Active("PanelPausapublicitaria"));
    EXPECT_EQ(Shows(g, ads::Format::Interstitial), 0);
    service.behaviour().loadsSucceed = true;
    g.Frames(3, kDt);  // the retry in flight fails, the next one loads
    int frames = 0;
    while (Shows(g, ads::Format::Interstitial) == 0 && frames++ < 10)
        g.Frames(1, kDt);
    EXPECT_EQ(Shows(g, ads::Format::Interstitial), 1);
}

TEST_F(FreeDrive, FailedLoadsRetryOncePerAnswerNeverInALoop) {
    auto& service = g.rt().Get<ads::MobileAds>();
    service.behaviour().loadsSucceed = false;
    int before = Requests(g, ads::Format::Interstitial);
    holder->RequestIntertitial();
    g.Frames(10, kDt);
    // One direct request plus at most one retry in each of ten frames makes 11. The lower bound of
    // 2 shows that a failure leads to a retry at all; retrying inside the failed call would break
    // the upper bound.
    int made = Requests(g, ads::Format::Interstitial) - before;
    EXPECT_GE(made, 2);
    EXPECT_LE(made, 11);  // at most one retry a frame
}

TEST_F(FreeDrive, AClosedAdReleasesTheTouchButtonsOnlyInFreeDrive) {
    g.Wait(4.1f, kDt);  // the hub looks the buttons up 4 s after the scene starts
    auto* gas = g.Component<engine::TouchButton>("Gas");
    ASSERT_NE(gas, nullptr);
    auto& service = g.rt().Get<ads::MobileAds>();

    // The release is carried out in the frame after the close, so the button keeps its pressed
    // state until then.
    gas->pressed = true;
    holder->ShowInterstitial();
    service.CloseShowing();
    EXPECT_TRUE(gas->pressed);  // never inside the call
    g.Frames(1, kDt);
    EXPECT_FALSE(gas->pressed);

    // Clears the 24.9 s cooldown left by the first ad; otherwise the show below would be refused
    // and the button would stay pressed for the wrong reason.
    g.Wait(26, kDt);
    holder->TypeGame(1);
    gas->pressed = true;
    holder->ShowInterstitial();
    EXPECT_EQ(Shows(g, ads::Format::Interstitial), 2);
    service.CloseShowing();
    g.Frames(2, kDt);
    EXPECT_TRUE(gas->pressed);
}

TEST_F(FreeDrive, ChallengeStartCountsItsAdUnderItsOwnType) {
    // The type is switched before the ad is shown, so the event is named after the challenge and
    // not after free drive, the fixture's type 0. The event is there on return, with no frame run.
    brontavel::InterstitialStartChallenge::InterstitialChallenge(g.rt(), 1);
    EXPECT_EQ(AdmobManagerInterstitial::typeGame(g.rt()), 1);
    EXPECT_EQ(EventsNamed(g, "Intersticial_Race").size(), 1u);
    EXPECT_FLOAT_EQ(holder->timerCity, 0.0f);
    brontavel::InterstitialStartChallenge::ChangeTypeGame(g.rt(), 0);
    EXPECT_EQ(AdmobManagerInterstitial::typeGame(g.rt()), 0);
}

TEST(Interstitial, EachGameTypeNamesItsEvent) {
    const std::vector<std::pair<int, std::string>> cases = {{0, "Intersticial_City"},
                                                            {1, "Intersticial_Race"},
                                                            {2, "Intersticial_Radar"},
                                                            {3, "Intersticial_Parkour"},
                                                            {4, "Intersticial_Garaje"},
                                                            {5, ""},
                                                            {-1, ""}};
    for (auto& [type, name] : cases) {
        // A fresh game per type keeps the recorded names apart. It is not launched: type and event
        // need just the runtime, no holder. Types outside 0 to 4 log no event.
        Game g;
        AdmobManagerInterstitial::typeGame(g.rt()) = type;
        AdmobManagerInterstitial::FirebaseInfo(g.rt());
        EXPECT_EQ(g.EventNames(),
                  name.empty() ? std::vector<std::string>{} : std::vector<std::string>{name})
            << type;
    }
}

TEST(Interstitial, TheGameTypeStartsAtFourAndSurvivesLoads) {
    Game g;
    EXPECT_EQ(AdmobManagerInterstitial::typeGame(g.rt()), 4);
    g.Launch();
    // The type is kept with the runtime, not in a holder or scene: it can be read before Launch,
    // and a value written in the menu is still there after driving has loaded.
    AdmobManagerInterstitial::typeGame(g.rt()) = 2;
    g.rt().LoadScene(1);
    g.Frames(2, kDt);
    EXPECT_EQ(AdmobManagerInterstitial::typeGame(g.rt()), 2);
}

TEST(PaidImpression, LogsBothEventsWithFourParametersThroughAFloat) {
    // 16777217 is 2^24 + 1, which a float cannot hold; it becomes 16777216, so the reported value
    // is 16.777216. Zero micros still log both events.
    struct Case {
        long long micros;
        double value;
    } cases[] = {{1500000, 1.5}, {16777217, 16.777216}, {0, 0.0}};
    for (auto c : cases) {
        Game g;
        brontavel::LogPaidImpression(g.rt(), {c.micros, "EUR", ads::PrecisionType::Precise},
                                     "unit-7");
        auto& events = g.rt().Get<engine::Analytics>().events();
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].name, "paid_ad_impression");
        EXPECT_EQ(events[1].name, "cohort_ad_impression");
        for (auto& e : events) {
            ASSERT_EQ(e.params.size(), 4u);
            EXPECT_EQ(e.params[0].key, "value");
            // The division is done in float and widened afterwards, so the exact comparison
            // repeats those steps. The looser one below allows for the float's spacing near 16.8,
            // about 1.9e-6, which puts the rounding error under 1e-6.
            EXPECT_DOUBLE_EQ(std::get<double>(e.params[0].value),
                             static_cast<double>(static_cast<float>(c.micros) / 1000000.0f));
            EXPECT_NEAR(std::get<double>(e.params[0].value), c.value, 1e-6);
            EXPECT_EQ(e.params[1].key, "currency");
            EXPECT_EQ(std::get<std::string>(e.params[1].value), "EUR");
            EXPECT_EQ(e.params[2].key, "precision");
            EXPECT_EQ(std::get<std::string>(e.params[2].value), "Precise");
            EXPECT_EQ(e.params[3].key, "adunitid");
            EXPECT_EQ(std::get<std::string>(e.params[3].value), "unit-7");
        }
    }
}

TEST(PaidImpression, EveryFormatReportsItsOwnUnit) {
    Game g;
    g.store().SetInt("Privacy", 1);
    g.rt().Get<ads::MobileAds>().behaviour().loadDelay = 0;
    g.Launch();
    g.Frames(3, kDt);
    auto* rewarded = g.Component<AdmobManagerRewarded>("Rewarded");
    rewarded->ShowRewardBasedVideo();
    g.Frames(1, kDt);
    g.rt().Get<ads::MobileAds>().CloseShowing();
    g.Frames(1, kDt);
    // A set, since what counts is which units report, not how often. The banner reports without a
    // show call, while the video has to be shown first.
    std::set<std::string> units;
    for (auto* e : EventsNamed(g, "paid_ad_impression"))
        units.insert(std::get<std::string>(e->params[3].value));
    EXPECT_TRUE(units.count(g.Component<AdmobManagerBanner>("AdmobBanner")->adUnitId));
    EXPECT_TRUE(units.count(rewarded->adUnitId));
}

namespace {

struct Rewarded : ::testing::Test {
    Game g;
    AdmobManagerRewarded* holder = nullptr;
    ads::MobileAds* service = nullptr;
    void SetUp() override {
        g.store().SetInt("Privacy", 1);
        service = &g.rt().Get<ads::MobileAds>();
        service->behaviour().loadDelay = 0;
        g.Launch();
        g.Frames(2, kDt);
        holder = g.Component<AdmobManagerRewarded>("Rewarded");
        ASSERT_EQ(holder->VideoCargado, 1);
    }
};

}  // namespace

TEST_F(Rewarded, EarnedVideoSetsCompleteBeforeClosedAndStaysUntilReset) {
    holder->ShowRewardBasedVideo();
    EXPECT_EQ(holder->VideoCompleto, 0);
    service->EarnShowing();
    g.Frames(2, kDt);
    EXPECT_EQ(holder->VideoCompleto, 1);
    // Set by the close, so it reads 1 after a full video as well; whether a reward is due shows in
    // VideoCompleto.
    EXPECT_EQ(holder->VideoIncompleto, 1);
    EXPECT_EQ(holder->rewardAmount, 10);
    g.rt().LoadScene(1);
    g.Frames(3, kDt);
    EXPECT_EQ(holder->VideoCompleto, 1);  // across a scene load
    // Reset clears all three flags at once and asks for a new video, whose answer arrives in a
    // later frame; that gap is why VideoCargado reads 0 first.
    holder->ReiniciarTodo();
    EXPECT_EQ(holder->VideoCompleto + holder->VideoIncompleto + holder->VideoCargado, 0);
    g.Frames(2, kDt);
    EXPECT_EQ(holder->VideoCargado, 1);
}

TEST_F(Rewarded, ClosedEarlyPaysNothing) {
    holder->ShowRewardBasedVideo();
    service->CloseShowing();
    g.Frames(1, kDt);
    EXPECT_EQ(holder->VideoCompleto, 0);
    EXPECT_EQ(holder->VideoIncompleto, 1);
}

TEST_F(Rewarded, AFailedLoadClearsLoadedAfterTheNextRequestIsOnItsWay) {
    service->behaviour().loadsSucceed = false;
    int before = Requests(g, ads::Format::Rewarded);
    holder->ReiniciarTodo();
    g.Frames(1, kDt);
    EXPECT_EQ(holder->VideoCargado, 0);
    // The reset's own request is one and the retry after its failure the second, both within a
    // single frame. VideoCargado has to read 0 even so, and it keeps the show below from going
    // ahead.
    EXPECT_GE(Requests(g, ads::Format::Rewarded), before + 2);
    holder->ShowRewardBasedVideo();
    EXPECT_EQ(Shows(g, ads::Format::Rewarded), 0);
}

TEST_F(Rewarded, OnlyTheNewestVideoCountsAsLoadedAndOlderOnesAreReleased) {
    holder->RequestRewardedBasedVideo();  // a second request while one is loaded
    EXPECT_EQ(service->Live(ads::Format::Rewarded).size(), 1u);
    // Clearing the flag by hand exposes a late answer: the replaced video has not reported yet, as
    // no frame has run, and if its load still counted the flag would be back at 1.
    holder->VideoCargado = 0;
    service->behaviour().loadsSucceed = false;
    holder->RequestRewardedBasedVideo();
    g.Frames(1, kDt);
    EXPECT_EQ(holder->VideoCargado, 0);
    holder->ShowRewardBasedVideo();
    EXPECT_EQ(Shows(g, ads::Format::Rewarded), 0);
}

TEST_F(Rewarded, ShowTwiceWithoutANewLoadShowsOnce) {
    holder->ShowRewardBasedVideo();
    service->CloseShowing();
    g.Frames(1, kDt);
    // One frame after the close the next video is not in yet, and the long delay holds back
    // further requests, so the second call finds nothing to show.
    service->behaviour().loadDelay = 10;
    holder->ShowRewardBasedVideo();
    EXPECT_EQ(Shows(g, ads::Format::Rewarded), 1);
}

// A request pays for its own video alone, once, even when the holder's shared flags were
// cleared before it looked; its ask ends when its video closes without the reward.
TEST_F(Rewarded, ARequestOwnsOnlyTheVideoItShowed) {
    brontavel::RewardedRequest closed, earned;
    ASSERT_TRUE(closed.Ask(holder));
    EXPECT_TRUE(closed.open());
    service->CloseShowing();
    g.Frames(2, kDt);
    EXPECT_FALSE(closed.open());
    ASSERT_EQ(holder->VideoCargado, 1);

    ASSERT_TRUE(earned.Ask(holder));
    service->EarnShowing();
    g.Frames(1, kDt);
    holder->ReiniciarTodo();  // another consumer's confirmation, before this one looks
    // The first request's video was closed without a reward, so the reward earned since on the
    // same holder is not its to take.
    EXPECT_FALSE(closed.TakeReward());
    // The earned video is closed by now, yet the request stays open until TakeReward collects; the
    // second take returns false, so the reward is not paid twice.
    EXPECT_TRUE(earned.open());
    EXPECT_TRUE(earned.TakeReward());
    EXPECT_FALSE(earned.TakeReward());
    EXPECT_FALSE(earned.open());
}

TEST_F(Rewarded, NoAskWithoutAVideoOnScreen) {
    brontavel::RewardedRequest request;
    EXPECT_FALSE(request.Ask(nullptr));
    auto* interstitial = g.Component<AdmobManagerInterstitial>("AdmobInterstitial");
    // The fixture has a rewarded video loaded as well, so the refusal below is due to the other ad
    // on screen.
    ASSERT_TRUE(interstitial->interstitial && interstitial->interstitial->IsLoaded());
    interstitial->interstitial->Show();  // another ad is on screen
    EXPECT_FALSE(request.Ask(holder));
    EXPECT_FALSE(request.open());
    EXPECT_EQ(Shows(g, ads::Format::Rewarded), 0);
    service->CloseShowing();
    g.Frames(2, kDt);
    EXPECT_TRUE(request.Ask(holder));
    EXPECT_EQ(Shows(g, ads::Format::Rewarded), 1);
}

TEST(Reminders, PauseSchedulesThreeInTheStoredLanguageResumeCancels) {
    Game g;
    g.store().SetInt("intLanguage", 2);
    g.store().SetInt("initialVol", 1);  // past the first run: the stored language holds
    g.Launch();
    g.Frames(1, kDt);
    auto& n = g.rt().Get<engine::Notifications>();
    g.rt().ApplicationPause(true);
    g.rt().ApplicationPause(true);  // twice: still three
    ASSERT_EQ(n.pending().size(), 3u);
    // One hour short of one, three and seven days, counted in seconds from the pause: 23 h is
    // 82800.
    double hours[] = {23, 71, 167};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(n.pending()[i].delaySeconds, hours[i] * 3600);
        EXPECT_EQ(n.pending()[i].title, "Brontavel");
        EXPECT_EQ(n.pending()[i].text, "¿Listo para la carrera?");
    }
    // At 30 h the 23 h reminder has been delivered, while those at 71 h and 167 h are pending; the
    // resume cancels these two.
    n.AdvanceClock(30 * 3600.0);
    EXPECT_EQ(n.delivered().size(), 1u);
    g.rt().ApplicationPause(false);
    EXPECT_TRUE(n.pending().empty());
}

TEST(Reminders, SentencePerLanguageAndGermanOutsideTheSix) {
    EXPECT_EQ(brontavel::Notification::Sentence(0), "Bereit zum Rennen?");
    EXPECT_EQ(brontavel::Notification::Sentence(5), "Pronto para a corrida?");
    // Index 0 is German itself, so 6 and -1, just outside 0 to 5, get the same sentence as 0.
    EXPECT_EQ(brontavel::Notification::Sentence(6), "Bereit zum Rennen?");
    EXPECT_EQ(brontavel::Notification::Sentence(-1), "Bereit zum Rennen?");
}
