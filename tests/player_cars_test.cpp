// Each roster car driven from the menu: the complete player car in free drive on the City's
// main road; and the drives from the City into each other zone, on the ground all the way.
#include <cstdio>
#include <sstream>

#include "cars/definitions.h"
#include "engine/car.h"
#include "shell/scene_ids.h"
#include "tests/harness.h"

namespace {

using brontavel::testing::Session;

// The menu, the garage with car `index` on display, and the drive button.
std::string DriveFromTheMenu(Session& s, int index, const std::string& then) {
    // For index 3 the script stores CarSelected 3 and unlockCar3 1 before the garage opens. The
    // set, wait and click commands add no text of their own, as the exact comparison in EachCar
    // requires, so the returned string holds just what `then` prints.
    return s.Run("set Privacy int:1\nset firstCoins int:1\nset firtsCheck int:1\nset CarSelected int:" +
                 std::to_string(index) + "\nset unlockCar" + std::to_string(index) +
                 " int:1\nwait 1\nclick ClickGarage\nwait 1\nclick driveButton\nwait 0.5\n" + then);
}

class EachCar : public ::testing::TestWithParam<int> {};

TEST_P(EachCar, DrivesFromTheMenuAlongTheCityMainRoad) {
    const int index = GetParam();
    Session s;
    const std::string out = DriveFromTheMenu(
        s, index,
        "find Player(Clone)/Llanta1S\nfind Player(Clone)/Llanta1E\nfind Player(Clone)/Llanta1X\n"
        "find Player(Clone)/Llanta1Y\nfind Player(Clone)/PlayerColl\n"
        "find NormalPause\nfind RacePause\nfind WrongWay\nfind PanelSettings\nwait 1\n"
        "find PanelSettings\nfind Player(Clone)/All Audio Sources\n");
    // The whole string is compared, so the order of the find commands matters too. PanelSettings
    // is looked up twice on purpose: it is still active half a second after the drive button and
    // must be gone one second later.
    EXPECT_EQ(out,
              "Player(Clone)/Llanta1S active\nPlayer(Clone)/Llanta1E active\n"
              "Player(Clone)/Llanta1X active\nPlayer(Clone)/Llanta1Y active\n"
              "Player(Clone)/PlayerColl active\n"
              "NormalPause active\nRacePause inactive\nWrongWay inactive\nPanelSettings active\n"
              "PanelSettings inactive\nPlayer(Clone)/All Audio Sources active\n");
    engine::GameObject* car = s.rt().Find("Player(Clone)");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->tag(), "Player");
    const auto* controller = car->GetComponent<engine::CarController>();
    ASSERT_NE(controller, nullptr);
    // The spawned car's mass must be that of the chosen roster entry, which ties the index set in
    // the menu to the car on the road.
    EXPECT_EQ(controller->tuning().mass, brontavel::RosterAt(index)->ResolvedHandling().mass);
    // Gas held: along the road, in its lane, nothing in the way.
    const engine::Vector3 from = car->transform().position();
    // The pedal stays down across the later Run calls, because they all act on the same session.
    s.Run("press Gas\n");
    float lastX = from.x;
    // Eight half-second samples cover 4 s. Each must lie further along x than the last, so a stop
    // or a bounce backwards fails at its own sample k.
    for (int k = 0; k < 8; ++k) {
        s.Run("wait 0.5\n");
        const engine::Vector3 p = car->transform().position();
        EXPECT_GT(p.x, lastX) << k;
        EXPECT_NEAR(p.z, from.z, 0.3f) << k;
        EXPECT_LT(p.y, 0.3f) << k;
        EXPECT_EQ(controller->groundedWheels(), 4) << k;
        lastX = p.x;
    }
    // Rising x alone would let a crawling car pass, so the total distance is checked as well. Yaw
    // 90 faces along positive x.
    EXPECT_GT(lastX - from.x, 15);
    EXPECT_NEAR(car->transform().eulerAngles().y, 90, 1);
}

