// The driving nitro unlock: the car's counter against the nitro target, the unlock button
// offered while a video is loaded, one count per earned video, none for a closed one.
#include <string>

#include "cars/nitro_target.h"
#include "driving/car_nitro.h"
#include "driving/nitro_city.h"
#include "engine/ads.h"
#include "engine/animator.h"
#include "shell/ads.h"
#include "shell/scene_ids.h"
#include "tests/harness.h"

namespace {

using brontavel::NitroCityManager;
using brontavel::testing::Game;
using brontavel::testing::Session;
namespace ads = engine::ads;

// The driving scene with car `car` whose counter is `counter`; the first video has loaded.
struct NitroCity {
    Game g;
    NitroCity(int car, int counter) {
        g.store().SetInt("Privacy", 1);
        g.store().SetInt("firtsCheck", 1);
        g.store().SetInt("CarSelected", car);
        if (brontavel::RosterAt(car)) g.store().SetInt(brontavel::NitroCounterKey(car), counter);
        g.rt().LoadScene(brontavel::kSceneDriving);
        g.Wait(5.2f);  // the video has loaded and the button's refresh has seen it
    }
    NitroCityManager& manager() { return *g.Component<NitroCityManager>("NitroCityManager"); }
    brontavel::AdmobManagerRewarded& holder() {
        return *g.Component<brontavel::AdmobManagerRewarded>("Rewarded");
    }
    ads::MobileAds& service() { return g.rt().Get<ads::MobileAds>(); }
    bool nitroOn() { return g.Component<brontavel::CarNitro>("Player(Clone)")->nitroEnabled; }
    int credits() {
        int n = 0;
        for (const auto& e : g.EventNames()) n += e == "Nitro_Desbloqueado_City";
        return n;
    }
    // The player's way to a video: the unlock button, then the offer's watch button.
    void AskForVideo() {
        g.Click("NitroButton");
        g.Click("showAd");
        ASSERT_NE(service().showing(), nullptr);
    }
};

TEST(NitroCity, TheCarUnlocksAfterTheTargetNumberOfEarnedVideosInTheDrivingScene) {
    ASSERT_EQ(brontavel::kNitroTarget, 3);
    Session s;
    std::string out = s.Run(
        "set Privacy int:1\nset firstCoins int:1\nset firtsCheck int:1\nset unlockCar1 int:1\n"
        "set CarSelected int:1\nset GT86NOS int:1\nwait 1\nclick ClickGarage\nwait 1\n"
        "click driveButton\nads close\nwait 6\nfind NitroButton\n");
    EXPECT_EQ(out, "NitroButton active\n");
    for (int watched = 2; watched <= 3; ++watched) {
        out = s.Run("click NitroButton\nclick showAd\nads earn\nwait 0.2\nget GT86NOS\n"
                    "find PanelNitroDesbloqueado\nfind NitroButton\nclick closePanelNitro\nwait 6\n");
        EXPECT_EQ(out, "GT86NOS=int:" + std::to_string(watched) + "\nPanelNitroDesbloqueado active\n" +
                           (watched == 3 ? "NitroButton inactive\n" : "NitroButton active\n"))
            << watched;
    }
    // Unlocked now: the nitro button boosts the car.
    out = s.Run("press NOS\nwait 2\ncar\nevents\n");
    EXPECT_EQ(out.find("nos=100.0"), std::string::npos) << out;
    EXPECT_NE(out.find("event Nitro_Desbloqueado_City"), std::string::npos) << out;
}

TEST(NitroCity, TheCounterAgainstTheTargetSetsTheNitroAndTheButtonAtStart) {
    struct Row {
        int car, counter;
        bool on;
    };
    // The starter car is not special here: its first-run counter 1 stays locked.
    for (Row r : {Row{0, 1, false}, Row{1, 2, false}, Row{1, 3, true}, Row{19, 7, true}}) {
        SCOPED_TRACE(::testing::Message() << "car " << r.car << " at " << r.counter);
        NitroCity n(r.car, r.counter);
        EXPECT_EQ(n.nitroOn(), r.on);
        EXPECT_EQ(n.manager().nitroDesbloqueado, r.on);
        n.g.Wait(5);  // the button's refresh has run again
        EXPECT_EQ(n.g.Active("NitroButton"), !r.on);
    }
}

TEST(NitroCity, ATargetOfZeroUnlocksEveryCar) {
    Game g;
    g.store().SetInt("Privacy", 1);
    g.store().SetInt("CarSelected", 4);
    g.rt().LoadScene(brontavel::kSceneDriving);
    g.Frames(1);
    auto* m = g.Component<NitroCityManager>("NitroCityManager");
    ASSERT_FALSE(m->nitroDesbloqueado);
    m->NitroObjetivo = 0;
    m->checkNitro(4);
    EXPECT_TRUE(g.Component<brontavel::CarNitro>("Player(Clone)")->nitroEnabled);
}

TEST(NitroCity, AVideoFarFromTheTargetCountsOnceAndAClosedPanelLosesALaterReward) {
    NitroCity n(5, 0);
    n.AskForVideo();
    ASSERT_TRUE(n.service().EarnShowing());
    n.g.Frames(2);
    EXPECT_EQ(n.g.store().GetInt("CamaroNOS"), 1);
    EXPECT_TRUE(n.g.Active("PanelNitroDesbloqueado"));
    EXPECT_FALSE(n.g.Active("PanelVerVideo"));
    EXPECT_FALSE(n.nitroOn());
    EXPECT_EQ(n.credits(), 1);

    // A second earned video while the panel is open pays nothing.
    n.g.Frames(40);
    n.holder().ShowRewardBasedVideo();
    ASSERT_TRUE(n.service().EarnShowing());
    n.g.Frames(3);
    EXPECT_EQ(n.g.store().GetInt("CamaroNOS"), 1);

    // Closing fades both panels and hides them 0.55 s later; the holder's flags are cleared.
    n.g.Click("closePanelNitro");
    EXPECT_EQ(n.g.Component<engine::Animator>("PanelNitroDesbloqueado")->currentState(),
              "DegradadoNegativo");
    EXPECT_EQ(n.holder().VideoCompleto, 0);
    n.g.Frames(34);  // 0.53 s
    EXPECT_TRUE(n.g.Active("PanelNitroDesbloqueado"));
    n.g.Frames(2);
    EXPECT_FALSE(n.g.Active("PanelNitroDesbloqueado"));
    EXPECT_EQ(n.credits(), 1);
}

TEST(NitroCity, AClosedVideoCountsNothingAndDropsTheRequest) {
    NitroCity n(1, 2);
    n.AskForVideo();
    ASSERT_TRUE(n.service().CloseShowing());
    n.g.Frames(2);
    EXPECT_EQ(n.g.store().GetInt("GT86NOS"), 2);
    EXPECT_FALSE(n.manager().verVideo);
    EXPECT_FALSE(n.nitroOn());

    // The next video, earned for another consumer, is not the nitro's.
    n.g.Wait(1);
    ASSERT_TRUE(n.holder().rewardedVideo && n.holder().rewardedVideo->IsLoaded());
    n.holder().ShowRewardBasedVideo();
    ASSERT_TRUE(n.service().EarnShowing());
    n.g.Frames(5);
    EXPECT_EQ(n.holder().VideoCompleto, 1);
    EXPECT_EQ(n.g.store().GetInt("GT86NOS"), 2);
    EXPECT_EQ(n.credits(), 0);
}

TEST(NitroCity, WithoutALoadedVideoTheButtonHidesAndShowAdDoesNothing) {
    NitroCity n(1, 0);
    ASSERT_TRUE(n.g.Active("NitroButton"));
    n.service().behaviour().loadsSucceed = false;
    n.holder().ReiniciarTodo();  // the loaded video is dropped; the next load fails
    n.g.Wait(5.5f);
    EXPECT_EQ(n.holder().VideoCargado, 0);
    EXPECT_FALSE(n.g.Active("NitroButton"));
    n.manager().showAd();
    EXPECT_FALSE(n.manager().verVideo);
    EXPECT_EQ(n.service().showing(), nullptr);
}

TEST(NitroCity, AnIndexOutsideTheRosterChangesNothingButStillLogs) {
    NitroCity n(1, 0);
    n.manager().nitroFinishVideo(20);
    n.manager().checkNitro(-1);
    EXPECT_EQ(n.manager().NitroNumber, 0);
    EXPECT_EQ(n.credits(), 1);
}

}  // namespace
