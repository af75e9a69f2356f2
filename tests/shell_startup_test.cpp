// Start-up: the menu's persistent objects, scene loading, the coin balance and first run.
#include <algorithm>

#include "shell/change_scene.h"
#include "shell/keep_alive.h"
#include "shell/manager_coins.h"
#include "tests/harness.h"

using brontavel::testing::Game;
using brontavel::testing::GameOptions;
using brontavel::testing::TempDir;

namespace {

int CountOf(const std::vector<std::string>& v, const std::string& x) {
    return static_cast<int>(std::count(v.begin(), v.end(), x));
}

}  // namespace

TEST(FirstRun, SeedsOnceAndLogsTheDeviceClassOnce) {
    TempDir dir;
    // The inner scope ends the first game before the second opens the same store file. The balance
    // is overwritten with 777 in between because a second seeding would bring back 5000.
    const std::string store = dir.File("store.db");
    {
        Game g({.storePath = store});
        g.Launch();
        g.Frames(1);
        EXPECT_EQ(g.store().GetInt("coins"), 5000);
        for (const char* key : {"firstCoins", "distanciasSuperadas", "multiplica", "multiplicaM"})
            EXPECT_EQ(g.store().GetInt(key), 1) << key;
        auto events = g.EventNames();
        // The class depends on the default screen, so the sum is checked: one of the two events,
        // once.
        EXPECT_EQ(CountOf(events, "Tablet") + CountOf(events, "Phone"), 1);
        EXPECT_EQ(g.TextOf("TextCoins"), "$ 5000");
        EXPECT_TRUE(g.rt().log().Contains("Getting device inches: "));
        g.store().SetInt("coins", 777);
    }
    Game g({.storePath = store});
    g.Launch();
    g.Frames(1);
    EXPECT_EQ(g.store().GetInt("coins"), 777);
    EXPECT_TRUE(g.EventNames().empty());
    EXPECT_EQ(g.TextOf("TextCoins"), "$ 777");
    EXPECT_FALSE(g.rt().log().Contains("Getting device inches: "));
}

struct DeviceCase {
    int w, h;
    float dpi;
    const char* event;
};

class DeviceClass : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(DeviceClass, TabletOnlyBelowTwoToOneAndAbove6Point5Inches) {
    auto c = GetParam();
    Game g({.width = c.w, .height = c.h, .dpi = c.dpi});
    g.Launch();
    g.Frames(1);
    EXPECT_EQ(g.EventNames(), std::vector<std::string>{c.event});
}

// The diagonal is the root of w*w + h*h over dpi. 2400 x 1080 at 400 dpi comes to 6.58 in, above
// the size limit, so its 2.22:1 shape alone makes it a phone; turning the screen to portrait
// changes neither figure.
INSTANTIATE_TEST_SUITE_P(Screens, DeviceClass,
                         ::testing::Values(DeviceCase{1920, 1200, 240, "Tablet"},  // 9.43 in
                                           DeviceCase{2400, 1080, 400, "Phone"},   // 2:1
                                           DeviceCase{1080, 2400, 400, "Phone"},   // portrait
                                           DeviceCase{1280, 720, 320, "Phone"},    // 4.59 in
                                           DeviceCase{1280, 720, 0, "Tablet"},     // dpi unknown
                                           DeviceCase{0, 0, 300, "Phone"}));       // no screen

TEST(FirstRun, DiagonalIsLoggedInShortestFloatForm) {
    Game g({.width = 1920, .height = 1200, .dpi = 240});
    // Works before Launch and writes the log line itself, so that line is the last one in the log.
    float d = brontavel::ManagerCoins::DeviceDiagonalSizeInInches(g.rt());
    EXPECT_NEAR(d, 9.4340, 1e-3);
    EXPECT_EQ(g.rt().log().lines().back(), "Getting device inches: 9.433981");
}

TEST(Coins, AddMoneyReadsTheStoreAndShowsTheSum) {
    Game g;
    // Marks the first run as done; otherwise the start-up would replace the 120 with the starting
    // 5000.
    g.store().SetInt("firstCoins", 1);
    g.store().SetInt("coins", 120);
    g.Launch();
    g.Frames(1);
    auto* coins = g.Component<brontavel::ManagerCoins>("ManagerCoins");
    ASSERT_NE(coins, nullptr);
    g.store().SetInt("coins", 150);  // another writer since the screen last read it
    // 150 + 5000 = 5150. Adding to the 120 read at start-up would give 5120 and lose the other
    // writer's 30.
    coins->AddMoney();
    EXPECT_EQ(g.store().GetInt("coins"), 5150);
    EXPECT_EQ(coins->coins, 5150);
    EXPECT_EQ(g.TextOf("TextCoins"), "$ 5150");
}

TEST(Coins, AddMoneyStopsAtTheLargestBalance) {
    Game g;
    g.store().SetInt("firstCoins", 1);
    g.store().SetInt("coins", 2147483000);
    g.store().SetInt("Privacy", 1);
    g.Launch();
    g.Frames(1);
    // The full 5000 would pass the int limit of 2147483647, so only 647 are added and the rest is
    // dropped.
    g.Click("AddMoney");
    EXPECT_EQ(g.store().GetInt("coins"), 2147483647);
    EXPECT_EQ(g.TextOf("TextCoins"), "$ 2147483647");
}

TEST(Coins, TheMenuKeepsTheScreenAwake) {
    Game g;
    g.Launch();
    // No frame has run, so the setting must be made during Launch.
    EXPECT_EQ(g.rt().Get<engine::Device>().sleepTimeout, engine::Device::kNeverSleep);
}

