// One rewarded video, one reward: every consumer of the rewarded video (the menu's coins
// video, the garage and driving nitro unlocks, a challenge's and a mission's bonus) pays only
// for the video it asked for, once, and its ask ends when that video closes without the
// reward, so a video earned later for another consumer pays that one alone. Played as a player
// plays: the real buttons, the videos ended by the runner, every offered confirmation taken.
#include <algorithm>
#include <string>
#include <vector>

#include "driving/course.h"
#include "engine/ads.h"
#include "engine/analytics.h"
#include "tests/harness.h"

namespace {

using brontavel::testing::Session;

enum class Where { Menu, Challenge, Mission };
// Bonus: the challenge's or the mission's bonus video, by the scene.
enum class Who { None, Coins, GarageNitro, DrivingNitro, Bonus };

struct Row {
    Where where;
    Who closed;  // asked first, its video closed without the reward
    Who earned;  // asked next, its video earned
};

constexpr const char* kToDriving =
    "set Privacy int:1\nset firstCoins int:1\nset firtsCheck int:1\nset unlockCar1 int:1\n"
    "set CarSelected int:1\nset coins int:1000\nwait 1\nclick ClickGarage\nwait 1\n"
    "click driveButton\nads close\nwait 6\n";

class RewardedOnce : public ::testing::TestWithParam<Row> {
  protected:
    Session s{{.storePath = ":memory:", .dt = 1.0f / 30}};
    bool inHub_ = false;
    int challengeReward_ = 0;

    bool Active(const std::string& name) { return s.Run("find " + name + "\n") == name + " active\n"; }
    int Int(const char* key) { return s.rt().store().GetInt(key); }
    void CloseInterstitial() {
        auto& service = s.rt().Get<engine::ads::MobileAds>();
        if (service.showing()) service.CloseShowing();
    }

    // The scene with every consumer of the row at hand.
    void Reach(Where where) {
        if (where == Where::Menu) {
            s.Run("set Privacy int:1\nset firstCoins int:1\nset coins int:1200\nset unlockCar1 int:1\n"
                  "wait 1.5\n");
            return;
        }
        s.Run(kToDriving);
        if (where == Where::Challenge) {
            s.Run("teleport PruebaParkour2\nwait 0.5\nclick BStart\n");
            CloseInterstitial();
            s.Run("wait 10\n");  // the reload and the countdown
            auto* course = s.rt().FindObjectOfType<brontavel::ChallengeCourse>();
            ASSERT_NE(course, nullptr);
            for (int i = 0; i < 10 && !course->finished(); ++i) s.Run("teleport Checkpoint\nwait 0.4\n");
            ASSERT_TRUE(course->finished());
            challengeReward_ = course->RewardCoins;
        } else {
            s.Run("teleport DeliveryStart\nwait 0.5\nclick BStartMision\nwait 8.5\n"
                  "teleport DeliveryPoint2\nwait 0.5\nteleport DeliveryPoint3\nwait 0.5\n"
                  "teleport DeliveryPoint1\nwait 0.5\n");
            ASSERT_TRUE(s.Run("mission\n").find("state=won") != std::string::npos);
        }
        s.Run("wait 5\n");  // the reward buttons
        ASSERT_TRUE(Active("BCollectx2"));
    }

    // The consumer's own buttons, up to the video on screen.
    void Ask(Who who) {
        switch (who) {
            case Who::None:
                return;
            case Who::Coins:
                if (inHub_) s.Run("back\nwait 1\nback\nwait 1\n");
                inHub_ = false;
                s.Run("click showAd\n");
                break;
            case Who::GarageNitro:
                s.Run("click ClickGarage\nwait 1\nclick BNextCar\nwait 0.5\nclick BCustomize\nwait 1\n"
                      "click NitroButton\n");
                inHub_ = true;
                break;
            case Who::DrivingNitro:
                s.Run("click NitroButton\nclick showAd\n");
                break;
            case Who::Bonus:
                s.Run("click BCollectx2\n");
                break;
        }
        ASSERT_NE(s.rt().Get<engine::ads::MobileAds>().showing(), nullptr);
    }

