// The challenges' and missions' screens as a player meets them on a phone in landscape: the
// marker panels with their start buttons, the countdown, the finish screen and its collect,
// each at 16:9, 4:3 and 20:9, the free-roam HUD around them included.
#include <algorithm>

#include "tests/ui_walk.h"

namespace {

using namespace brontavel::testing;

// The whole screen now, the free-roam HUD around the challenge's own elements included.
std::vector<UiLine> ExpectCleanChallengeScreen(Session& s, const std::string& what) { return ExpectCleanScreen(s, what); }

std::string Name(ScreenSize s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

// Into the marker, its panel on the screen, and its start button tapped where it is drawn.
void StartFrom(Session& s, ScreenSize size, const std::string& marker) {
    s.Run("teleport " + marker + "\nwait 0.3\n");
    const auto lines = ExpectCleanChallengeScreen(s, marker + "'s panel at " + Name(size));
    const auto start = Drawn(lines, "BStart");
    ASSERT_TRUE(start) << marker << ": no start button drawn";
    const float scale = std::min(size.width / 1920.0f, size.height / 1080.0f);
    EXPECT_GE(start->h, 100 * scale) << "a start button a thumb can hit";
    TapDrawn(s, "BStart");
    s.Run("wait 1.2\n");
}

class ChallengeScreens : public ::testing::TestWithParam<ScreenSize> {
  protected:
    Session s{OnScreen(GetParam())};
    void SetUp() override { s.Run(std::string(kToDriving) + "wait 5\n"); }
    void StartFrom(const std::string& marker) { ::StartFrom(s, GetParam(), marker); }
};

// The radar-gate and parkour markers: the panel is clean and its start button, tapped,
// starts the marker's challenge (the race's is below, with its countdown).
TEST_P(ChallengeScreens, EachMarkersPanelIsCleanAndItsStartButtonStartsTheChallenge) {
    struct Case {
        const char* marker;
        const char* key;
    };
    for (const Case c : {Case{"PruebaRadar1", "RadarInt"}, Case{"PruebaParkour1", "ParkourInt"}}) {
        Session fresh{OnScreen(GetParam())};
        fresh.Run(std::string(kToDriving) + "wait 5\n");
        ::StartFrom(fresh, GetParam(), c.marker);
        EXPECT_EQ(fresh.Run(std::string("get ") + c.key + "\n"), std::string(c.key) + "=int:1\n") << c.marker;
        EXPECT_EQ(fresh.Run("race\n"), "race none\n") << c.marker << " starts no race";
    }
}

// The race: from its marker, the countdown large in the middle of the screen, then the laps'
// panel top centre.
TEST_P(ChallengeScreens, TheRacesCountdownIsLargeAndCentredAndTheScreenClean) {
    StartFrom("PruebaCarrera1");
    ASSERT_NE(s.Run("race\n"), "race none\n") << "the start button launches the race";
    std::optional<UiLine> count;
    for (int i = 0; i < 40 && !count; ++i) {
        s.Run("wait 0.25\n");
        const auto lines = ReadUi(s.Run("ui\n"));
        if (auto c = Drawn(lines, "TextCountdown"); c && c->caption == " 3") count = c;
    }
    ASSERT_TRUE(count) << "the countdown shows 3";
    ExpectCleanChallengeScreen(s, "the countdown at " + Name(GetParam()));
    const ScreenSize sz = GetParam();
    EXPECT_NEAR(count->x + count->w / 2, sz.width / 2, 2);
    EXPECT_LT(count->y, sz.height / 2);
    EXPECT_GT(count->y + count->h, sz.height / 2);
    s.Run("wait 4\n");
    const auto lines = ExpectCleanChallengeScreen(s, "the race at " + Name(sz));
    const auto timer = Drawn(lines, "TextTimer");
    ASSERT_TRUE(timer) << "the race clock is drawn";
    EXPECT_LT(timer->y, sz.height / 4) << "in the panel top centre";
}

// The parkour trial driven through its checkpoints: the finish screen is clean, and its
// collect button, tapped, pays the reward.
TEST_P(ChallengeScreens, TheFinishScreenIsCleanAndItsCollectButtonPays) {
    StartFrom("PruebaParkour1");
    s.Run("wait 6\n");
    for (int i = 0; i < 5; ++i) s.Run("teleport Path" + std::to_string(i) + "\nwait 0.4\n");
    s.Run("wait 5\n");
    const auto lines = ExpectCleanChallengeScreen(s, "the finish at " + Name(GetParam()));
    EXPECT_TRUE(Drawn(lines, "MisionCompletada"));
    EXPECT_TRUE(Drawn(lines, "BCollectx2"));
    const int before = s.rt().store().GetInt("coins");
    TapDrawn(s, "BCollect");
    EXPECT_GT(s.rt().store().GetInt("coins"), before) << "the collect pays";
    s.Run("wait 1\n");
    ExpectCleanChallengeScreen(s, "after the collect at " + Name(GetParam()));
    const auto next = Drawn(ReadUi(s.Run("ui\n")), "ButtonSiguientePrueba");
    ASSERT_TRUE(next) << "the continue button follows";
    EXPECT_NEAR(next->x + next->w / 2, GetParam().width / 2, 2) << "alone in the middle";
}

// The delivery's marker: its panel is clean and its start button starts the mission.
TEST_P(ChallengeScreens, TheMissionMarkersPanelIsCleanAndItsStartButtonStartsTheMission) {
    s.Run("teleport World/MissionPoints/DeliveryStart\nwait 0.3\n");
    const auto lines = ExpectCleanChallengeScreen(s, "the delivery's panel at " + Name(GetParam()));
    ASSERT_TRUE(Drawn(lines, "BStartMision"));
    EXPECT_EQ(Drawn(lines, "TextMision")->caption, "Delivery");
    TapDrawn(s, "BStartMision");
    s.Run("wait 2\n");
    EXPECT_EQ(s.Run("mission\n").rfind("mission delivery", 0), 0u) << s.Run("mission\n");
}

INSTANTIATE_TEST_SUITE_P(Screens, ChallengeScreens, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
