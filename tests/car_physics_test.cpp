// The car physics on the proving ground: the roster's figures, brakes, handbrake, jumps, the
// restart lock, pause, an AI lap and repeatable runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "cars/definitions.h"
#include "driving/car_additions.h"
#include "driving/car_nitro.h"
#include "engine/car.h"
#include "engine/physics.h"
#include "engine/resources.h"
#include "engine/rigid_body.h"
#include "engine/runtime.h"
#include "engine/vehicle.h"
#include "harness.h"
#include "scenes/proving_ground.h"
#include "scenes/scenes.h"

namespace {

using brontavel::GameCarController;
using engine::Vector3;

// Seconds handed to each rt.Tick. Loop bounds below are counts of it: 2500 ticks are 50 s, 250 are
// 5 s, 75 are 1.5 s.
constexpr float kStep = 0.02f;

// Each instance owns its own runtime, so nothing carries over between tests or between loop passes
// that build a new one. CarSelected goes into the store before the scene loads, and one tick has
// already run when the constructor returns.
class ProvingGround {
  public:
    explicit ProvingGround(int car) {
        brontavel::InstallScenes(rt);
        rt.store().SetInt("CarSelected", car);
        rt.LoadScene("ProvingGround");
        rt.Tick(kStep);
    }
    engine::GameObject* player() { return rt.Find("Player(Clone)"); }
    // Dereferences what player() finds, so the scene must hold a Player(Clone); a test that cannot
    // count on it asserts player() first.
    GameCarController& car() { return *player()->GetComponent<GameCarController>(); }
    engine::TouchButton& button(const char* name) {
        return *rt.Find(name)->GetComponent<engine::TouchButton>();
    }
    // Only sets the flag: no time passes, and the button stays as set until another Hold changes
    // it.
    void Hold(const char* name, bool on) { button(name).pressed = on; }
    // Rounds to the nearest whole tick, so 0.5 s is 25 ticks. A plain cast would lose a tick
    // whenever the float quotient came out just under a whole number.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)); ++i)
            rt.Tick(kStep);
    }
    engine::Runtime rt;
};

// ---- the roster's figures, one case per car

class RosterDrive : public ::testing::TestWithParam<int> {};

TEST_P(RosterDrive, MeetsItsZeroToHundredAndTopSpeed) {
    const brontavel::CarDefinition& row = *brontavel::RosterAt(GetParam());
    ProvingGround g(GetParam());
    ASSERT_NE(g.player(), nullptr);
    g.Hold("Gas", true);
    float t100 = -1, top = 0;
    // Starts at 1 so that i * kStep is the time elapsed after this tick.
    for (int i = 1; i <= 2500; ++i) {  // 50 s of full gas
        g.rt.Tick(kStep);
        float v = g.car().speed();
        // The -1 marks 100 as not yet reached, so only the first tick at or above it counts: tick
        // 200 gives 4 s. If it stays -1, the check after the loop fails.
        if (t100 < 0 && v >= 100) t100 = static_cast<float>(i) * kStep;
        top = std::max(top, v);
    }
    EXPECT_GT(t100, 0) << row.model;
    // row.power is compared with the seconds taken to reach 100. A figure of 4 accepts 3.4 to 4.6.
    EXPECT_NEAR(t100, row.power, row.power * 0.15f) << row.model;
    // The highest speed of the whole run counts, not the last one. A figure of 300 accepts 270 to
    // 330.
    EXPECT_NEAR(top, row.speed, row.speed * 0.10f) << row.model;
    EXPECT_EQ(g.car().groundedWheels(), 4);
}

INSTANTIATE_TEST_SUITE_P(Cars, RosterDrive, ::testing::Range(0, brontavel::kRosterSize),
                         [](const ::testing::TestParamInfo<int>& p) {
                             // The model becomes part of the test's name, so googletest needs it
                             // to be unique across the roster and made only of letters, digits and
                             // underscores.
                             return std::string(brontavel::RosterAt(p.param)->model);
                         });

// ---- driving