    // Every confirmation the screen offers, as a player would take it.
    void Claim() {
        if (Active("PanelX2")) s.Run("click BConfirmarReward\n");
        s.Run("wait 0.5\n");
    }
};

TEST_P(RewardedOnce, OnlyTheVideoOfTheAskPaysAndOnce) {
    const Row row = GetParam();
    Reach(row.where);
    if (HasFatalFailure()) return;
    s.rt().Get<engine::Analytics>().TakeNew();
    const int coins = Int("coins"), nitro = Int("GT86NOS");

    if (row.closed != Who::None) {
        Ask(row.closed);
        if (HasFatalFailure()) return;
        s.Run("wait 0.5\nads close\nwait 0.5\n");
        Claim();
        s.Run("wait 5\n");  // the next video loads and the nitro button shows again
    }
    Ask(row.earned);
    if (HasFatalFailure()) return;
    s.Run("wait 0.5\nads earn\nwait 0.5\n");
    Claim();
    s.Run("wait 1\n");
    Claim();  // a second tap

    int paidCoins = 0, paidNitro = 0;
    std::string event;
    switch (row.earned) {
        case Who::Coins:
            paidCoins = 500, event = "Rewarded_Menu_Dinero";
            break;
        case Who::GarageNitro:
            paidNitro = 1, event = "Nitro_Desbloqueado_Garaje";
            break;
        case Who::DrivingNitro:
            paidNitro = 1, event = "Nitro_Desbloqueado_City";
            break;
        case Who::Bonus:
            paidCoins = row.where == Where::Challenge ? challengeReward_ + 500 : 14000;
            break;
        case Who::None:
            break;
    }
    EXPECT_EQ(Int("coins") - coins, paidCoins);
    EXPECT_EQ(Int("GT86NOS") - nitro, paidNitro);
    std::vector<std::string> names;
    for (const auto& e : s.rt().Get<engine::Analytics>().TakeNew()) names.push_back(e.name);
    auto count = [&](const char* name) { return std::count(names.begin(), names.end(), name); };
    EXPECT_EQ(count("Rewarded_Menu_Dinero"), event == "Rewarded_Menu_Dinero" ? 1 : 0);
    EXPECT_EQ(count("Nitro_Desbloqueado_Garaje"), event == "Nitro_Desbloqueado_Garaje" ? 1 : 0);
    EXPECT_EQ(count("Nitro_Desbloqueado_City"), event == "Nitro_Desbloqueado_City" ? 1 : 0);
    EXPECT_EQ(count("Reward_Challenge"),
              row.earned == Who::Bonus && row.where == Where::Challenge ? 1 : 0);
}

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    auto who = [](Who w) -> std::string {
        switch (w) {
            case Who::None:
                return "Nothing";
            case Who::Coins:
                return "Coins";
            case Who::GarageNitro:
                return "GarageNitro";
            case Who::DrivingNitro:
                return "DrivingNitro";
            case Who::Bonus:
                return "Bonus";
        }
        return "";
    };
    const char* where[] = {"Menu", "Challenge", "Mission"};
    return std::string(where[static_cast<int>(info.param.where)]) + "_" + who(info.param.closed) +
           "Closed_" + who(info.param.earned) + "Earned";
}

INSTANTIATE_TEST_SUITE_P(
    EveryConsumer, RewardedOnce,
    ::testing::Values(Row{Where::Menu, Who::Coins, Who::GarageNitro},
                      Row{Where::Menu, Who::GarageNitro, Who::Coins},
                      Row{Where::Menu, Who::None, Who::Coins},
                      Row{Where::Menu, Who::None, Who::GarageNitro},
                      Row{Where::Challenge, Who::Bonus, Who::DrivingNitro},
                      Row{Where::Challenge, Who::DrivingNitro, Who::Bonus},
                      Row{Where::Challenge, Who::None, Who::Bonus},
                      Row{Where::Challenge, Who::None, Who::DrivingNitro},
                      Row{Where::Mission, Who::Bonus, Who::DrivingNitro},
                      Row{Where::Mission, Who::DrivingNitro, Who::Bonus},
                      Row{Where::Mission, Who::None, Who::Bonus}),
    RowName);

}  // namespace
