// Effects on the player car: water splashes and drag, sand dust, the under-water fog, the push
// of stunt volumes, the teleport to the stunt area and the health against police cars.
#include <cmath>
#include <regex>
#include <string>

#include "driving/car_additions.h"
#include "driving/vehicle_effects.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/rigid_body.h"
#include "engine/runtime.h"
#include "engine/vehicle.h"
#include "scenes/scenes.h"
#include "tests/harness.h"

namespace {

using brontavel::CarDamage;
using brontavel::WaterEffect;
using brontavel::testing::Session;
using engine::GameObject;
using engine::Vector3;

// One simulation step in seconds. The damage tests also divide impulses by it to get forces, so
// changing it changes both the run lengths and those sums.
constexpr float kStep = 0.02f;

// The proving ground with the GT86 at the origin heading +z.
struct Ground {
    engine::Runtime rt;
    Ground() {
        brontavel::InstallScenes(rt);
        rt.store().SetInt("CarSelected", 1);
        rt.LoadScene("ProvingGround");
        rt.Tick(kStep);
    }
    // The accessors look the car up on each call and dereference the result unchecked, so they
    // hold only while the scene has a car.
    GameObject& car() { return *rt.Find("Player(Clone)"); }
    brontavel::GameCarController& controller() { return *car().GetComponent<brontavel::GameCarController>(); }
    engine::RigidBody& body() { return *car().GetComponent<engine::RigidBody>(); }
    WaterEffect& water() { return *car().GetComponent<WaterEffect>(); }
    engine::ParticleSystem& particles(const char* name) {
        return *car().transform().Find(name)->gameObject().GetComponent<engine::ParticleSystem>();
    }
    bool splashing() {
        return particles("Big_Splashes_Particles").isPlaying() &&
               particles("Big_Splashes_Particles (1)").isPlaying();
    }
    // Not the negation of splashing(): with just one of the two systems playing, both functions
    // return false, so a half-switched effect fails either check.
    bool splashStopped() {
        return !particles("Big_Splashes_Particles").isPlaying() &&
               !particles("Big_Splashes_Particles (1)").isPlaying();
    }
    bool dust() { return particles("Car_Dust_Trails_Particles").isPlaying(); }
    engine::TouchButton& button(const char* name) {
        return *rt.Find(name)->GetComponent<engine::TouchButton>();
    }
    // A trigger volume tagged `tag` over x -10..10, z from..to, y 0..height.
    GameObject& Volume(const char* tag, float from, float to, float height = 3) {
        auto& o = rt.CreateObject(std::string(tag) + "Volume");
        o.SetTag(tag);
        // The box is centred on its position, so half the height puts its floor at y 0. For z
        // 15..200 and height 3 the centre is (0, 1.5, 107.5) and the length 185.
        o.transform().SetLocalPosition({0, height / 2, (from + to) / 2});
        o.AddComponent<engine::BoxCollider>(Vector3{}, Vector3{20, height, to - from}).SetTrigger(true);
        return o;
    }
    void Run(float seconds) {
        // Rounded, not truncated: 0.1 / 0.02 may come out just under 5 in floats, and a cut would
        // lose a tick.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)); ++i) rt.Tick(kStep);
    }
    // Gas until the car reaches kmh, then coasting.
    void ReachSpeed(float kmh) {
        button("Gas").pressed = true;
        // The cap of 2000 ticks, 40 simulated seconds, ends the loop when the car cannot reach the
        // speed. The caller is not told, so a test that depends on the speed has to check it.
        for (int i = 0; i < 2000 && controller().speed() < kmh; ++i) rt.Tick(kStep);
        button("Gas").pressed = false;
    }
};

TEST(WaterEffect, SplashesAndDragFollowTheWaterAndTheSpeed) {
    Ground g;
    g.Volume("Water", 15, 200);
    EXPECT_TRUE(g.splashStopped());
    EXPECT_FLOAT_EQ(g.body().drag, 0);
    g.ReachSpeed(30);
    // The water begins at z 15. This proves the gas was released on dry ground, so the car enters
    // the volume coasting.
    ASSERT_LT(g.car().transform().position().z, 13);
    for (int i = 0; i < 500 && !g.water().agua; ++i) g.rt.Tick(kStep);
    ASSERT_TRUE(g.water().agua);
    EXPECT_TRUE(g.splashing());  // at once
    // The splashes are checked in the tick that sets agua, the drag only after one more tick.
    g.rt.Tick(kStep);
    EXPECT_FLOAT_EQ(g.body().drag, WaterEffect::kWaterDrag);

    // Stopped in the water: no more splashes, the drag stays.
    g.button("Brake").pressed = true;
    // Braking goes on to below 8 km/h, while the check further down asks for less than 10. The gap
    // leaves room for small speed changes in the 0.1 s after the brake is released.
    for (int i = 0; i < 300 && g.controller().speed() >= 8; ++i) g.rt.Tick(kStep);
    g.button("Brake").pressed = false;
    g.Run(0.1f);
    ASSERT_LT(g.controller().speed(), 10);
    ASSERT_TRUE(g.water().agua);
    EXPECT_TRUE(g.splashStopped());
    EXPECT_FLOAT_EQ(g.body().drag, WaterEffect::kWaterDrag);

    // Out of the water.
    g.body().Teleport({0, 0, -20}, {}, true);
    // Five ticks for the physics to notice that the body has left the volume, since the teleport
    // itself is only a change of position.
    g.Run(0.1f);
    EXPECT_FALSE(g.water().agua);
    EXPECT_TRUE(g.splashStopped());
    EXPECT_FLOAT_EQ(g.body().drag, WaterEffect::kDryDrag);
}

TEST(WaterEffect, WaterSlowsACoastingCar) {
    auto coast = [](bool water) {
        Ground g;
        // The volume starts at the car's own position, so the wet run is in water while it
        // accelerates as well as while it coasts.
        if (water) g.Volume("Water", 0, 400);
        g.ReachSpeed(60);
        g.Run(4);
        return g.controller().speed();
    };
    // The margin of 10 km/h keeps a tiny difference between the two runs from passing as an effect
    // of the water.
    EXPECT_LT(coast(true), coast(false) - 10);
}

TEST(WaterEffect, DrivingInTheSeaSlowsTheCarAndSplashes) {
    auto drive = [](const char* place) {
        Session s;
        s.Run("set Privacy int:1\nset firstCoins int:1\nset firtsCheck int:1\nset unlockCar1 int:1\n"
              "set CarSelected int:1\nwait 1\nclick ClickGarage\nwait 1\nclick driveButton\n"
              "ads close\nwait 0.5\n");
        // The sea's floor is a fall volume too: without the tracker the car stays in the water
        // instead of being put back on the bridge a second later.
        s.rt().Find("GhostPlayer")->SetActive(false);
        const std::string out =
            s.Run("teleport " + std::string(place) + "\nwait 0.5\npress Gas\nwait 3\ncar\n");
        // The speed exists here only as text in the output of the car command; the group takes
        // everything after "speed=" up to the next blank.
        std::smatch m;
        EXPECT_TRUE(std::regex_search(out, m, std::regex(R"(speed=(\S+))"))) << out;
        GameObject* car = s.rt().Find("Player(Clone)");
        auto* splash = car->transform().Find("Big_Splashes_Particles")->gameObject().GetComponent<engine::ParticleSystem>();
        return std::pair{std::stof(m[1]), splash->isPlaying()};
    };
    const auto [seaKmh, seaSplash] = drive("-1540 0 -500 180");  // south along the channel by the City
    const auto [landKmh, landSplash] = drive("-1300 0 -480 90");  // east along a City street
    EXPECT_TRUE(seaSplash);
    EXPECT_FALSE(landSplash);
    EXPECT_GT(seaKmh, 5);
    // Both runs hold the gas for the same 3 seconds after a teleport, so the gap compares equal
    // efforts. The check above it makes sure the car in the sea still moves.
    EXPECT_LT(seaKmh, landKmh - 10);
}

TEST(WaterEffect, SandRaisesDustOnlyWhenGroundedFastEnoughAndOutOfWater) {
    struct Row {
        const char* what;
        float kmh;
        float lift;   // metres above the ground
        bool water;   // a water volume over the sand too
        bool dust;
    };
    for (Row r : {Row{"slow", 5, 0, false, false}, Row{"fast", 20, 0, false, true},
                  Row{"airborne", 20, 4, false, false}, Row{"shallow water", 20, 0, true, false}}) {
        SCOPED_TRACE(r.what);
        Ground g;
        // At 12 m high the volume still holds the car lifted by 4 m. Every row is therefore inside
        // the sand, and only speed, ground contact and water can decide about the dust.
        g.Volume("Sand", -50, 50, 12);
        if (r.water) g.Volume("Water", -50, 50, 12);
        g.body().Teleport({0, r.lift, 0}, {}, true);
        for (int i = 0; i < 10; ++i) {
            // The forward speed is set again before each tick so that friction or drag cannot
            // lower it, 20 km/h being about 5.56 m/s. The vertical part is kept, so the car falls
            // or rests as the physics decides.
            g.body().SetVelocity({0, g.body().velocity().y, r.kmh / 3.6f});
            g.rt.Tick(kStep);
        }
        EXPECT_TRUE(g.water().sand);
        // Ten ticks are 0.2 s, in which a free fall covers only about 0.2 m, so the car lifted by
        // 4 m is still in the air here.
        EXPECT_EQ(g.controller().flying, r.lift > 0 ? 1 : 0);
        EXPECT_EQ(g.dust(), r.dust);
    }
}

TEST(FogControl, TheFogIsOnExactlyWhileTheCameraIsAtOrBelowTheSurface) {
    engine::Runtime rt;
    auto& cam = rt.CreateObject("Cam");
    cam.transform().SetLocalPosition({0, 5, 0});
    cam.AddComponent<engine::Camera>();
    auto& fog = cam.AddComponent<brontavel::UnderWaterFog>();
    fog.height = -1.5f;
    cam.AddComponent<brontavel::FogControl>();
    rt.Tick(0.02f);
    EXPECT_FLOAT_EQ(fog.fogColor.a, 0);
    EXPECT_FALSE(fog.enabled());
    // The heights cross the surface in both directions: on at -1.5 itself, still on at -4, off at
    // 3, on at -1.6 and off at -1.4. A switch that worked only once would fail.
    for (float y : {-1.5f, -4.0f, 3.0f, -1.6f, -1.4f}) {
        cam.transform().SetLocalPosition({0, y, 0});
        rt.Tick(0.02f);
        const bool under = y <= -1.5f;
        EXPECT_EQ(fog.enabled(), under) << y;
        EXPECT_FLOAT_EQ(fog.fogColor.a, under ? 1 : 0) << y;
    }
}

TEST(StuntsPhysics, PushesTheCarUpEveryStepInsideAStuntVolume) {
    Ground g;
    g.Volume("Stunts", -5, 5);
    g.Run(0.1f);
    // After five ticks the pending force equals a single push, not five: each step uses up its
    // force and the volume gives a new one.
    EXPECT_FLOAT_EQ(g.body().pendingForce().y, brontavel::StuntsPhysics::kPush);
    g.body().Teleport({0, 0, 40}, {}, true);
    g.Run(0.1f);
    EXPECT_FLOAT_EQ(g.body().pendingForce().y, 0);
}

TEST(Teletransporte, PutsTheMovingCarAtTheStuntAreaFacingSouthAndKeepsItsSpeed) {
    Session s;
    const std::string out = s.Run(
        "set Privacy int:1\nset firstCoins int:1\nset firtsCheck int:1\nset unlockCar1 int:1\n"
        "set CarSelected int:1\nwait 1\nclick ClickGarage\nwait 1\nclick driveButton\n"
        "ads close\nwait 1\npress Gas\nwait 3\nclick TeleAStunts\nframes 1\ncar\n");
    std::smatch m;
    // The groups are x, z, yaw and speed in that order. The height is matched but not captured, so
    // it is not checked.
    ASSERT_TRUE(std::regex_search(out, m, std::regex(
                                              R"(car x=(\S+) y=\S+ z=(\S+) yaw=(\S+) speed=(\S+))")))
        << out;
    EXPECT_NEAR(std::stof(m[1]), -1078, 1);
    EXPECT_NEAR(std::stof(m[2]), -1696, 1);
    EXPECT_NEAR(std::stof(m[3]), 180, 1);
    // Only one frame passes between the teleport and the reading, so a speed reset by the jump
    // would show here as a value near zero.
    EXPECT_GT(std::stof(m[4]), 20);
}

// Counts what the car's body meets from police cars.
class PoliceContacts : public engine::Component {
  public:
    Vector3 firstImpulse{};
    int hits = 0, stays = 0;
    void OnCollisionEnter(const engine::Collision& c) override {
        if (c.gameObject->tag() != "PoliceCar") return;
        // The counter is raised after the comparison, so only the first hit stores its impulse and
        // later ones cannot overwrite it.
        if (hits++ == 0) firstImpulse = c.impulse;
    }
    void OnCollisionStay(const engine::Collision& c) override {
        if (c.gameObject->tag() == "PoliceCar") ++stays;
    }
};

TEST(CarDamage, AHitCostsByItsImpulseAndContactWearsTheCarDown) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "switched on" : "switched off");
        Ground g;
        auto& damage = *g.car().GetComponent<CarDamage>();
        // The component starts disabled, so each pass sets the state explicitly; the pass with
        // false shows that contact alone does no damage.
        EXPECT_FALSE(damage.enabled());  // the police escape switches it on
        damage.SetEnabled(on);
        auto& seen = g.car().AddComponent<PoliceContacts>();
        // A police car's weight dropped on the roof, resting there.
        auto& police = g.rt.CreateObject("PoliceCar");
        police.SetTag("PoliceCar");
        police.transform().SetLocalPosition({0, 2.4f, 0});
        police.AddComponent<engine::BoxCollider>(Vector3{}, Vector3{1.6f, 0.5f, 3});
        police.AddComponent<engine::RigidBody>().mass = 1500;
        g.Run(10);
        ASSERT_EQ(seen.hits, 1);
        // Ten seconds are 500 ticks. More than 450 ticks of contact means that falling and
        // settling took under a second, which the wear estimate below relies on.
        EXPECT_GT(seen.stays, 450);
        if (!on) {
            EXPECT_FLOAT_EQ(damage.SaludCar, 1);
            continue;
        }
        // Impulse over step length is the force, and kForceUnit scales it to the value HitCost
        // takes. The recorder sits on the same car, so it sees the hit that the damage code sees.
        const float v = seen.firstImpulse.Magnitude() / kStep / CarDamage::kForceUnit;
        // Each tick of contact costs kStep / 25 = 0.0008 of the health, so contact alone would
        // empty a full car in 25 s. With 500 ticks the wear is 0.4, with 450 it is 0.36.
        const float wear = static_cast<float>(seen.stays) * kStep / 25;
        EXPECT_NEAR(wear, 0.4f, 0.04f);
        EXPECT_NEAR(damage.SaludCar, 1 - CarDamage::HitCost(v) - wear, 1e-4f);
    }
}

