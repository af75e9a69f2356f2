// A mission's start button pressed twice before the next frame: the scene that opens carries
// the mission all the same, and only one driving scene is built for the two presses.
#include <string>

#include "tests/harness.h"

namespace {

using brontavel::testing::Session;

struct Press {
    const char* marker;
    const char* report;  // the head of `mission` once the scene is there
};

class MissionStart : public ::testing::TestWithParam<Press> {};

TEST_P(MissionStart, TwoPressesInOneFrameStartTheMission) {
    const Press p = GetParam();
    Session s;
    s.Run(std::string("set Privacy int:0\nset CarSelected int:1\nset unlockCar1 int:1\nwait 1\n") +
          "teleport " + p.marker + "\nwait 0.5\n");
    ASSERT_EQ(s.Run("mission\n"), "mission none\n");
    s.Run("click BStartMision\nclick BStartMision\nwait 0.5\n");
    const std::string out = s.Run("mission\nscene\n");
    EXPECT_EQ(out.rfind(p.report, 0), 0u) << out;
    // One driving scene with one City.
    EXPECT_NE(out.find("scenes: 1:Driving* 2:City"), std::string::npos) << out;
    EXPECT_EQ(out.find(" 2:City", out.find(" 2:City") + 1), std::string::npos) << out;
    // The scene stays: no second load replaces it later.
    EXPECT_EQ(s.Run("wait 2\nmission\n").rfind(p.report, 0), 0u);
    EXPECT_EQ(s.Run("find BStartMision\n"), "BStartMision absent\n");
}

INSTANTIATE_TEST_SUITE_P(BothMarkers, MissionStart,
                         ::testing::Values(Press{"DeliveryStart", "mission delivery state="},
                                           Press{"PoliceStartPlayer", "mission police state="}));

}  // namespace
