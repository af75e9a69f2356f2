// The car against the world: standing still, landing from the stunt ramp on the slab, a fast
// fall onto the road, and the ground the teleport finds however far below.
#include <algorithm>
#include <cmath>
#include <regex>
#include <string>

#include "engine/rigid_body.h"
#include "tests/harness.h"

namespace {

using brontavel::testing::Session;

// A number after " key=" on the car's line.
float Field(const std::string& out, const std::string& key) {
    const size_t line = out.rfind("car x=");
    if (line == std::string::npos) return NAN;
    const size_t at = out.find(" " + key + "=", line);
    return at == std::string::npos ? NAN : std::stof(out.substr(at + key.size() + 2));
}

std::string Shown(const std::string& out) {
    static const std::regex re(R"re(dashboard speed="([^"]*)")re");
    std::smatch m;
    return std::regex_search(out, m, re) ? std::string(m[1]) : std::string("?");
}

engine::Vector3 CarAt(Session& s) {
    engine::GameObject* car = s.rt().Find("Player(Clone)");
    return car ? car->transform().position() : engine::Vector3{NAN, NAN, NAN};
}

// The driving scene with car `car`; `sets` are stored before it opens.
std::string Drive(int car, const std::string& sets = "") {
    return "set Privacy int:1\nset firstCoins int:1\nset firtsCheck int:1\nset multiplica int:1\n"
           "set multiplicaM int:1\nset CarSelected int:" +
           std::to_string(car) + "\n" + sets + "wait 1\n";
}

// ---- standing still

TEST(AtRest, TheCarFromTheGarageReadsZeroAndTheDashboardShowsZero) {
    Session s;
    std::string out = s.Run(
        "set Privacy int:1\nset firstCoins int:1\nset firtsCheck int:1\nset initialVol int:1\n"
        "set CarSelected int:1\nset unlockCar1 int:1\nwait 1\nclick ClickGarage\nwait 1\n"
        "click driveButton\nwait 4\ncar\ndashboard\n");
    EXPECT_EQ(Field(out, "speed"), 0.0f) << out;
    EXPECT_EQ(Shown(out), "0") << out;
    // Driven, stopped with the handbrake (the rear wheels alone: about 5 s from 55 km/h) and
    // left alone: at rest again, and it stays put.
    s.Run("press Gas\nwait 3\nrelease Gas\npress Handbrake\nwait 7\nrelease Handbrake\nwait 2\n");
    const engine::Vector3 stopped = CarAt(s);
    out = s.Run("wait 5\ncar\ndashboard\n");
    EXPECT_EQ(Field(out, "speed"), 0.0f) << out;
    EXPECT_EQ(Shown(out), "0") << out;
    EXPECT_LT((CarAt(s) - stopped).Magnitude(), 0.01f);
}

TEST(AtRest, EveryKindOfCarStandsAtZeroWhereItWasPut) {
    for (int car : {0, 13, 17, 19}) {  // a light car, the heaviest with downforce, the odd two
        Session s({.storePath = ":memory:", .scene = "Driving"});
        s.Run(Drive(car) + "teleport -1440 1 -315 90\nwait 3\n");
        const engine::Vector3 parked = CarAt(s);
        const std::string out = s.Run("wait 10\ncar\n");
        EXPECT_EQ(Field(out, "speed"), 0.0f) << car << ": " << out;
        EXPECT_LT((CarAt(s) - parked).Magnitude(), 0.01f) << car;
    }
}

// ---- landing

// Full gas from the garage down the avenue and over the stunt ramp: the car lands on the
// stunt area's slab (its top at 0) and drives on on top of it, never inside it.
TEST(Landing, TheBugattiOffTheStuntRampLandsOnTheSlabAndStaysOnTop) {
    Session s;
    s.Run("set Privacy int:1\nset firstCoins int:1\nset firtsCheck int:1\nset initialVol int:1\n"
          "set CarSelected int:13\nset unlockCar13 int:1\nwait 1\nclick ClickGarage\nwait 1\n"
          "click driveButton\nwait 3\nteleport -1078 1 -1300 180\nwait 0.3\npress Gas\n"
          "wait 11\n");
    bool flew = false;
    int grounded = 0;  // samples since the landing
    for (int i = 0; i < 40 && grounded < 15; ++i) {  // over the landing, then 1.5 s on
        const std::string out = s.Run("wait 0.1\ncar\n");
        if (Field(out, "flying") == 1) flew = true;
        if (!flew || Field(out, "grounded") == 0) continue;
        ++grounded;
        // The landing squeezes it a little into the top, then it runs on it at speed.
        EXPECT_GT(Field(out, "y"), grounded <= 5 ? -0.6f : -0.15f) << out;
        EXPECT_GT(Field(out, "speed"), 150) << out;
        EXPECT_LT(Field(out, "z"), -1850) << out;  // past the ramp, on the slab
    }
    EXPECT_TRUE(flew);
    EXPECT_EQ(grounded, 15);
}

// ---- falling

// Dropped from high over the City's main road, falling faster and faster (the extra gravity
// of the airborne car grows with its speed), the car lands on the road and stands on it.
TEST(Falling, ACarDroppedFromHighLandsOnTheRoadAndStandsOnIt) {
    for (float height : {300.0f, 1001.0f, 2500.0f}) {
        Session s({.storePath = ":memory:", .scene = "Driving"});
        s.Run(Drive(13) + "teleport -1440 1 -315 90\nwait 1\n");
        auto* body = s.rt().Find("Player(Clone)")->GetComponent<engine::RigidBody>();
        body->Teleport({-1440, height, -315}, engine::Quaternion::Euler(0, 90, 0), true);
        float fastest = 0, lowest = height;
        for (int i = 0; i < 1800; ++i) {  // 30 s, every frame
            s.Run("frames 1\n");
            fastest = std::max(fastest, body->velocity().Magnitude() * 3.6f);
            lowest = std::min(lowest, CarAt(s).y);
        }
        const std::string out = s.Run("car\n");
        EXPECT_GT(fastest, height > 1000 ? 700 : 300) << height;
        EXPECT_GT(lowest, -0.3f) << height;  // never through the road
        EXPECT_NEAR(Field(out, "y"), 0.0f, 0.15f) << height << ": " << out;
        EXPECT_EQ(Field(out, "grounded"), 4) << height << ": " << out;
        EXPECT_EQ(Field(out, "speed"), 0.0f) << height << ": " << out;
    }
}

// ---- the teleport's ground

TEST(Teleport, FindsTheGroundHoweverFarBelowThePoint) {
    Session s({.storePath = ":memory:", .scene = "Driving"});
    s.Run(Drive(13));
    for (const char* high : {"999", "1001", "25000", "100000"}) {
        const std::string out = s.Run(std::string("teleport -1440 ") + high + " -315 90\ncar\n");
        EXPECT_NEAR(Field(out, "y"), 0.05f, 0.06f) << high << ": " << out;
    }
    // Nothing solid below: left where it was put.
    const std::string out = s.Run("teleport -1440 -40 -315 90\ncar\n");
    EXPECT_NEAR(Field(out, "y"), -40, 0.06f) << out;
}

}  // namespace
