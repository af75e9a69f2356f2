// Stored counts and balances at the int limits, each reached as a player reaches it: a sum or
// product that leaves the int range stops at its nearest end, never wraps.
#include <functional>
#include <limits>
#include <ostream>
#include <string>

#include "cars/nitro_target.h"
#include "driving/course.h"
#include "driving/nitro_city.h"
#include "driving/parkour.h"
#include "driving/race.h"
#include "driving/radar_challenge.h"
#include "engine/analytics.h"
#include "garage/nitro_manager.h"
#include "tests/harness.h"

namespace {

using brontavel::testing::Session;

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();
const std::string kTop = std::to_string(kMax);
const std::string kBottom = std::to_string(kMin);
const std::string kNearTop = std::to_string(kMax - 100);

// The driving scene with the Bugatti on the City's main road, facing the first speed camera.
std::string ToDriving(const std::string& sets) {
    return "set Privacy int:1\nset firstCoins int:1\nset firtsCheck int:1\nset multiplica int:1\n"
           "set multiplicaM int:1\nset CarSelected int:13\nset coins int:1000\n" +
           sets + "wait 1\n";
}

// From the menu through the garage's drive button, with the Skyline.
std::string ThroughTheGarage(const std::string& sets) {
    return "set Privacy int:1\nset firstCoins int:1\nset firtsCheck int:1\nset coins int:1000\n" +
           sets + "wait 1\nclick ClickGarage\nwait 1\nclick driveButton\nwait 1\nads close\n";
}

// The garage on the GT86, owned or not, with 100000 coins.
std::string ToGarage(bool owned) {
    return std::string("set Privacy int:1\nset firstCoins int:1\nset coins int:100000\n") +
           "set CarSelected int:1\nset GT86NOS int:3\nset unlockCar1 int:" + (owned ? "1" : "0") +
           "\nwait 1\nclick ClickGarage\nwait 1\n";
}

// A challenge launched from its marker: the reload with the challenge has happened.
std::string Launch(const std::string& marker) {
    return "teleport " + marker + "\nwait 0.3\nclick BStart\nwait 1.2\n";
}

struct Site {
    const char* name;
    brontavel::RunnerOptions options;
    std::function<void(Session&)> play;
    std::string check;  // runner lines whose output must be `want`
    std::string want;
};

void PrintTo(const Site& site, std::ostream* out) {
    *out << site.name;
}

std::function<void(Session&)> Script(std::string lines) {
    return [lines](Session& s) { s.Run(lines); };
}

const brontavel::RunnerOptions kMenu{.storePath = ":memory:"};
const brontavel::RunnerOptions kDriving{.storePath = ":memory:", .scene = "Driving"};
const brontavel::RunnerOptions kSlow{.storePath = ":memory:", .dt = 1.0f / 30};

// Down the main road at full throttle: past the first speed camera at its top tier.
const char* kThroughTheCamera = "press Gas\nwait 16\nrelease Gas\n";

const Site kSites[] = {
    {"CashBundleNearTheTopBalance", kDriving,
     Script(ToDriving("set coins int:" + kNearTop + "\n") +
            "teleport World/CashBundles/Fajo1/Cash\nwait 0.3\n"),
     "get coins\nget recompensasEncontradas\n",
     "coins=int:" + kTop + "\nrecompensasEncontradas=int:1\n"},
    {"CashBundleCountAtTheTop", kDriving,
     Script(ToDriving("set recompensasEncontradas int:" + kTop + "\n") +
            "teleport World/CashBundles/Fajo1/Cash\nwait 0.3\n"),
     "get coins\nget recompensasEncontradas\ntext TextRewardEncontradas\n",
     "coins=int:1500\nrecompensasEncontradas=int:" + kTop + "\nTextRewardEncontradas: \"" + kTop +
         "/50\"\n"},
    {"SpeedCameraNearTheTopBalance", kDriving,
     Script(ToDriving("set coins int:" + kNearTop + "\n") + kThroughTheCamera),
     "get coins\nget SpeedCamera1\n", "coins=int:" + kTop + "\nSpeedCamera1=str:radar3\n"},
    {"SpeedCameraTopTierCountAtTheTop", kDriving,
     Script(ToDriving("set totalRadar int:" + kTop + "\n") + kThroughTheCamera),
     "get totalRadar\nget SpeedCamera1A\n",
     "totalRadar=int:" + kTop + "\nSpeedCamera1A=str:completed\n"},
    // Past the last milestone the display goes; its reward, 500 a step, is still worked out.
    {"DistanceMilestonesAtTheTop", kDriving,
     Script(ToDriving("set distanciasSuperadas int:" + kTop + "\n") + "wait 3\n"),
     "find DistanceReward\nget distanciasSuperadas\n",
     "DistanceReward absent\ndistanciasSuperadas=int:" + kTop + "\n"},
    // Every distance passes a goal below zero: the rewards, 500 a step, stop at the bottom.
    {"DistanceMilestonesAtTheBottom", kDriving,
     Script(ToDriving("set distanciasSuperadas int:" + kBottom + "\n") + "wait 7\n"),
     "get coins\ntext RewardText\n",
     "coins=int:" + kBottom + "\nRewardText: \"+$" + kBottom + "\"\n"},
    {"JumpNearTheTopBalance", kDriving,
     // The bundles along the avenue are found already, so only the jump pays.
     Script(ToDriving("set coins int:" + kNearTop +
                      "\nset Fajo21 str:collected\nset Fajo47 str:collected\n") +
            "teleport -1078 1 -1300 180\nwait 0.3\npress Gas\nwait 13.5\nrelease Gas\n"),
     "get coins\n", "coins=int:" + kTop + "\n"},
    // The play-time steps log "First_<15 x step>_Seconds": a step far below zero logs the
    // bottom of the range.
    {"PlayTimeStepFarBelowZero", kDriving,
     [](Session& s) {
         s.Run(ToDriving("set multiplica int:-200000000\n"));
         const auto& events = s.rt().Get<engine::Analytics>().events();
         std::string first;
         for (const auto& e : events)
             if (first.empty() && e.name.ends_with("_Seconds")) first = e.name;
         EXPECT_EQ(first, "First_" + kBottom + "_Seconds");
     },
     "get firts-200000000\n", "firts-200000000=int:1\n"},
    {"RaceCollectedWithItsCountAtTheTop", kSlow,
     [](Session& s) {
         s.Run(ThroughTheGarage("set Race1completed int:" + kTop + "\n") +
               Launch("PruebaCarrera1") + "autopilot on\n");
         auto* race = s.rt().FindObjectOfType<brontavel::Race>();
         ASSERT_NE(race, nullptr);
         for (int i = 0; i < 80 && !race->finished(); ++i)
             s.Run("wait 5\n");
         ASSERT_TRUE(race->finished());
         ASSERT_EQ(race->PosPlayer, 1);
         s.Run("wait 4.6\nset coins int:" + kNearTop + "\nclick BCollect\nwait 0.5\n");
     },
     "get Race1completed\nget coins\n",
     "Race1completed=int:" + kTop + "\ncoins=int:" + kTop + "\n"},
    {"RadarStartedWithItsCountAtTheTop", kSlow,
     [](Session& s) {
         s.Run(ThroughTheGarage("set Radar1completed int:" + kTop + "\n") + Launch("PruebaRadar1"));
         auto* course = s.rt().FindObjectOfType<brontavel::RadarChallenge>();
         ASSERT_NE(course, nullptr);
         EXPECT_EQ(course->challengeComplete, kMax);
     },
     "get RadarInt\n", "RadarInt=int:1\n"},
    {"ParkourStartedWithItsCountAtTheTop", kSlow,
     [](Session& s) {
         s.Run(ThroughTheGarage("set Parkour1completed int:" + kTop + "\n") +
               Launch("PruebaParkour1"));
         auto* course = s.rt().FindObjectOfType<brontavel::Parkour>();
         ASSERT_NE(course, nullptr);
         EXPECT_EQ(course->challengeComplete, kMax);
     },
     "get ParkourInt\n", "ParkourInt=int:1\n"},
    {"DeliveryCollectedNearTheTopBalance", kMenu,
     Script("set Privacy int:1\nset firstCoins int:1\nset firtsCheck int:1\nset unlockCar1 int:1\n"
            "set CarSelected int:1\nwait 1\nclick ClickGarage\nwait 1\nclick driveButton\n"
            "ads close\nwait 6\nteleport DeliveryStart\nwait 0.5\nclick BStartMision\nwait 8.5\n"
            "teleport DeliveryPoint2\nwait 0.5\nteleport DeliveryPoint3\nwait 0.5\n"
            "teleport DeliveryPoint1\nwait 5.5\nset coins int:" +
            kNearTop + "\nclick BCollect\nwait 1\n"),
     "get coins\nget Race2Completed\n", "coins=int:" + kTop + "\nRace2Completed=int:1\n"},
    {"CoinsVideoNearTheTopBalance", kMenu,
     Script("set Privacy int:1\nset firstCoins int:1\nset coins int:" + kNearTop +
            "\nwait 1.5\nclick showAd\nwait 0.2\nads earn\nwait 0.2\nclick resetAll\nwait 3\n"),
     "get coins\ntext TextCoins\n", "coins=int:" + kTop + "\nTextCoins: \"$ " + kTop + "\"\n"},
    {"MenuMoneyButtonNearTheTopBalance", kMenu,
     Script("set Privacy int:1\nset firstCoins int:1\nset coins int:" + kNearTop +
            "\nwait 0.5\nclick AddMoney\n"),
     "get coins\ntext TextCoins\n", "coins=int:" + kTop + "\nTextCoins: \"$ " + kTop + "\"\n"},
    // The garage's copy still shows 100000 when the stored balance is at the bottom.
    {"CarBoughtFromTheBottomBalance", kMenu,
     Script(ToGarage(false) + "click BuyCarButton\nset coins int:" + kBottom +
            "\nclick ConfirmBuyCarButton\n"),
     "get coins\nget unlockCar1\n", "coins=int:" + kBottom + "\nunlockCar1=int:1\n"},
    {"RimsBoughtFromTheBottomBalance", kMenu,
     Script(ToGarage(true) +
            "click BCustomize\nwait 1\nclick ClickLlantas\nwait 1\n"
            "click BNextWheel\nframes 1\nset coins int:" +
            kBottom + "\nclick ComprarLlanta\n"),
     "get coins\nget GT86Wheels\n", "coins=int:" + kBottom + "\nGT86Wheels=int:4\n"},
};

class StoredIntLimits : public ::testing::TestWithParam<Site> {};

TEST_P(StoredIntLimits, TheSumStopsAtTheNearestEndOfTheIntRange) {
    const Site& site = GetParam();
    Session s(site.options);
    site.play(s);
    if (HasFatalFailure()) return;
    EXPECT_EQ(s.Run(site.check), site.want);
}

INSTANTIATE_TEST_SUITE_P(Sites, StoredIntLimits, ::testing::ValuesIn(kSites),
                         [](const ::testing::TestParamInfo<Site>& p) {
                             return std::string(p.param.name);
                         });

// No video is offered for a counter at its target, so none reaches the top through play; one
// more video counted there keeps the counter at the top all the same.
TEST(StoredIntLimits, ANitroCounterAtTheTopStaysThereWhenAVideoCounts) {
    Session garage;
    garage.Run(ToGarage(true));
    auto* inGarage = garage.rt().FindObjectOfType<brontavel::NitroManager>();
    ASSERT_NE(inGarage, nullptr);
    inGarage->NitroNumber = kMax;
    inGarage->nitroFinishVideo(1);
    EXPECT_EQ(garage.Run("get GT86NOS\n"), "GT86NOS=int:" + kTop + "\n");

    Session driving(kDriving);
    driving.Run(ToDriving(""));
    auto* inCity = driving.rt().FindObjectOfType<brontavel::NitroCityManager>();
    ASSERT_NE(inCity, nullptr);
    inCity->NitroNumber = kMax;
    inCity->nitroFinishVideo(13);
    EXPECT_EQ(driving.Run("get " + brontavel::NitroCounterKey(13) + "\n"),
              brontavel::NitroCounterKey(13) + "=int:" + kTop + "\n");
}

}  // namespace
