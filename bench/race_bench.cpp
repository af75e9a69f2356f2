// Six cars lapping the proving ground's course for 600 simulated seconds, headless, beside
// six plain raycast vehicles in a bare Bullet world: the floor of our stack.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <vector>

#include "driving/car_additions.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "scenes/proving_ground.h"
#include "scenes/scenes.h"

namespace {

constexpr double kSimSeconds = 600;
constexpr float kFrame = 0.04f;  // two fixed steps a frame

double PeakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void Race6Game(benchmark::State& state) {
    double wall = 0;
    int laps = 0;
    for (auto _ : state) {
        engine::Runtime rt;
        brontavel::InstallScenes(rt);
        rt.store().SetInt("CarSelected", 1);
        rt.LoadScene("ProvingGround");
        rt.Tick(kFrame);
        const auto course = brontavel::ProvingCourse();
        std::vector<brontavel::GameAiCarController*> drivers;
        engine::GameObject* player = rt.Find("Player(Clone)");
        // The player's car on autopilot, moved to the start of the course.
        player->GetComponent<engine::RigidBody>()->Teleport(course[0], {}, true);
        drivers.push_back(&player->AddComponent<brontavel::GameAiCarController>());
        const auto* tpl = rt.Get<engine::Resources>().LoadTemplate("PhysicsCars/GT86");
        for (int k = 1; k < 6; ++k) {
            size_t at = static_cast<size_t>(k) * course.size() / 6;
            engine::GameObject* ai = rt.Instantiate(*tpl, course[at], {});
            auto& d = ai->AddComponent<brontavel::GameAiCarController>();
            d.currentWaypoint = static_cast<int>(at + 1);
            d.TheWaypointAI = static_cast<int>(at + 1);
            drivers.push_back(&d);
        }
        for (auto* d : drivers)
            d->maximumSpeed = 140;
        auto start = std::chrono::steady_clock::now();
        const long frames = static_cast<long>(kSimSeconds / kFrame);
        for (long i = 0; i < frames; ++i)
            rt.Tick(kFrame);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        laps = drivers[0]->lap;
    }
    state.counters["sim_s_per_s"] = kSimSeconds * static_cast<double>(state.iterations()) / wall;
    state.counters["player_laps"] = laps;
    state.counters["peak_mb"] = PeakMegabytes();
}
BENCHMARK(Race6Game)->Name("Race6/Game")->Unit(benchmark::kMillisecond)->Iterations(2);

void Race6BareBullet(benchmark::State& state) {
    double wall = 0;
    for (auto _ : state) {
        btDefaultCollisionConfiguration config;
        btCollisionDispatcher dispatcher(&config);
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
        world.setGravity(btVector3(0, -9.81f, 0));
        btStaticPlaneShape planeShape(btVector3(0, 1, 0), 0);
        btRigidBody plane(0, nullptr, &planeShape);
        world.addRigidBody(&plane);
        btBoxShape chassisShape(btVector3(0.95f, 0.4f, 2.2f));
        btCompoundShape compound;
        compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.35f, 0)),
                               &chassisShape);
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
            c.body->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(c.body.get());
            c.ray = std::make_unique<btDefaultVehicleRaycaster>(&world);
            c.vehicle = std::make_unique<btRaycastVehicle>(tuning, c.body.get(), c.ray.get());
            c.vehicle->setCoordinateSystem(0, 1, 2);
            for (int w = 0; w < 4; ++w)
                c.vehicle->addWheel(btVector3(w % 2 ? 0.8f : -0.8f, 0.2f, w < 2 ? 1.35f : -1.3f),
                                    btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.3f, 0.34f,
                                    tuning, w < 2);
            world.addAction(c.vehicle.get());
        }
        auto start = std::chrono::steady_clock::now();
        const long steps = static_cast<long>(kSimSeconds / 0.02);
        for (long i = 0; i < steps; ++i) {
            for (Car& c : cars) {
                float v = c.vehicle->getCurrentSpeedKmHour();
                for (int w = 2; w < 4; ++w)
                    c.vehicle->applyEngineForce(v < 100 ? 2000.0f : 0.0f, w);
                for (int w = 0; w < 2; ++w)
                    c.vehicle->setSteeringValue(0.1f, w);
            }
            world.stepSimulation(0.02f, 0, 0.02f);
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
