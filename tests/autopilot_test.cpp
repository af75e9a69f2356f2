// The runner's autopilot as a scenario uses it: switched on as the challenge starts (or
// during its countdown) it drives a race, a radar-gate run and a parkour trial whole to the
// finish screen, and in free roam it keeps to the road, over the City–Port bridge too.
#include "driving/course.h"
#include "driving/world_layout.h"
#include "tests/harness.h"

namespace {

using brontavel::ChallengeCourse;
using brontavel::testing::Session;

using brontavel::testing::kToDriving;

struct Drive {
    Session s{{.storePath = ":memory:", .dt = 1.0f / 30}};
    Drive() { s.Run(kToDriving); }
    ChallengeCourse* course() { return s.rt().FindObjectOfType<ChallengeCourse>(); }
    engine::Vector3 Car() { return s.rt().Find("Player(Clone)")->transform().position(); }
};

bool OnRoad(engine::Vector3 p) {
    for (const brontavel::world::Road& r : brontavel::world::TheLayout().roads)
        if (r.area().Contains(p.x, p.z)) return true;
    return false;
}

TEST(Autopilot, DrivesEachChallengeKindWholeToItsFinishScreen) {
    struct Case {
        const char* marker;
        float seconds;  // enough for the whole course
    };
    for (const Case& c : {Case{"PruebaCarrera1", 200}, Case{"PruebaRadar1", 200},
                          Case{"PruebaParkour1", 150}}) {
        SCOPED_TRACE(c.marker);
        Drive d;
        // Switched on at the start button: the reload makes the car anew, the autopilot
        // goes on driving it.
        d.s.Run(std::string("teleport ") + c.marker + "\nwait 0.3\nclick BStart\nautopilot on\nwait 1.2\n");
        ChallengeCourse* course = d.course();
        ASSERT_NE(course, nullptr);
        for (int i = 0; i < static_cast<int>(c.seconds) && !course->finished(); ++i) d.s.Run("wait 1\n");
        ASSERT_TRUE(course->finished()) << course->TotalCheckpoints << " of "
                                        << course->numTotalCheckpoints << " " << d.s.Run("car\n");
        d.s.Run("wait 4.7\n");
        EXPECT_EQ(d.s.Run("find PanelFinish\n"), "PanelFinish active\n");
        const std::string result = d.s.Run("find BCollect\nfind ButtonRestart\n");
        EXPECT_NE(result, "BCollect inactive\nButtonRestart inactive\n") << "no result buttons";
    }
}

TEST(Autopilot, SwitchedOnBeforeGoItPassesCheckpointsAfterGo) {
    // During the start's fade, as the countdown starts and late in the countdown.
    for (const char* wait : {"0.3", "1.2", "4", "8"}) {
        SCOPED_TRACE(std::string("on after ") + wait + " s");
        Drive d;
        d.s.Run(std::string("teleport PruebaCarrera1\nwait 0.3\nclick BStart\nwait ") + wait +
                "\nautopilot on\n");
        d.s.Run("wait 9.5\n");  // GO is 8.4 s after the start button
        ChallengeCourse* course = d.course();
        ASSERT_NE(course, nullptr);
        EXPECT_EQ(course->TotalCheckpoints, 0);
        d.s.Run("wait 20\n");
        EXPECT_GE(course->TotalCheckpoints, 1) << d.s.Run("race\ncar\n");
    }
}

TEST(Autopilot, InFreeRoamItKeepsToTheRoadOverTheBridge) {
    // Across the bridge both ways, from its middle and from near each end.
    for (const char* start : {"-1600 1 -312 90", "-1600 1 -308 270", "-1480 1 -312 90", "-1750 1 -308 270"}) {
        SCOPED_TRACE(start);
        Drive d;
        d.s.Run(std::string("teleport ") + start + "\nautopilot on\n");
        float lowest = 1e9f, travelled = 0;
        engine::Vector3 last = d.Car();
        int offRoad = 0;
        engine::Vector3 firstOff{};
        for (int i = 0; i < 30 * 60; ++i) {
            d.s.Run("frames 1\n");
            const engine::Vector3 p = d.Car();
            lowest = std::min(lowest, p.y);
            travelled += engine::Vector3::Distance(p, last);
            last = p;
            if (!OnRoad(p) && offRoad++ == 0) firstOff = p;
        }
        EXPECT_GT(lowest, -1) << d.s.Run("car\n");
        EXPECT_EQ(offRoad, 0) << "first off the road at " << firstOff.x << " " << firstOff.z;
        EXPECT_GT(travelled, 500);
    }
}

}  // namespace
