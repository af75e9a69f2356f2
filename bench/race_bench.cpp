// Six cars lapping the proving ground's course for 600 simulated seconds, headless, beside
// six plain raycast vehicles in a bare Bullet world: the floor of our stack; six cars
// lapping a City block with the traffic of quality 2 among them; and the City race with its
// five opponents, the traffic and the player on autopilot.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <memory>
#include <vector>

#include "driving/autopilot.h"
#include "driving/car_additions.h"
#include "driving/race.h"
#include "driving/traffic.h"
#include "engine/ai_car.h"
#include "shell/scene_ids.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "scenes/proving_ground.h"
#include "scenes/scenes.h"

namespace {

// Simulated time, not wall time. At kFrame it comes to 15000 frames, and to 30000 steps of 0.02 s
// in the bare Bullet world.
constexpr double kSimSeconds = 600;
constexpr float kFrame = 0.04f;  // two fixed steps a frame

// Linux gives ru_maxrss in kilobytes, so dividing by 1024 yields megabytes. The figure is the
// high-water mark of the whole process and never falls, so a benchmark reports at least the peak
// of those run before it.
double PeakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// Each iteration builds a new Runtime and drops it at the end. Loading and placing the cars count
// in the time the library reports, since its timer is never paused, but not in `wall`, which
// covers the frame loop alone.
void Race6Game(benchmark::State& state) {
    double wall = 0;
    int laps = 0;
    for (auto _ : state) {
        engine::Runtime rt;
        brontavel::InstallScenes(rt);
        rt.store().SetInt("CarSelected", 1);
        rt.LoadScene("ProvingGround");
        // One frame runs before the clock starts, so its cost stays out of `wall`.
        rt.Tick(kFrame);
        const auto course = brontavel::ProvingCourse();
        std::vector<brontavel::GameAiCarController*> drivers;
        engine::GameObject* player = rt.Find("Player(Clone)");
        // The player's car on autopilot, moved to the start of the course.
        player->GetComponent<engine::RigidBody>()->Teleport(course[0], {}, true);
        drivers.push_back(&player->AddComponent<brontavel::GameAiCarController>());
        const auto* tpl = rt.Get<engine::Resources>().LoadTemplate("PhysicsCars/GT86");
        for (int k = 1; k < 6; ++k) {
            // Spreads the cars evenly over the course, with the player at point 0. On a course of
            // 60 points, cars 1 to 5 stand at points 10, 20, 30, 40 and 50, each heading for the
            // point after its own.
            size_t at = static_cast<size_t>(k) * course.size() / 6;
            engine::GameObject* ai = rt.Instantiate(*tpl, course[at], {});
            auto& d = ai->AddComponent<brontavel::GameAiCarController>();
            d.currentWaypoint = static_cast<int>(at + 1);
            d.TheWaypointAI = static_cast<int>(at + 1);
            drivers.push_back(&d);
        }
        // Set once all six cars exist, so the player's car gets the same limit as the five spawned
        // ones.
        for (auto* d : drivers)
            d->maximumSpeed = 140;
        auto start = std::chrono::steady_clock::now();
        // The cast drops the fraction. The float 0.04 lies just under 0.04, so the quotient falls
        // just above 15000 and no frame is lost.
        const long frames = static_cast<long>(kSimSeconds / kFrame);
        for (long i = 0; i < frames; ++i)
            rt.Tick(kFrame);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Read while the Runtime still lives, since the drivers belong to its objects. The next
        // iteration overwrites it, so the counter shows the last one.
        laps = drivers[0]->lap;
    }
    // All simulated seconds over all the wall time of the frame loops: two iterations of 600 s
    // that take 60 s together give 20.
    state.counters["sim_s_per_s"] = kSimSeconds * static_cast<double>(state.iterations()) / wall;
    state.counters["player_laps"] = laps;
    state.counters["peak_mb"] = PeakMegabytes();
}
// The count is fixed at two, as a run this long should not be repeated until the library finds the
// timing steady.
BENCHMARK(Race6Game)->Name("Race6/Game")->Unit(benchmark::kMillisecond)->Iterations(2);

// A lap of the City block between CityMain, CityStreetZ129 and the streets at x -1236 and
// -667, clockwise in the right-hand lanes, a waypoint every 20 m.
std::vector<engine::Vector3> CityLap() {
    const float west = -1236 + 5.25f, east = -667 - 5.25f, south = -310 + 5.25f,
                north = -129 + 5.25f;
    const engine::Vector3 corners[] = {{west, 0, south}, {west, 0, north}, {east, 0, north},
                                       {east, 0, south}};
    std::vector<engine::Vector3> out;
    for (int c = 0; c < 4; ++c) {
        const engine::Vector3 a = corners[c], b = corners[(c + 1) % 4];
        const float length = engine::Vector3::Distance(a, b);
        // Rounding down makes the gaps 20 m or a little more. The west side is 181 m long and gets
        // 9 points 20.1 m apart, the north side is 558.5 m long and gets 27 points 20.7 m apart,
        // and the whole lap has 72. A side under 20 m would get none.
        const int n = static_cast<int>(length / 20);
        // k / n stays below 1, so a side leaves out its end corner. The next side adds that corner
        // as its own first point, and the closed lap has no duplicates.
        for (int k = 0; k < n; ++k)
            out.push_back(a + (b - a) * (static_cast<float>(k) / static_cast<float>(n)));
    }
    return out;
}

// The driving scene with the City open, the traffic of quality 2 and the GT86 (a class "D"
// car), after one frame; with `race1` the scene opens with race 1.
void OpenCity(engine::Runtime& rt, bool race1) {
    brontavel::InstallScenes(rt);
    // The settings go into the store before either scene loads, so that code reading them while
    // loading finds them there.
    rt.store().SetInt("Privacy", 1);
    rt.store().SetInt("firtsCheck", 1);
    rt.store().SetInt("qualitySettings", 2);
    rt.store().SetInt("CarSelected", 1);
    if (race1) {
        rt.store().SetString("classCar", "D");
        rt.store().SetInt("RaceInt", 1);
    }
    rt.LoadScene(brontavel::kSceneDriving);
    rt.LoadScene(brontavel::kSceneCity, engine::LoadMode::Additive);
    rt.Tick(kFrame);
}

void Race6City(benchmark::State& state) {
    double wall = 0;
    // `hits` and `putBack` add up over all iterations, while `laps`, `passed` and `traffic` are
    // set anew and show the last one.
    int laps = 0, traffic = 0, hits = 0, passed = 0, putBack = 0;
    for (auto _ : state) {
        engine::Runtime rt;
        OpenCity(rt, false);
        const auto lap = CityLap();
        engine::GameObject& course = rt.CreateObject("Waypoints Container");
        auto& container = course.AddComponent<engine::WaypointContainer>();
        // The children are made in the order of `lap`, because the put-back below uses a driver's
        // currentWaypoint as an index into `lap`.
        for (size_t i = 0; i < lap.size(); ++i) {
            engine::GameObject& w = course.CreateChild("Waypoint " + std::to_string(i));
            w.transform().SetLocalPosition(lap[i]);
        }
        std::vector<brontavel::GameAiCarController*> drivers;
        const auto* tpl = rt.Get<engine::Resources>().LoadTemplate("PhysicsCars/GT86");
        engine::GameObject* player = rt.Find("Player(Clone)");
        for (int k = 0; k < 6; ++k) {
            // With 72 points the cars start at 0, 12, 24, 36, 48 and 60.
            const size_t at = static_cast<size_t>(k) * lap.size() / 6;
            // Points from the car's own waypoint to the next, wrapping at the end of the lap.
            // atan2(x, z) gives a yaw of 0 along +z and 90 degrees along +x, so the car at point 0
            // faces 0 and the one at point 12, on the north side, faces 90.
            const engine::Vector3 dir = lap[(at + 1) % lap.size()] - lap[at];
            const auto rot = engine::Quaternion::Euler(
                0, std::atan2(dir.x, dir.z) * 57.2957795f, 0);
            engine::GameObject* car = player;
            // The scene already holds the player's car, so it is moved into place, and the other
            // five are made from the template.
            if (k == 0)
                player->GetComponent<engine::RigidBody>()->Teleport(lap[at], rot, true);
            else
                car = rt.Instantiate(*tpl, lap[at], rot);
            auto& d = car->AddComponent<brontavel::GameAiCarController>();
            d.waypointsContainer = &container;
            d.currentWaypoint = static_cast<int>(at + 1);
            d.TheWaypointAI = static_cast<int>(at + 1);
            d.maximumSpeed = 80;
            d.nextWaypointPassRadius = 12;
            drivers.push_back(&d);
        }
        auto* manager = rt.Find("TrafficManager")->GetComponent<brontavel::TrafficManager>();
        // As in a race, a car that has stood for 3 s (run off the road into a wall, say) is
        // put back on the lap where it left it, heading on; and each slows in time for the
        // block's corners, as the race's opponents do.
        std::vector<float> still(drivers.size(), 0);
        // One cache for each car, as each call of BendSpeed concerns one car's waypoint and
        // position.
        std::vector<brontavel::BendCache> bends(drivers.size());
        auto start = std::chrono::steady_clock::now();
        const long frames = static_cast<long>(kSimSeconds / kFrame);
        for (long i = 0; i < frames; ++i) {
            rt.Tick(kFrame);
            // A hit counts in a frame where the car's hitTime is zero, so a car is not counted
            // again once hitTime has moved on. Empty places in the list are skipped.
            for (const auto& car : manager->cars())
                if (car && car->hit && car->hitTime == 0) ++hits;
            for (size_t k = 0; k < drivers.size(); ++k) {
                auto* body = drivers[k]->GetComponent<engine::RigidBody>();
                // The bend's speed with a floor of 25: a bend that allows 18 still gives 25, one
                // that allows 60 gives 60.
                drivers[k]->speedLimit = std::max(
                    25.0f, brontavel::BendSpeed(container, drivers[k]->currentWaypoint,
                                                body->transform().position(),
                                                drivers[k]->lateralGrip, bends[k]));
                // Adds up the time spent below a speed of 1. A single faster frame starts it again
                // from zero, so it takes about 75 slow frames in a row to reach 3 s.
                still[k] = body->velocity().Magnitude() < 1 ? still[k] + kFrame : 0;
                if (still[k] < 3) continue;
                // Cleared so that the car has a full 3 s to get going before it can be put back
                // again.
                still[k] = 0;
                ++putBack;
                const size_t n = lap.size();
                // The waypoint before the one the car is heading for. Adding n first keeps the
                // unsigned value from wrapping below zero: of 72 points, waypoint 0 gives 71 and
                // waypoint 5 gives 4.
                const size_t at = (static_cast<size_t>(drivers[k]->currentWaypoint) + n - 1) % n;
                const engine::Vector3 dir = lap[(at + 1) % n] - lap[at];
                body->Teleport(lap[at] + engine::Vector3{0, 0.5f, 0},
                               engine::Quaternion::Euler(
                                   0, std::atan2(dir.x, dir.z) * 57.2957795f, 0),
                               true);
            }
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        laps = drivers[0]->lap;
        passed = 0;
        for (auto* d : drivers)
            passed += d->totalWaypointPassed;
        traffic = static_cast<int>(manager->cars().size());
    }
    state.counters["sim_s_per_s"] = kSimSeconds * static_cast<double>(state.iterations()) / wall;
    state.counters["player_laps"] = laps;
    state.counters["traffic_cars"] = traffic;
    state.counters["traffic_hits"] = hits;
    state.counters["waypoints_passed"] = passed;  // by all six cars, of 20 m each
    state.counters["put_back"] = putBack;
    state.counters["peak_mb"] = PeakMegabytes();
}
BENCHMARK(Race6City)->Name("Race6/City")->Unit(benchmark::kMillisecond)->Iterations(2);

// Race 1 in the driving scene with the City open: five opponents, the traffic of quality 2
// (on, as the City's traffic volume has it), and the player's car on autopilot; the first
// 120 simulated seconds, the race's length.
void Race6World(benchmark::State& state) {
    // Used in place of kSimSeconds both for the loop, 3000 frames, and for the rate below.
    constexpr double kRaceSeconds = 120;
    double wall = 0;
    int checkpoints = 0, position = 0, traffic = 0;
    for (auto _ : state) {
        engine::Runtime rt;
        OpenCity(rt, true);
        rt.Tick(kFrame);
        for (const char* name : {"TrafficHolder", "TrafficManager"}) {
            engine::GameObject* found = nullptr;
            // The walk goes on over the remaining objects after a match, so the test of `found`
            // keeps the first one. A name that is not there is passed over.
            rt.ForEachObject([&](engine::GameObject& o) {
                if (!found && o.name() == name) found = &o;
            });
            if (found) found->SetActive(true);
        }
        rt.Find("Player(Clone)")->AddComponent<brontavel::Autopilot>();
        auto* race = rt.FindObjectOfType<brontavel::Race>();
        auto start = std::chrono::steady_clock::now();
        const long frames = static_cast<long>(kRaceSeconds / kFrame);
        for (long i = 0; i < frames; ++i)
            rt.Tick(kFrame);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Without a race the counter reads -1, which tells it apart from a race in which no
        // checkpoint was passed.
        checkpoints = race ? race->TotalCheckpoints : -1;
        position = race ? race->PosPlayer : 0;
        auto* manager = rt.FindObjectOfType<brontavel::TrafficManager>();
        traffic = manager ? static_cast<int>(manager->cars().size()) : 0;
    }
    state.counters["sim_s_per_s"] = kRaceSeconds * static_cast<double>(state.iterations()) / wall;
    state.counters["checkpoints"] = checkpoints;
    state.counters["position"] = position;
    state.counters["traffic_cars"] = traffic;
    state.counters["peak_mb"] = PeakMegabytes();
}
BENCHMARK(Race6World)->Name("Race6/World")->Unit(benchmark::kMillisecond)->Iterations(2);

void Race6BareBullet(benchmark::State& state) {
    double wall = 0;
    for (auto _ : state) {
        // The world keeps plain pointers to these four, so they are declared before it and
        // destroyed after it.
        btDefaultCollisionConfiguration config;
        btCollisionDispatcher dispatcher(&config);
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
        world.setGravity(btVector3(0, -9.81f, 0));
        btStaticPlaneShape planeShape(btVector3(0, 1, 0), 0);
        btRigidBody plane(0, nullptr, &planeShape);
        world.addRigidBody(&plane);
        // Bullet takes half extents, so the chassis is 1.9 m wide, 0.8 m high and 4.4 m long.
        btBoxShape chassisShape(btVector3(0.95f, 0.4f, 2.2f));
        btCompoundShape compound;
        // Raising the box 0.35 m inside the compound puts the body's centre of mass that far below
        // the middle of the box, which makes the car harder to roll over.
        compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.35f, 0)),
                               &chassisShape);
        // Members are destroyed in reverse order: the vehicle goes before the raycaster and body
        // it points to, and the body before its motion state.
        struct Car {
            std::unique_ptr<btDefaultMotionState> motion;
            std::unique_ptr<btRigidBody> body;
            std::unique_ptr<btDefaultVehicleRaycaster> ray;
            std::unique_ptr<btRaycastVehicle> vehicle;
        };
        std::vector<Car> cars(6);
        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = 35;
        tuning.m_frictionSlip = 1.8f;
        for (int k = 0; k < 6; ++k) {
            Car& c = cars[static_cast<size_t>(k)];
            btTransform start(btQuaternion::getIdentity(), btVector3(k * 40.0f, 0.5f, 0));
            c.motion = std::make_unique<btDefaultMotionState>(start);
            btVector3 inertia;
            compound.calculateLocalInertia(1240, inertia);
            c.body = std::make_unique<btRigidBody>(1240, c.motion.get(), &compound, inertia);
            // Keeps Bullet from putting the body to sleep, which would make its steps cheaper than
            // those of a moving car.
            c.body->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(c.body.get());
            c.ray = std::make_unique<btDefaultVehicleRaycaster>(&world);
            c.vehicle = std::make_unique<btRaycastVehicle>(tuning, c.body.get(), c.ray.get());
            // Right, up and forward are the x, y and z axes, which the wheel positions below rely
            // on.
            c.vehicle->setCoordinateSystem(0, 1, 2);
            // Wheels 0 and 1 are the front pair and 2 and 3 the rear, 2.65 m apart, with even
            // numbers at negative x. The drive loop counts on this numbering.
            for (int w = 0; w < 4; ++w)
                c.vehicle->addWheel(btVector3(w % 2 ? 0.8f : -0.8f, 0.2f, w < 2 ? 1.35f : -1.3f),
                                    btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.3f, 0.34f,
                                    tuning, w < 2);
            world.addAction(c.vehicle.get());
        }
        auto start = std::chrono::steady_clock::now();
        const long steps = static_cast<long>(kSimSeconds / 0.02);
        for (long i = 0; i < steps; ++i) {
            // The rear wheels push with 2000 each until the car reaches 100 km/h, then coast. The
            // front wheels hold a steady 0.1 rad, about 5.7 degrees, so the cars keep circling.
            for (Car& c : cars) {
                float v = c.vehicle->getCurrentSpeedKmHour();
                for (int w = 2; w < 4; ++w)
                    c.vehicle->applyEngineForce(v < 100 ? 2000.0f : 0.0f, w);
                for (int w = 0; w < 2; ++w)
                    c.vehicle->setSteeringValue(0.1f, w);
            }
            // With zero substeps Bullet advances by exactly the time given, in one step, with no
            // clock of its own to interpolate from.
            world.stepSimulation(0.02f, 0, 0.02f);
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The cars and the plane are declared after the world and so are destroyed before it.
        // Taking them out first leaves the world no pointers to dead objects.
        for (Car& c : cars) {
            world.removeAction(c.vehicle.get());
            world.removeRigidBody(c.body.get());
        }
        world.removeRigidBody(&plane);
    }
    state.counters["sim_s_per_s"] = kSimSeconds * static_cast<double>(state.iterations()) / wall;
}
BENCHMARK(Race6BareBullet)->Name("Race6/BareBullet")->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