INSTANTIATE_TEST_SUITE_P(Roster, EachCar, ::testing::Range(0, brontavel::kRosterSize));

TEST(ZoneDrive, FromTheCityAlongEachRoadTheZoneOpensAndTheCarStaysOnTheGround) {
    // Yaw sets the axis and the sign of travel: 270 is towards lower x, 180 towards lower z, 0
    // towards higher z. Port, for example, starts at x -1470 and must pass -1768, a drive of 298.
    const struct {
        const char* zone;
        float x, z, yaw;   // the start on the zone's road, at the City's edge
        float entryAlong;  // the entry volume's far side, along the way
    } cases[] = {
        {"Port", -1470, -304.75f, 270, -1768},
        {"Industry", -1080.25f, -730, 180, -1012},
        {"OffRoad", -817.25f, 100, 0, 312},
    };
    for (const auto& c : cases) {
        Session s;
        DriveFromTheMenu(s, 1, "wait 1\n");
        char teleport[128];
        // %g keeps six significant digits, just enough for -1080.25; a longer start coordinate
        // would be rounded.
        std::snprintf(teleport, sizeof teleport, "teleport %g 5 %g %g\nwait 0.5\npress Gas\n", c.x,
                      c.z, c.yaw);
        s.Run(teleport);
        engine::GameObject* car = s.rt().Find("Player(Clone)");
        ASSERT_NE(car, nullptr);
        const auto* controller = car->GetComponent<engine::CarController>();
        auto along = [&] {
            const engine::Vector3 p = car->transform().position();
            return c.yaw == 270 || c.yaw == 90 ? p.x : p.z;
        };
        const bool increasing = c.yaw == 0 || c.yaw == 90;
        bool reached = false;
        // At most 300 steps of 0.1 s, so a car that gets stuck ends the loop after 30 s with
        // `reached` still false. A failed ASSERT inside leaves the whole test, and the zones after
        // it are not driven.
        for (int k = 0; k < 30 * 10 && !reached; ++k) {
            s.Run("wait 0.1\n");
            ASSERT_EQ(controller->groundedWheels(), 4) << c.zone << " at " << along();
            ASSERT_LT(car->transform().position().y, 0.3f) << c.zone;
            reached = increasing ? along() > c.entryAlong : along() < c.entryAlong;
        }
        EXPECT_TRUE(reached) << c.zone;
        // The zone gets half a second after the crossing to open, and its scene may stand anywhere
        // among the open ones.
        s.Run("wait 0.5\n");
        bool open = false;
        for (engine::Scene* scene : s.rt().openScenes())
            open = open || scene->name() == c.zone;
        EXPECT_TRUE(open) << c.zone;
    }
}

}  // namespace

namespace {

TEST(DrivingPrompt, TheScreenShowsTheCarsSpeedWhileDriving) {
    brontavel::Runner runner({.storePath = ":memory:"});
    std::istringstream in(
        "set Privacy int:1\nset firstCoins int:1\nwait 1\nclick ClickGarage\nwait 1\n"
        "click driveButton\nwait 1\npress Gas\nwait 3\n");
    std::ostringstream out, err;
    EXPECT_EQ(runner.Interactive(in, out, err), 0);
    const std::string screens = out.str();
    // None in the menu; at a standstill and then at speed once driving.
    const size_t driving = screens.find("scenes: 1:Driving*");
    // Everything before the first driving screen belongs to the menu, so the search for a speed
    // there is cut off at this position.
    ASSERT_NE(driving, std::string::npos);
    EXPECT_EQ(screens.substr(0, driving).find("speed: "), std::string::npos);
    const size_t last = screens.rfind("speed: ");
    ASSERT_NE(last, std::string::npos);
    // The offset 7 is the length of "speed: ", and stoi stops at the first character after the
    // digits. The last screen is the one that counts, after 3 s on the gas.
    EXPECT_GT(std::stoi(screens.substr(last + 7)), 20) << screens.substr(last);
}

}  // namespace
