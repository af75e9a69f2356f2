// The game's operations on the car controller, camera, AI driver and scene restart, on the
// proving ground or a small scene list: restart lock, airborne handling, the wheel lookup, the
// field of view with nitro, the Wrangler camera, the rear view, the AI's waypoint counting and
// the restart of the driving scene with its zone.
#include "driving/car_additions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/physics.h"
#include "engine/resources.h"
#include "engine/rigid_body.h"
#include "engine/runtime.h"
#include "engine/vehicle.h"
#include "scenes/proving_ground.h"
#include "scenes/scenes.h"

namespace {

using brontavel::GameAiCarController;
using brontavel::GameCarCamera;
using brontavel::GameCarController;
using brontavel::GameSceneRestart;
using engine::GameObject;
using engine::Quaternion;
using engine::RigidBody;
using engine::Vector3;

// Seconds given to Tick. The expected velocities below use the same value as the dt of one physics
// step, and the frame count of the restart lock depends on it too.
constexpr float kStep = 0.02f;
constexpr float kG = 9.81f;
constexpr float kPi = 3.14159265f;

class Ground {
  public:
    // The scenes have to be installed and the car index stored before LoadScene, since loading is
    // what places the selected car. The closing tick lets the new objects run a first frame. An
    // index of -1 leaves the scene without a player, as the AI tests want.
    explicit Ground(int car) {
        brontavel::InstallScenes(rt);
        rt.store().SetInt("CarSelected", car);
        rt.LoadScene("ProvingGround");
        rt.Tick(kStep);
    }
    // Looked up by name on each call, so the pointer stays right after a reload. Without a player,
    // car() and body() have nothing to dereference and must not be called.
    GameObject* player() { return rt.Find("Player(Clone)"); }
    GameCarController& car() { return *player()->GetComponent<GameCarController>(); }
    RigidBody& body() { return *player()->GetComponent<RigidBody>(); }
    GameCarCamera& camera() { return *rt.Find("VexorCamera")->GetComponent<GameCarCamera>(); }
    engine::TouchButton& button(const char* name) {
        return *rt.Find(name)->GetComponent<engine::TouchButton>();
    }
    void Run(float seconds) {
        // Rounded instead of truncated, because a float quotient can land just under the whole
        // number: 0.84 / 0.02 has to give 42 ticks, not 41.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)); ++i)
            rt.Tick(kStep);
    }
    GameObject* Spawn(const char* model, Vector3 at) {
        // The template is dereferenced unchecked, so the model must exist under PhysicsCars/.
        const auto* t = rt.Get<engine::Resources>().LoadTemplate(std::string("PhysicsCars/") + model);
        return rt.Instantiate(*t, at, Quaternion::Identity());
    }
    engine::Runtime rt;
};

// The angle of a rotation, in degrees (from its axis part: exact for small angles).
float AngleOf(Quaternion q) {
    // For a unit quaternion this length is the sine of half the angle, hence twice the arcsine
    // below. A turn of 0.1 degrees gives about 0.00087, where an arccosine of w near 1 would lose
    // most of its digits. The result carries no sign.
    float s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    // Rounding can push the length slightly above 1, where asin returns NaN; the min prevents
    // that.
    return 2 * std::asin(std::min(s, 1.0f)) * 180 / kPi;
}

// ---- restart of a car

TEST(RestartVehicle, SetsTheCarUprightOneMetreUpAtRestAndPushesIt) {
    Ground g(1);
    g.Run(0.5f);
    // All three angles are non-zero, so the test can tell the pitch and roll that are cleared from
    // the yaw that is kept. The height of 2 makes the expected height after the restart 3.
    g.body().Teleport({3, 2, 5}, Quaternion::Euler(20, 70, 30));
    g.body().SetVelocity({4, 0, 9});
    g.car().RestartVehicle();
    Vector3 e = g.player()->transform().eulerAngles();
    // An angle of 359.9999 is as good as 0; remainder folds it to -0.0001 so that the tolerance
    // applies on both sides of the wrap.
    EXPECT_NEAR(std::remainder(e.x, 360.0f), 0, 1e-3f);
    EXPECT_NEAR(std::remainder(e.z, 360.0f), 0, 1e-3f);
    EXPECT_NEAR(std::remainder(e.y - 70, 360.0f), 0, 0.5f);  // the yaw stays
    EXPECT_NEAR(g.player()->transform().position().y, 3, 1e-4f);
    EXPECT_EQ(g.body().velocity(), Vector3{});
    // Two random pushes along the world's forward and left axes, -50000..49999 N each.
    Vector3 f = g.body().pendingForce();
    EXPECT_EQ(f.y, 0);
    EXPECT_GE(f.z, -50000);
    EXPECT_LT(f.z, 50000);
    // The second push runs along left, which is -x, so its range is mirrored: -50000..49999 along
    // left becomes -49999..50000 in x. That is why the strict and the inclusive bound trade places
    // compared with z.
    EXPECT_GT(f.x, -50000);
    EXPECT_LE(f.x, 50000);
    EXPECT_NE(f, Vector3{});
    // The non-zero value is what starts the restart lock; the next test counts the frames until it
    // returns to 0.
    EXPECT_FLOAT_EQ(g.car().limitReset, 0.1f);
    // Ordinary forces over the next step: the car, clear of the ground, gains f / m dt.
    const float m = g.body().mass;
    // The pending force is turned into velocity during this tick, so f had to be read before it.
    g.rt.Tick(kStep);
    EXPECT_NEAR(g.body().velocity().x, f.x / m * kStep, 0.02f);
    EXPECT_NEAR(g.body().velocity().z, f.z / m * kStep, 0.02f);
    // A force left pending would be applied again here and double the velocity.
    g.rt.Tick(kStep);
    EXPECT_NEAR(g.body().velocity().z, f.z / m * kStep, 0.02f);  // once only
}

TEST(RestartVehicle, TheLockEndsOnceItsFrameTimePassesOne) {
    Ground g(1);
    g.Run(0.5f);
    g.car().RestartVehicle();
    int frames = 0;
    // The cap makes a lock that never ends fail the upper bound instead of hanging the test. In
    // exact arithmetic 0.1 + 45 * 0.02 is 1, so float rounding decides whether frame 45 or 46
    // passes it.
    while (g.car().limitReset != 0 && frames < 100) {
        g.rt.Tick(kStep);
        ++frames;
    }
    // 0.1 plus 45 or 46 frames of 0.02 s passes 1.
    EXPECT_GE(frames, 45);
    EXPECT_LE(frames, 46);
}

// ---- airborne

struct GravityCase {
    float kmh;
    float extraG;  // the added acceleration in units of gravity
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GravityCase.
void PrintTo(const GravityCase& c, std::ostream* os) {
    *os << c.kmh << " km/h";
}

class AirborneGravity : public ::testing::TestWithParam<GravityCase> {};

// The three cases lie on extraG = kmh / 250. At 200 km/h the added pull is 0.8 g, so one step from
// level flight must leave a vertical speed of -1.8 * 9.81 * 0.02 = -0.353 m/s.
TEST_P(AirborneGravity, GrowsWithTheSpeed) {
    const GravityCase& c = GetParam();
    Ground g(1);
    g.Run(0.2f);
    const Vector3 v{0, 0, c.kmh / 3.6f};
    // High enough that the few ticks of the test cannot bring the wheels to the ground.
    g.body().Teleport({0, 60, 0}, Quaternion::Identity(), true);
    // Level flight: the speed is held while the wheels report no ground.
    for (int i = 0; i < 3; ++i) {
        // Set again before each tick; otherwise the fall would add to the speed that the extra
        // gravity is computed from.
        g.body().SetVelocity(v);
        g.rt.Tick(kStep);
    }
    ASSERT_EQ(g.car().flying, 1);
    // Clears the vertical speed gained so far, so what is measured after the next tick is the
    // gravity of a single step.
    g.body().SetVelocity(v);
    g.rt.Tick(kStep);
    EXPECT_NEAR(g.car().speedGravity, c.extraG, 1e-4f);
    EXPECT_NEAR(g.body().velocity().y, -(1 + c.extraG) * kG * kStep, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, AirborneGravity,
                         ::testing::Values(GravityCase{0, 0}, GravityCase{200, 0.8f},
                                           GravityCase{250, 1.0f}),
                         [](const ::testing::TestParamInfo<GravityCase>& p) {
                             // Test names may hold only letters, digits and underscores, so the
                             // speed is cast to int to keep a decimal point out.
                             return std::to_string(static_cast<int>(p.param.kmh)) + "kmh";
                         });

// Off the ground's edge nothing is below the car: it is airborne at any height.
float PitchStepAt(float height) {
    // A fresh world for each height, so nothing eased in one measurement carries into the other.
    Ground g(1);
    g.Run(0.2f);
    const Vector3 at{9000, height, 0};
    g.body().Teleport(at, Quaternion::Identity(), true);
    g.rt.Tick(kStep);  // the wheels report no ground
    // Back to level after the tick that made the car airborne; the angle returned is then the work
    // of one step alone.
    g.body().Teleport(at, Quaternion::Identity(), true);
    g.rt.Tick(kStep);  // one eased step
    EXPECT_EQ(g.car().flying, 1) << height;
    return AngleOf(g.player()->transform().rotation());
}

TEST(Airborne, ThePitchEasesToMinusFiveThreeTimesFasterAtHeightOneOrBelow) {
    float high = PitchStepAt(5), low = PitchStepAt(0.5f);
    // One step from level covers 5 * 0.02 = 0.1 degrees of the way at height 5 and about 0.3
    // degrees at height 0.5. AngleOf drops the sign, so the direction of the pitch is not part of
    // this check.
    EXPECT_NEAR(high, 5 * kStep, 0.005f);
    EXPECT_NEAR(low / high, 3, 0.03f);
}

TEST(Airborne, OneWheelOnGroundIsNotFlying) {
    Ground g(1);
    g.Run(0.2f);
    // A post under the rear left wheel, beyond the ground's edge.
    GameObject& post = g.rt.CreateObject("Post");
    // The post is 0.6 m wide and 0.8 m left of and 1.3 m behind the car's origin, so it reaches
    // one wheel and no other.
    post.transform().SetLocalPosition({9000 - 0.8f, -0.4f, -1.3f});  // its top 0.1 m up
    post.AddComponent<engine::BoxCollider>().SetSize({0.6f, 1, 0.6f});
    g.body().Teleport({9000, 0.02f, 0}, Quaternion::Identity(), true);
    for (int i = 0; i < 3; ++i) {
        g.rt.Tick(kStep);
        EXPECT_EQ(g.car().wheelScriptX->volando, 0) << i;
        EXPECT_EQ(g.car().wheelScriptS->volando, 1) << i;
        EXPECT_EQ(g.car().flying, 0) << i;
    }
    // The extra gravity belongs to flight, so a car held by one wheel gets none of it.
    EXPECT_EQ(g.car().speedGravity, 0);
    // Taking away the last support shows that the post, and nothing else, was keeping flying at 0.
    g.rt.Destroy(&post);
    g.Run(0.1f);
    EXPECT_EQ(g.car().flying, 1);
}

// ---- the wheel lookup

TEST(WheelLookup, EveryCarFindsTheWheelsOfItsOwn) {
    Ground g(1);
    // Three cars whose wheels share the same names, 10 m apart so they do not touch. A lookup by
    // name across the whole scene would hand one car's wheels to another.
    GameObject* cars[] = {g.player(), g.Spawn("M3", {10, 0, 0}), g.Spawn("Wrangler", {20, 0, 0})};
    g.Run(0.1f);
    for (GameObject* c : cars) {
        auto& ctl = *c->GetComponent<GameCarController>();
        const brontavel::GameWheel* wheels[] = {ctl.wheelScriptS, ctl.wheelScriptE,
                                                ctl.wheelScriptX, ctl.wheelScriptY};
        const char* names[] = {"Llanta1S", "Llanta1E", "Llanta1X", "Llanta1Y"};
        for (int i = 0; i < 4; ++i) {
            ASSERT_NE(wheels[i], nullptr) << c->transform().position().x;
            // This parent check is what tells the cars apart; the name check after it would pass
            // for a wheel of any of them.
            EXPECT_EQ(wheels[i]->gameObject().parent(), c);
            EXPECT_EQ(wheels[i]->gameObject().name(), names[i]);
        }
        EXPECT_EQ(ctl.groundedWheels(), 4);
    }
}

// ---- the car's trigger child

class TagLog : public engine::Component {
  public:
    // Tags in order of arrival. Which of the car's colliders comes first is not fixed by the test,
    // so the reader sorts them.
    std::vector<std::string> entered;
    void OnTriggerEnter(engine::Collider& other) override { entered.push_back(other.tag()); }
};

TEST(PlayerTrigger, MeetsATriggerVolumeAsTheCarDrivesIntoIt) {
    Ground g(1);
    GameObject& gate = g.rt.CreateObject("Gate");
    // The box is 4 m high around 2.5 m, so its lower face is 0.5 m above the ground and the ground
    // does not count as an entry.
    gate.transform().SetLocalPosition({0, 2.5f, 20});  // clear of the ground
    auto& box = gate.AddComponent<engine::BoxCollider>();
    box.SetTrigger(true);
    box.SetSize({10, 4, 1});
    auto& seen = gate.AddComponent<TagLog>();
    // Pressed stays set until it is written again, so the throttle is held for the whole run.
    g.button("Gas").pressed = true;
    g.Run(4);
    EXPECT_GT(g.player()->transform().position().z, 25);  // driven through
    // The trigger child and the chassis, once each.
    std::sort(seen.entered.begin(), seen.entered.end());
    EXPECT_EQ(seen.entered, (std::vector<std::string>{"Player", "PlayerColl"}));
}

// ---- camera

class FovProbe : public GameCarCamera {
  public:
    using GameCarCamera::ChaseFieldOfView;
};

// The share is measured against the range that applies to the row, so the same share means a
// different angle with and without the boost.
struct FovCase {
    const char* name;
    bool held;
    float level;  // the controller's nitro level, 0..100
    float kmh;
    float share;  // of the way from min to the top of the range
    bool boosted;  // the range tops at max + 10
};
void PrintTo(const FovCase& c, std::ostream* os) {
    *os << c.name;
}

class NitroFov : public ::testing::TestWithParam<FovCase> {};

// With nitro held at level 15, 37.5 km/h is half of a 50..90 range: 50 + 40 * 0.5 = 70. Without
// the boost it takes 75 km/h to reach half of 50..80, which is 65.
TEST_P(NitroFov, FollowsTheSpeedAndTheHeldNitro) {
    const FovCase& c = GetParam();
    Ground g(1);
    // A probe on its own object exposes the calculation, which is called directly, so no easing or
    // frame of the scene's camera takes part.
    auto& probe = g.rt.CreateObject("Probe").AddComponent<FovProbe>();
    probe.minimumThirdPersonFov = 50;
    probe.maximumThirdPersonFov = 80;
    g.button("NOS").pressed = c.held;
    g.car().nitro.level = c.level;
    float top = c.boosted ? 90 : 80;
    EXPECT_NEAR(probe.ChaseFieldOfView(c.kmh), 50 + (top - 50) * c.share, 1e-3f);
    // Reversing gives a negative speed, and the view must widen by its magnitude.
    EXPECT_NEAR(probe.ChaseFieldOfView(-c.kmh), 50 + (top - 50) * c.share, 1e-3f);
}

// Levels 14 and 15 sit on either side of the boost's threshold. The range is reached at 150 km/h
// normally and at 75 boosted, and speeds beyond that stay at the top. A full level counts for
// nothing unless the button is held.
INSTANTIATE_TEST_SUITE_P(
    Rule, NitroFov,
    ::testing::Values(FovCase{"HeldBelowTheLevelAtHalf", true, 14, 75, 0.5f, false},
                      FovCase{"HeldBelowTheLevelAtTop", true, 14, 150, 1, false},
                      FovCase{"HeldAtTheLevelAtHalf", true, 15, 37.5f, 0.5f, true},
                      FovCase{"HeldAtTheLevelAtTop", true, 15, 75, 1, true},
                      FovCase{"HeldAtTheLevelPastTop", true, 15, 200, 1, true},
                      FovCase{"NotHeldFull", false, 100, 75, 0.5f, false},
                      FovCase{"Standing", true, 100, 0, 0, true}),
    [](const ::testing::TestParamInfo<FovCase>& p) { return std::string(p.param.name); });

TEST(CarCamera, TheWranglerSitsHigherAndPitchesMore) {
    struct Case {
        int car;
        float height, pitch;
    };
    // Index 19 is the Wrangler; 18 is the place just before it and shows the ordinary values.
    for (Case c : {Case{19, 3.25f, 15}, Case{18, 2.0f, 7}}) {
        Ground g(c.car);
        g.Run(0.1f);
        EXPECT_FLOAT_EQ(g.camera().TPSHeight, c.height) << c.car;
        EXPECT_FLOAT_EQ(g.camera().TPSPitchAngle, c.pitch) << c.car;
        // Measured from the positions as well, so the settings are shown to reach the camera's
        // placement and not just its fields.
        float above = g.camera().transform().position().y - g.player()->transform().position().y;
        EXPECT_NEAR(above, c.height, 1e-3f) << c.car;
        EXPECT_NEAR(g.camera().transform().eulerAngles().x, c.pitch, 1e-2f) << c.car;
    }
}

TEST(CarCamera, TheRearViewButtonLooksBackWhileHeld) {
    Ground g(1);
    g.Run(0.1f);
    // The dot product of two unit vectors: 1 when camera and car look the same way, -1 when
    // opposite. A downward pitch of 7 degrees still gives 0.99, so 0.9 leaves room for the
    // camera's tilt.
    auto facing = [&] {
        return Vector3::Dot(g.camera().transform().forward(), g.player()->transform().forward());
    };
    EXPECT_GT(facing(), 0.9f);
    g.button("RearView").pressed = true;
    // One tick has to be enough: the view switches at once and does not swing round.
    g.rt.Tick(kStep);
    EXPECT_LT(facing(), -0.9f);
    EXPECT_TRUE(g.camera().firts);
    g.Run(0.5f);
    EXPECT_LT(facing(), -0.9f);
    g.button("RearView").pressed = false;
    g.rt.Tick(kStep);
    EXPECT_GT(facing(), 0.9f);
    EXPECT_FALSE(g.camera().firts);
}

TEST(CarCamera, FinalAndNormalViewSwitchTheMode) {
    Ground g(1);
    g.camera().FinalView();
    EXPECT_EQ(g.camera().cameraMode, 2);
    g.camera().NormalView();
    EXPECT_EQ(g.camera().cameraMode, 0);
}

// ---- AI

class AiOnCourse {
  public:
    // An AI car at `at`, started, far from the player-less proving ground's other cars.
    explicit AiOnCourse(Vector3 at) : g(-1) {
        // The AI component is added to the spawned car before the tick, so the car and its driver
        // get their first frame together. Tests set waypoint fields after this constructor, so
        // that this frame cannot alter them.
        car = g.Spawn("M3", at);
        ai = &car->AddComponent<GameAiCarController>();
        g.rt.Tick(kStep);
    }
    // Declared first so that the world exists before the car. The runtime inside it owns the
    // objects the two pointers refer to.
    Ground g;
    GameObject* car;
    GameAiCarController* ai;
};

TEST(AiWaypoints, FarFromItsWaypointTheCarStepsBackUntilIndexZero) {
    const auto course = brontavel::ProvingCourse();
    // 60 m beside waypoint 5; its neighbours are further still.
    AiOnCourse a(course[5] + Vector3{-60, 0, 0});
    EXPECT_EQ(a.ai->backWaypointPassRadius, 50);
    a.ai->currentWaypoint = 5;
    a.ai->totalWaypointPassed = 5;
    // Five ticks take the index from 5 to 0, one step each, and two more show that neither counter
    // goes below 0.
    for (int expected : {4, 3, 2, 1, 0, 0, 0}) {
        a.g.rt.Tick(kStep);
        EXPECT_EQ(a.ai->currentWaypoint, expected);
        EXPECT_EQ(a.ai->totalWaypointPassed, expected);
    }
}

TEST(AiWaypoints, AtIndexZeroThereIsNoStepBack) {
    const auto course = brontavel::ProvingCourse();
    AiOnCourse a(course[0] + Vector3{-60, 0, 0});
    a.ai->currentWaypoint = 0;
    // Three passed waypoints would be used up within the ten ticks of this run if the total were
    // counted down at index 0. Keeping 3 shows the step back is skipped for both counters.
    a.ai->totalWaypointPassed = 3;
    a.g.Run(0.2f);
    EXPECT_EQ(a.ai->currentWaypoint, 0);
    EXPECT_EQ(a.ai->totalWaypointPassed, 3);
}

TEST(AiWaypoints, TheLookAheadWrapsWithoutALap) {
    const auto course = brontavel::ProvingCourse();
    const int last = static_cast<int>(course.size()) - 1;
    // The car stands on the last waypoint, so the look-ahead counts it as reached on the next
    // tick.
    AiOnCourse a(course[static_cast<size_t>(last)]);
    a.ai->TheWaypointAI = last;
    a.g.rt.Tick(kStep);
    EXPECT_EQ(a.ai->TheWaypointAI, 0);
    a.g.rt.Tick(kStep);
    EXPECT_EQ(a.ai->TheWaypointAI, 1);  // waypoint 0 is 20 m on
    EXPECT_EQ(a.ai->lap, 0);
}

TEST(AiWaypoints, ResetCarsAimsAtTheLookAheadAndStopsTheCar) {
    const auto course = brontavel::ProvingCourse();
    AiOnCourse a(course[3]);
    a.g.Run(1);
    RigidBody& rb = *a.car->GetComponent<RigidBody>();
    rb.SetVelocity({0, 0, 12});
    // The two values differ on purpose: the total and the current waypoint must both come from the
    // look-ahead index.
    a.ai->totalWaypointPassed = 1;
    a.ai->TheWaypointAI = 11;
    a.ai->ResetCars();
    EXPECT_EQ(a.ai->totalWaypointPassed, 11);
    EXPECT_EQ(a.ai->currentWaypoint, 11);
    EXPECT_EQ(rb.velocity(), Vector3{});
}

TEST(AiWaypoints, FrenoDeManoStaysAppliedOnAnAiCar) {
    const auto course = brontavel::ProvingCourse();
    AiOnCourse a(course[0]);
    a.g.Run(2);
    auto& ctl = *a.car->GetComponent<GameCarController>();
    float before = ctl.speed();
    // Called once. The input must still be 1 two seconds later, so the driver's own updates in
    // between do not release the handbrake.
    ctl.FrenoDeMano();
    a.g.Run(2);
    EXPECT_EQ(ctl.input.handbrake, 1);
    EXPECT_GT(ctl.wheelScriptX->brakeForce(), 0);
    EXPECT_LT(ctl.speed(), before);
}

// ---- restart of the driving scene

// A build list shaped like the game's: the driving base scene at 1, the zones at 2..5.
class RestartScenes : public ::testing::Test {
  protected:
    // The position in the list is the build index, and zoneMap stores such an index, so inserting
    // a scene before the zones would shift what the tests expect.
    RestartScenes() {
        auto zone = [](engine::Scene& s) { s.Create("Zone " + s.name()); };
        rt.SetBuildList({{"Menu", [](engine::Scene&) {}},
                         {"Driving",
                          [](engine::Scene& s) {
                              GameObject& fade = s.Create("Fade");
                              // Hidden at load; Find skips inactive objects, which is how the
                              // tests tell whether the fade is shown.
                              fade.SetActive(false);
                              s.Create("SceneRestart").AddComponent<GameSceneRestart>().Fade = &fade;
                          }},
                         {"City", zone},
                         {"Industry", zone},
                         {"OffRoad", zone},
                         {"Port", zone}});
        rt.LoadScene(1);
        // Additive, because a plain load would replace the driving scene instead of opening the
        // zone beside it.
        rt.LoadScene(3, engine::LoadMode::Additive);
        rt.Tick(kStep);
        restart = rt.Find("SceneRestart")->GetComponent<GameSceneRestart>();
    }
    // The names in opening order, base scene first, joined by spaces: "Driving Industry".
    std::string Open() {
        std::string out;
        for (engine::Scene* s : rt.openScenes())
            out += (out.empty() ? "" : " ") + s->name();
        return out;
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)); ++i)
            rt.Tick(kStep);
    }
    engine::Runtime rt;
    // A Ref can be asked whether its target is gone after the scene is unloaded; a raw pointer
    // would dangle there.
    engine::Ref<GameSceneRestart> restart;
};

