/*
 * Turns a bare root object into a drivable car: body, chassis box, four wheels, a trigger volume,
 * exhausts, effects, nitro and controller. RegisterPhysicsCarTemplates stores one builder per
 * roster index under a path made from the car's model, and the roster row is looked up again when
 * a builder runs. The row's handling is turned into a tuning first, which the controller receives
 * at the very end, when the other parts exist.
 */
#include "scenes/physics_car.h"

#include "cars/definitions.h"
#include "driving/car_additions.h"
#include "driving/car_nitro.h"
#include "driving/car_tuning.h"
#include "engine/audio.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/resources.h"
#include "engine/rigid_body.h"
#include "scenes/driving_extras.h"

namespace brontavel {

using engine::GameObject;
using engine::Vector3;

namespace {

// Body and wheel layout shared by the templates (the root sits on the ground).
constexpr float kHalfTrack = 0.8f;
// Metres along z from the root, front positive: the wheelbase is 1.35 + 1.3 = 2.65 m.
constexpr float kFrontAxle = 1.35f, kRearAxle = -1.3f;

}  // namespace

void BuildPhysicsCar(GameObject& root, int rosterIndex) {
    const CarDefinition* car = RosterAt(rosterIndex);
    // An index without a roster car still gives a complete car, with the default handling and two
    // exhausts.
    const Handling h = car ? car->ResolvedHandling() : kDefaultHandling;
    engine::CarTuning tuning = TuningFrom(h);
    // Replaces the tuning's own value; 0.45 m is just above the chassis box's underside (0.8 - 0.4
    // = 0.4 m), which keeps the car from rolling over easily.
    tuning.centerOfMass = {0, 0.45f, 0};
    root.SetTag("Player");
    root.AddComponent<engine::RigidBody>();
    auto& chassis = root.AddComponent<engine::BoxCollider>();
    chassis.SetCenter({0, 0.8f, 0});
    chassis.SetSize({1.9f, 0.8f, 4.4f});

    struct WheelPlace {
        const char* name;
        float x, z;
    };
    const WheelPlace wheels[] = {{"Llanta1S", -kHalfTrack, kFrontAxle},
                                 {"Llanta1E", kHalfTrack, kFrontAxle},
                                 {"Llanta1X", -kHalfTrack, kRearAxle},
                                 {"Llanta1Y", kHalfTrack, kRearAxle}};
    for (const WheelPlace& w : wheels) {
        GameObject& wheel = root.CreateChild(w.name);
        // One wheel radius up, so that the tyre touches the ground at the root's height.
        wheel.transform().SetLocalPosition({w.x, h.wheelRadius, w.z});
        wheel.AddComponent<GameWheel>();
    }
    GameObject& trigger = root.CreateChild("PlayerColl");
    trigger.SetTag("PlayerColl");
    auto& volume = trigger.AddComponent<engine::BoxCollider>();
    volume.SetTrigger(true);
    volume.SetCenter({0, 0.8f, 0});
    // Slightly larger than the chassis box: 5 cm more on each side and 10 cm at each end.
    volume.SetSize({2.0f, 1.2f, 4.6f});
    const int exhausts = car ? car->exhaustCount : 2;
    // Only two places exist, so a higher count is cut to two; a count of 0 adds none.
    for (int n = 1; n <= exhausts && n <= 2; ++n) {
        GameObject& exhaust = root.CreateChild("Exhaust" + std::to_string(n));
        exhaust.transform().SetLocalPosition({n == 1 ? -0.4f : 0.4f, 0.35f, -2.2f});
        exhaust.AddComponent<ExhaustFlame>();
        exhaust.AddComponent<engine::CarExhaust>();
    }
    // The engine sounds, the splashes of water and the dust trail of sand.
    root.CreateChild("All Audio Sources").AddComponent<engine::AudioSource>().loop = true;
    for (const char* name :
         {"Big_Splashes_Particles", "Big_Splashes_Particles (1)", "Car_Dust_Trails_Particles"}) {
        auto& particles = root.CreateChild(name).AddComponent<engine::ParticleSystem>();
        particles.playOnAwake = false;
    }
    AddCarEffects(root);
    root.AddComponent<CarNitro>();
    root.AddComponent<NitroLink>();
    root.AddComponent<GameCarController>().SetTuning(tuning);
}

std::string PhysicsCarTemplatePath(int rosterIndex) {
    const CarDefinition* car = RosterAt(rosterIndex);
    return "PhysicsCars/" + std::string(car ? car->model : "");
}

void RegisterPhysicsCarTemplates(engine::Runtime& rt) {
    auto& resources = rt.Get<engine::Resources>();
    // The index is captured by value, since the loop variable is gone when a builder runs later.
    for (int i = 0; i < kRosterSize; ++i)
        resources.RegisterTemplate(PhysicsCarTemplatePath(i),
                                   {"Player", [i](GameObject& root) { BuildPhysicsCar(root, i); }});
}

}  // namespace brontavel