TEST(CarDrive, FullGasThenFullBrakeStopsTheCar) {
    ProvingGround g(1);
    g.Hold("Gas", true);
    g.Run(6);
    EXPECT_GT(g.car().speed(), 80);
    g.Hold("Gas", false);
    g.Hold("Brake", true);
    // Taken when the brake goes on, so the run-up under gas is left out of the distance.
    float before = g.player()->transform().position().z;
    bool stopped = false;
    for (int i = 0; i < 250 && !stopped; ++i) {
        g.rt.Tick(kStep);
        stopped = g.car().speed() < 1;
    }
    EXPECT_TRUE(stopped);
    EXPECT_LT(g.player()->transform().position().z - before, 80);  // within a braking distance
}

TEST(CarDrive, RightTurnsTowardPlusXAndLeftTowardMinusX) {
    for (const char* side : {"Right", "Left"}) {
        ProvingGround g(1);
        g.Hold("Gas", true);
        g.Hold(side, true);
        g.Run(3);
        // The bounds of 3 and -3 are world positions, not distances from the start, so they rely
        // on the car starting near x = 0.
        float x = g.player()->transform().position().x;
        if (std::string(side) == "Right")
            EXPECT_GT(x, 3) << side;
        else
            EXPECT_LT(x, -3) << side;
    }
}

// The angle between where the car points and where it goes.
float SlipDegrees(ProvingGround& g) {
    Vector3 v = g.player()->GetComponent<engine::RigidBody>()->velocity();
    Vector3 f = g.player()->transform().forward();
    float c = Vector3::Dot(v.Normalized(), f);
    // The dot product of two unit vectors is the cosine of the angle: 0.966 gives about 15
    // degrees. Rounding can push it slightly past 1, where acos returns NaN, hence the clamp. The
    // result has no sign, so a slide to either side counts alike.
    return std::acos(std::clamp(c, -1.0f, 1.0f)) * 57.2958f;
}

TEST(CarDrive, HandbrakeHeldInATurnMakesTheCarSlide) {
    // Both calls drive the same script in a fresh world; the handbrake is the only difference, so
    // the two peaks can be compared.
    auto maxSlip = [](bool handbrake) {
        ProvingGround g(1);
        g.Hold("Gas", true);
        g.Run(4);
        g.Hold("Gas", false);
        g.Hold("Right", true);
        g.Hold("Handbrake", handbrake);
        float slip = 0;
        for (int i = 0; i < 75; ++i) {
            g.rt.Tick(kStep);
            // Near standstill the direction of the velocity means little, so slow samples are left
            // out.
            if (g.car().speed() > 10) slip = std::max(slip, SlipDegrees(g));
        }
        return slip;
    };
    float grip = maxSlip(false), slide = maxSlip(true);
    EXPECT_GT(slide, 15);
    // Both bounds must hold: with a grip peak of 6 the 15 degrees decide, with a peak of 10 the
    // slide must pass 20.
    EXPECT_GT(slide, grip * 2);
}

TEST(CarDrive, AJumpOffTheRampFliesAndLands) {
    ProvingGround g(1);
    g.Run(0.1f);
    g.player()->GetComponent<engine::RigidBody>()->Teleport({100, 0.1f, 100}, {}, true);
    g.Hold("Gas", true);
    bool flew = false, landed = false;
    for (int i = 0; i < 600 && !landed; ++i) {
        g.rt.Tick(kStep);
        // Airborne off the ramp (the drop after the teleport doesn't count).
        if (g.car().flying == 1 && g.player()->transform().position().z > 195) flew = true;
        // Counts only once flew is set, so wheels on the ground during the run-up do not end the
        // loop.
        if (flew && g.car().flying == 0) landed = true;
    }
    EXPECT_TRUE(flew);
    EXPECT_TRUE(landed);
    EXPECT_GT(g.player()->transform().position().z, 218);  // came down past the ramp
}

TEST(CarDrive, RestartVehicleActsOncePerLock) {
    ProvingGround g(1);
    g.Run(0.5f);
    auto y = [&] { return g.player()->transform().position().y; };
    float y0 = y();
    g.car().RestartVehicle();
    // Read with no tick in between, so the 1 m lift comes from the call itself.
    EXPECT_NEAR(y(), y0 + 1, 1e-3f);
    g.Run(0.5f);
    float y1 = y();
    g.car().RestartVehicle();  // locked: ignored
    // Exact equality works because no tick separates the two readings: only the call could have
    // moved the car.
    EXPECT_FLOAT_EQ(y(), y1);
    g.Run(0.5f);
    float y2 = y();
    // This also shows that the ignored call did not start the lock anew, since only 0.5 s have
    // passed since then.
    g.car().RestartVehicle();  // the lock passed 1 s
    EXPECT_NEAR(y(), y2 + 1, 1e-3f);
}