TEST(LevelLoader, FromTheMenuOpensDrivingWithTheCityBesideIt) {
    Game g;
    g.store().SetInt("Privacy", 1);  // consent given: the menu stays open
    g.Launch();
    g.Frames(1);
    // The load finishes in the third frame. Until then the menu stays the active scene, marked by
    // the star, under the loading screen; City then appears in the same frame as Driving.
    g.rt().SetAsyncFrames(3);
    auto* loader = g.Component<brontavel::ChangeScene>("ChangeScene");
    ASSERT_NE(loader, nullptr);
    EXPECT_FALSE(g.Active("LoadingScreen"));
    loader->LevelLoader(1);
    EXPECT_TRUE(g.Active("LoadingScreen"));  // shown inside the call
    for (int i = 0; i < 2; ++i) {
        g.Frames(1);
        EXPECT_EQ(g.Scenes(), "Menu*");
        EXPECT_TRUE(g.Active("LoadingScreen"));
    }
    g.Frames(1);
    EXPECT_EQ(g.Scenes(), "Driving* City");
    EXPECT_FALSE(g.Active("LoadingScreen"));
}

TEST(LevelLoader, ToTheMenuOrAwayFromItAddsNoZone) {
    Game g;
    g.store().SetInt("Privacy", 1);  // consent given: the menu stays open
    g.Launch();
    g.Frames(1);
    g.Component<brontavel::ChangeScene>("ChangeScene")->LevelLoader(0);
    g.Frames(2);
    EXPECT_EQ(g.Scenes(), "Menu*");

    // Called while driving is the active scene: only the single load.
    g.rt().LoadScene(1);
    g.Frames(1);
    // The zone comes along when the level is opened from the menu. The active scene here is
    // Driving, so this loader, made by hand, loads Driving alone.
    auto& holder = g.rt().CreateObject("Loader");
    auto& loader = holder.AddComponent<brontavel::ChangeScene>();
    loader.LevelLoader(1);
    g.Frames(2);
    EXPECT_EQ(g.Scenes(), "Driving*");
}

TEST(KeepAlive, FirstCopiesSurviveEveryLoadAndLaterCopiesRemoveThemselves) {
    Game g;
    g.store().SetInt("Privacy", 1);  // consent given: the menu stays open
    g.Launch();
    g.Frames(1);
    // A Ref reads as empty once its object is destroyed, so these tell the original objects from
    // later copies with the same names, which a lookup by name could not.
    std::vector<engine::Ref<engine::GameObject>> first;
    for (const char* name : {"AdmobBanner", "AdmobInterstitial", "Rewarded", "Firebase"}) {
        first.emplace_back(g.rt().Find(name));
        ASSERT_TRUE(first.back()) << name;
    }
    auto* loader = g.Component<brontavel::ChangeScene>("ChangeScene");
    loader->LevelLoader(1);
    g.Frames(2);
    // The return to the menu builds its objects a second time; two frames let the new copies
    // remove themselves before the count.
    g.rt().LoadScene(0);
    g.Frames(2);
    EXPECT_EQ(g.Scenes(), "Menu*");
    for (auto& ref : first) {
        ASSERT_TRUE(ref);
        EXPECT_EQ(g.rt().Find(ref->name()), ref.get());
        EXPECT_EQ(ref->scene(), &g.rt().keepAlive());
        int copies = 0;
        g.rt().ForEachObject([&](engine::GameObject& o) { copies += o.name() == ref->name(); });
        EXPECT_EQ(copies, 1) << ref->name();
    }
}

TEST(KeepAlive, ADestroyedWinnerFreesTheSlotForTheNextCopy) {
    Game g;
    g.store().SetInt("Privacy", 1);  // consent given: the menu stays open
    g.Launch();
    g.Frames(1);
    engine::Ref<engine::GameObject> banner(g.rt().Find("AdmobBanner"));
    g.rt().Destroy(banner.get());
    // The destroyed holder is gone after this frame and the slot reads empty, so the copy in the
    // next scene claims it instead of removing itself.
    g.Frames(1);
    EXPECT_FALSE(brontavel::KeepAlive1::Shared(g.rt()).playerInstance);
    g.rt().LoadScene(1);
    g.Frames(1);
    engine::GameObject* next = g.rt().Find("AdmobBanner");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(brontavel::KeepAlive1::Shared(g.rt()).playerInstance.get(),
              next->GetComponent<brontavel::KeepAlive1>());
}

TEST(ChangeScene, EachMenuStartClearsOnlyTheRaceSelector) {
    Game g;
    g.store().SetInt("Privacy", 1);  // consent given: the menu stays open
    g.store().SetInt("RaceInt", 3);
    g.store().SetInt("RadarInt", 2);
    g.store().SetInt("ParkourInt", 1);
    g.Launch();
    g.Frames(1);
    EXPECT_EQ(g.store().GetInt("RaceInt"), 0);
    EXPECT_EQ(g.store().GetInt("RadarInt"), 2);
    EXPECT_EQ(g.store().GetInt("ParkourInt"), 1);
    auto* loader = g.Component<brontavel::ChangeScene>("ChangeScene");
    // A race has to be picked after the menu start, as the 3 stored before it was cleared to 0.
    // noSelectChallenge also clears the other two selectors, which the menu start leaves alone.
    loader->RaceSelector(4);
    EXPECT_EQ(g.store().GetInt("RaceInt"), 4);
    loader->noSelectChallenge();
    for (const char* key : {"RaceInt", "RadarInt", "ParkourInt"})
        EXPECT_EQ(g.store().GetInt(key), 0) << key;
}