TEST(CarDamage, CostsFollowTheTableAndTheCooldownSkipsHitsForASecond) {
    Ground g;
    auto& damage = *g.car().GetComponent<CarDamage>();
    damage.SetEnabled(true);
    auto& police = g.rt.CreateObject("Police");
    police.SetTag("PoliceCar");
    auto hit = [&](float v) {
        engine::Collision c;
        c.gameObject = &police;
        // The inverse of the conversion from impulse to force, so the handler gets back exactly v.
        // Calling it directly keeps the physics, and with it the contact wear, out of the sums.
        c.impulse = {v * CarDamage::kForceUnit * kStep, 0, 0};
        damage.OnCollisionEnter(c);
    };
    // The two weak hits cost their own strength, while 0.3 costs only 0.2 and 0.8 only 0.25.
    for (auto [v, cost] : {std::pair{0.05f, 0.05f}, {0.15f, 0.15f}, {0.3f, 0.2f}, {0.8f, 0.25f}}) {
        damage.SaludCar = 1;
        // Clearing the timer ends the cooldown left by the previous row; otherwise the hits after
        // the first would be skipped.
        damage.StartTimer = 0;
        hit(v);
        EXPECT_NEAR(damage.SaludCar, 1 - cost, 1e-5f) << v;
    }
    // A hit by something else costs nothing.
    damage.SaludCar = 1;
    damage.StartTimer = 0;
    police.SetTag("Untagged");
    hit(0.8f);
    EXPECT_FLOAT_EQ(damage.SaludCar, 1);
    police.SetTag("PoliceCar");
    // The timer was not cleared after the untagged hit, so this full cost also proves that such a
    // hit starts no cooldown.
    hit(0.8f);
    EXPECT_FLOAT_EQ(damage.SaludCar, 0.75f);
    g.Run(0.5f);
    hit(0.8f);  // cooling down
    EXPECT_FLOAT_EQ(damage.SaludCar, 0.75f);
    // Now 1.2 s after the hit that counted but only 0.7 s after the skipped one. The next hit
    // costs again, so a skipped hit does not restart the cooldown.
    g.Run(0.7f);
    hit(0.8f);
    EXPECT_FLOAT_EQ(damage.SaludCar, 0.5f);
}

}  // namespace