TEST(CarDrive, AtTimeScaleZeroNothingMovesAndTheLockWaits) {
    ProvingGround g(1);
    g.Hold("Gas", true);
    g.Run(2);
    g.car().RestartVehicle();
    // Stopped just after the restart, with the gas held, the car lifted and the lock running, so
    // each of them would show a change if time still passed.
    g.rt.time().timeScale = 0;
    Vector3 p = g.player()->transform().position();
    float lock = g.car().limitReset;
    g.Run(3);
    EXPECT_EQ(g.player()->transform().position(), p);
    EXPECT_EQ(g.car().limitReset, lock);
}

// Each exhaust takes its flame's boost colour: one switched off still does, and one added
// once the car drives does from the next step.
TEST(CarDrive, EveryExhaustTakesItsFlamesBoostColourAddedOrSwitchedOff) {
    ProvingGround g(1);
    g.Run(0.1f);
    engine::GameObject& first = g.player()->transform().Find("Exhaust1")->gameObject();
    // Switched off before its colour is changed, so the new colour has to reach an exhaust that is
    // already inactive.
    first.SetActive(false);
    first.GetComponent<brontavel::ExhaustFlame>()->boostFlameColor = engine::Color::Red();
    engine::GameObject& added = g.player()->CreateChild("Exhaust3");
    added.AddComponent<brontavel::ExhaustFlame>().boostFlameColor = engine::Color::Green();
    auto& exhaust = added.AddComponent<engine::CarExhaust>();
    g.Run(0.1f);
    EXPECT_EQ(first.GetComponent<engine::CarExhaust>()->boostColor, engine::Color::Red());
    EXPECT_EQ(exhaust.boostColor, engine::Color::Green());
}

TEST(CarDrive, AnAiCarLapsTheCourseOnTheRoad) {
    ProvingGround g(-1);
    const auto* t = g.rt.Get<engine::Resources>().LoadTemplate("PhysicsCars/M3");
    const auto course = brontavel::ProvingCourse();
    engine::GameObject* ai = g.rt.Instantiate(*t, course[0], {});
    auto& driver = ai->AddComponent<brontavel::GameAiCarController>();
    driver.maximumSpeed = 140;
    float worst = 0;
    for (int i = 0; i < 5000 && driver.lap < 1; ++i) {  // at most 100 s
        g.rt.Tick(kStep);
        // Distance to the course's polyline.
        Vector3 p = ai->transform().position();
        // Nearest distance to the closed course: the modulo joins the last point back to the
        // first, and heights are dropped so that only sideways distance counts.
        float best = 1e9f;
        for (size_t k = 0; k < course.size(); ++k) {
            Vector3 a = course[k], b = course[(k + 1) % course.size()];
            Vector3 ab = b - a, ap = p - a;
            ab.y = ap.y = 0;
            // How far along the segment the nearest point lies, from 0 to 1. A car 14 m along a 10
            // m segment gives 1.4, clamped to 1, so it is measured from the segment's end.
            // Neighbouring points must differ in x or z, or this divides by zero.
            float u = std::clamp(Vector3::Dot(ap, ab) / Vector3::Dot(ab, ab), 0.0f, 1.0f);
            best = std::min(best, (ap - ab * u).Magnitude());
        }
        // Keeps the largest of the per-tick distances, so a single excursion off the road fails
        // the test even if the lap is completed.
        worst = std::max(worst, best);
    }
    EXPECT_EQ(driver.lap, 1);
    EXPECT_LT(worst, 6.0f);  // half the road's width
}

