// The two restart buttons of a challenge as a player reaches them: the finish screen's restart
// after a lost run and the challenge pause panel's restart in the middle of one reload the
// driving scene with the same challenge, from a new countdown and a new clock.
#include <algorithm>
#include <string>
#include <vector>

#include "driving/course.h"
#include "engine/analytics.h"
#include "tests/harness.h"

namespace {

using brontavel::ChallengeCourse;
using brontavel::testing::Session;

struct Kind {
    const char* marker;      // the zone-test marker that launches it
    const char* checkpoint;  // the object that moves along its course
    const char* selector;
    int number;
    const char* startEvent;
    const char* zone;  // the zone scene it reloads with
    float idle;        // seconds the car stands after GO, so that the run is lost
};

// The race is lost to opponents a minute ahead, the radar-gate run by gates passed standing,
// the trial by a finish past its 60 s.
constexpr Kind kKinds[] = {
    {"PruebaCarrera1", "CheckpointPlayer", "RaceInt", 1, "Race_1_Start", "2:City", 60},
    {"PruebaRadar1", "Checkpoint", "RadarInt", 1, "Radar_1_Start", "2:City", 0},
    {"PruebaParkour2", "Checkpoint", "ParkourInt", 2, "Parkour_2_Start", "5:Port", 61},
};

enum class Via { FinishScreen, PausePanel };

struct RestartCase {
    Kind kind;
    Via via;
};

class ChallengeRestart : public ::testing::TestWithParam<RestartCase> {
  protected:
    Session s{{.storePath = ":memory:", .dt = 1.0f / 30}};

    ChallengeCourse* course() { return s.rt().FindObjectOfType<ChallengeCourse>(); }
    bool Active(const std::string& name) { return s.Run("find " + name + "\n") == name + " active\n"; }
    std::vector<std::string> Events() {
        std::vector<std::string> out;
        for (const auto& e : s.rt().Get<engine::Analytics>().TakeNew()) out.push_back(e.name);
        return out;
    }
};

TEST_P(ChallengeRestart, ReloadsTheSameChallengeFromANewCountdown) {
    const RestartCase c = GetParam();
    s.Run(std::string("set Privacy int:0\nset CarSelected int:0\nset classCar str:D\nwait 1\n") +
          "teleport " + c.kind.marker + "\nwait 0.5\nclick BStart\nwait 2\n");
    ChallengeCourse* first = course();
    ASSERT_NE(first, nullptr);
    const engine::Ref<ChallengeCourse> old(first);
    s.Run("wait 8\n");  // through the countdown
    ASSERT_LT(first->Countdown, 0);

    if (c.via == Via::FinishScreen) {
        s.Run("wait " + std::to_string(c.kind.idle) + "\n");
        for (int i = 0; i < 60 && !first->finished(); ++i)
            s.Run(std::string("teleport ") + c.kind.checkpoint + "\nwait 0.4\n");
        ASSERT_TRUE(first->finished());
        s.Run("wait 4.6\n");
        ASSERT_TRUE(Active("Ultimo"));
        ASSERT_TRUE(Active("PanelFinish"));
        Events();
        s.Run("click ButtonRestart\n");
    } else {
        s.Run("wait 2\nclick RacePause\n");
        ASSERT_TRUE(Active("ButtonReiniciarP"));
        Events();
        s.Run("click ButtonReiniciarP\n");
    }
    s.Run("wait 1.2\n");

    // A new scene with the same challenge: the old one is gone, the new one counts down.
    EXPECT_TRUE(old.Destroyed());
    EXPECT_EQ(s.Run("scene\n").rfind(std::string("scenes: 1:Driving* ") + c.kind.zone, 0), 0u)
        << s.Run("scene\n");
    EXPECT_EQ(s.Run(std::string("get ") + c.kind.selector + "\n"),
              std::string(c.kind.selector) + "=int:" + std::to_string(c.kind.number) + "\n");
    ChallengeCourse* again = course();
    ASSERT_NE(again, nullptr);
    EXPECT_GT(again->Countdown, 7);
    EXPECT_EQ(again->Timer, 0);
    EXPECT_EQ(again->TotalCheckpoints, 0);
    EXPECT_FLOAT_EQ(s.rt().time().timeScale, 1);
    const auto events = Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), c.kind.startEvent), 1);
    EXPECT_FALSE(Active("PanelFinish"));
    EXPECT_FALSE(Active("ButtonRestart"));
    EXPECT_FALSE(Active("PanelPausa"));
    // And runs through its countdown again.
    s.Run("wait 8\n");
    EXPECT_LT(again->Countdown, 0);
    EXPECT_FALSE(again->finished());
}

std::vector<RestartCase> Cases() {
    std::vector<RestartCase> out;
    for (const Kind& k : kKinds)
        for (Via v : {Via::FinishScreen, Via::PausePanel}) out.push_back({k, v});
    return out;
}

std::string CaseName(const ::testing::TestParamInfo<RestartCase>& info) {
    std::string kind = info.param.kind.selector;
    kind.resize(kind.size() - 3);  // "Race", "Radar", "Parkour"
    return kind + (info.param.via == Via::FinishScreen ? "LostThenRestart" : "PausedThenRestart");
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ChallengeRestart, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