TEST_F(RestartScenes, ReloadsTheBaseSceneWithTheStoredZoneAfterTheFade) {
    struct Case {
        int zoneMap;
        const char* opened;
    };
    for (Case c : {Case{5, "Driving Port"}, Case{0, "Driving City"}}) {
        // For 0 nothing is written here: the first round leaves 0 in the store at its end, and a
        // stored 0 must fall back to City.
        if (c.zoneMap) rt.store().SetInt("zoneMap", c.zoneMap);
        ASSERT_EQ(Open(), "Driving Industry");
        restart->RestartScene();
        EXPECT_TRUE(rt.Find("Fade") != nullptr);  // shown at once
        // 42 ticks, still short of the reload; the five ticks that follow take it past. The delay
        // therefore ends between 0.84 and 0.94 s.
        Run(0.84f);
        EXPECT_FALSE(restart.Destroyed()) << c.zoneMap;
        Run(0.1f);
        EXPECT_TRUE(restart.Destroyed()) << c.zoneMap;
        EXPECT_EQ(Open(), c.opened);
        // The zone is opened after the base scene but must not become the active one.
        EXPECT_EQ(rt.activeScene()->name(), "Driving");
        EXPECT_EQ(rt.Find("Fade"), nullptr);  // the new scene's fade is hidden
        // The next round starts from the Industry zone again.
        rt.store().SetInt("zoneMap", 0);
        rt.LoadScene(1);
        rt.LoadScene(3, engine::LoadMode::Additive);
        rt.Tick(kStep);
        // The old reference points to a component destroyed with its scene, so the next round
        // needs the new one.
        restart = rt.Find("SceneRestart")->GetComponent<GameSceneRestart>();
    }
}

TEST_F(RestartScenes, WhileTheFadeIsShownTheReloadIsAtOnce) {
    rt.store().SetInt("zoneMap", 4);
    // Stands for a restart asked for while one is already fading: a single tick must then do the
    // reload.
    restart->Fade->SetActive(true);
    restart->RestartScene();
    rt.Tick(kStep);
    EXPECT_TRUE(restart.Destroyed());
    EXPECT_EQ(Open(), "Driving OffRoad");
}

}  // namespace
