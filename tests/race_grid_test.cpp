// The race grid as a player meets it: started from the marker and left standing, the car is
// neither pushed by the opponents starting behind it nor by those lapping it, and the
// opponents still drive their laps round it; a car the race holds keeps its brakes on and
// does not creep off in reverse.
#include "driving/car_additions.h"
#include "driving/race.h"
#include "engine/rigid_body.h"
#include "tests/harness.h"

namespace {

using brontavel::Race;
using brontavel::testing::Session;

using brontavel::testing::kToDriving;

struct Grid {
    Session s{{.storePath = ":memory:", .dt = 1.0f / 30}};
    Race* race = nullptr;
    explicit Grid(int number) {
        s.Run(kToDriving);
        s.Run("teleport PruebaCarrera" + std::to_string(number) + "\nwait 0.3\nclick BStart\nwait 1.2\n");
        race = s.rt().FindObjectOfType<Race>();
    }
    engine::Vector3 Player() { return s.rt().Find("Player(Clone)")->transform().position(); }
    engine::Vector3 Opponent(int k) {
        return s.rt().Find("CarAI" + std::to_string(k) + "(Clone)")->transform().position();
    }
};

TEST(RaceGrid, AStandingCarIsLeftWhereItStandsWhileTheOpponentsDriveTheirLaps) {
    for (int number : {1, 2}) {
        SCOPED_TRACE("race " + std::to_string(number));
        Grid g(number);
        ASSERT_NE(g.race, nullptr);
        EXPECT_EQ(g.s.Run("get CarSelected\n"), "CarSelected=int:0\n");  // the Skyline
        const engine::Vector3 place = g.Player();
        const int laps = g.race->laps();
        // No input after GO: the car stays on its grid place, during the start and while
        // the opponents come round again, until every opponent has driven the race's laps.
        float farthest = 0;
        bool allDone = false;
        for (int i = 0; i < 30 * 300 && !allDone; ++i) {
            g.s.Run("frames 1\n");
            farthest = std::max(farthest, engine::Vector3::Distance(g.Player(), place));
            if (i == 30 * 18) {
                EXPECT_LT(farthest, 1) << "10 s after GO: " << g.s.Run("car\n");
                EXPECT_EQ(g.s.Run("car\n").find("gear=-1"), std::string::npos);
            }
            allDone = true;
            for (int k = 1; k <= 5; ++k)
                if (const auto* d = g.race->OpponentDriver(k); !d || d->lap < laps) allDone = false;
        }
        std::string where;
        for (int k = 1; k <= 5; ++k) {
            const auto* d = g.race->OpponentDriver(k);
            const engine::Vector3 p = g.Opponent(k);
            where += " CarAI" + std::to_string(k) + " lap " + std::to_string(d ? d->lap : -1) +
                     " at " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z);
        }
        EXPECT_TRUE(allDone) << "the opponents did not all drive " << laps << " laps:" << where;
        EXPECT_LT(farthest, 1) << g.s.Run("car\n");
    }
}

TEST(RaceGrid, TheOpponentsWaitOnTheirPlacesDuringTheCountdown) {
    Grid g(1);
    ASSERT_NE(g.race, nullptr);
    engine::Vector3 start[6];
    for (int k = 1; k <= 5; ++k) start[k] = g.Opponent(k);
    g.s.Run("wait 7\n");  // GO is at 7.5 s
    for (int k = 1; k <= 5; ++k) {
        EXPECT_LT(engine::Vector3::Distance(g.Opponent(k), start[k]), 0.5f) << "opponent " << k;
        EXPECT_LE(g.race->OpponentControl(k)->gear(), 0) << "opponent " << k;
        EXPECT_NE(g.race->OpponentControl(k)->gear(), -1) << "opponent " << k;
    }
}

}  // namespace