TEST(CarDrive, TwoRunsOfOneScriptPrintTheSameCarLines) {
    brontavel::testing::TempDir dir;
    std::string script = dir.File("drive.txt");
    // The stream is a temporary, closed at the end of this statement, so the script is fully
    // written before the commands read it.
    std::ofstream(script) << "set CarSelected int:7\nframes 2\npress Gas\npress Right\nwait 3\n"
                             "car\nrelease Right\npress Handbrake\nwait 2\ncar\n";
    std::string cmd = std::string(BRONTAVEL_EXE) +
                      " --headless --store :memory: --scene ProvingGround --script " + script;
    auto [rc1, out1] = brontavel::testing::RunCommand(cmd);
    auto [rc2, out2] = brontavel::testing::RunCommand(cmd);
    EXPECT_EQ(rc1, 0);
    // Without this, two runs that printed no car line at all would still compare equal.
    EXPECT_NE(out1.find("car x="), std::string::npos);
    EXPECT_EQ(out1, out2);
}

// ---- the wheels find what lies under them

// A platform under the parked car: a static collider raised by its transform, a kinematic
// body raised the same way, and a static collider a little above the ground switched on only
// once the car stands. Long kinematic platforms reach the car from far to its left.
struct PlatformCase {
    const char* name;
    bool kinematic, switchedOn;
    float rise;         // m the car ends higher
    float length = 8;   // m along x
    float shift = 0;    // m the platform's centre lies left of the car
};

class WheelsOnAPlatform : public ::testing::TestWithParam<PlatformCase> {};

TEST_P(WheelsOnAPlatform, TheCarStandsOnItWithAllFourWheels) {
    const PlatformCase& c = GetParam();
    ProvingGround g(1);
    g.Run(3);  // settled
    engine::GameObject* car = g.player();
    ASSERT_NE(car, nullptr);
    const Vector3 start = car->transform().position();
    // The ground beside the car.
    engine::RaycastHit ground;
    // Cast 12 m to the side so that the ray meets the ground and not the car.
    ASSERT_TRUE(g.rt.Get<engine::Physics>().Raycast({start.x + 12, 20, start.z}, {0, -1, 0}, 40,
                                                    &ground));
    engine::GameObject& platform = g.rt.CreateObject("Platform");
    // A platform that will rise starts with its top level with the ground; one that is switched on
    // is placed at its final height from the outset.
    const float top = ground.point.y + (c.switchedOn ? c.rise : 0);
    platform.transform().SetLocalPosition({start.x - c.shift, top - 0.5f, start.z});
    auto& box = platform.AddComponent<engine::BoxCollider>();
    // The box is 1 m thick, which is why its centre sits 0.5 m below the top. The lengths and
    // shifts in use all put its right edge 4 m past the car: 300 / 2 - 146 = 4.
    box.SetSize({c.length, 1, 10});
    if (c.kinematic) platform.AddComponent<engine::RigidBody>().isKinematic = true;
    if (c.switchedOn) {
        // Disabled before any tick runs, so the car stands on the ground for half a second before
        // the platform appears under it.
        box.SetEnabled(false);
        g.Run(0.5f);
        box.SetEnabled(true);
    } else {
        // A rise of 1 m goes up 0.01 m per tick, in small steps the wheels can follow, instead of
        // one jump.
        for (int i = 0; i < 100; ++i) {  // up over 2 s
            platform.transform().SetLocalPosition(platform.transform().localPosition() + engine::Vector3{0, c.rise / 100, 0});
            g.rt.Tick(kStep);
        }
    }
    g.Run(2);
    EXPECT_NEAR(car->transform().position().y, start.y + c.rise, 0.05f);
    EXPECT_EQ(g.car().groundedWheels(), 4);
}

INSTANTIATE_TEST_SUITE_P(Kinds, WheelsOnAPlatform,
                         ::testing::Values(PlatformCase{"StaticRaised", false, false, 1.0f},
                                           PlatformCase{"KinematicRaised", true, false, 1.0f},
                                           PlatformCase{"StaticSwitchedOn", false, true, 0.15f},
                                           PlatformCase{"KinematicLong", true, false, 1.0f, 60, 26},
                                           PlatformCase{"KinematicVeryLong", true, false, 1.0f, 300, 146}),
                         [](const ::testing::TestParamInfo<PlatformCase>& p) {
                             return std::string(p.param.name);
                         });

}  // namespace
