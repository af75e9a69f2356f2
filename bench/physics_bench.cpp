// Cost of one overlap step with many colliders spread over a track-sized area.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/bullet_world.h"
#include "engine/physics.h"
#include "engine/rigid_body.h"
#include "engine/runtime.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Small fixed-seed generator so every run builds the same scene.
class Lcg {
  public:
    float Next(float lo, float hi) {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        float u = static_cast<float>(state_ >> 40) / static_cast<float>(1ull << 24);
        return lo + (hi - lo) * u;
    }

  private:
    std::uint64_t state_ = 12345;
};

// n colliders over an area sized for about one overlap per collider; one in ten is a
// trigger, half are boxes turned about y.
std::vector<GameObject*> BuildScene(engine::Runtime& rt, int n) {
    Lcg rng;
    float side = 3.0f * std::sqrt(static_cast<float>(n));
    std::vector<GameObject*> objects;
    for (int i = 0; i < n; ++i) {
        GameObject& o = rt.CreateObject("c");
        o.transform().SetLocalPosition({rng.Next(0, side), rng.Next(0, 2), rng.Next(0, side)});
        engine::Collider* c;
        if (i % 2 == 0) {
            o.transform().SetLocalRotation(engine::Quaternion::Euler(0, rng.Next(0, 90), 0));
            auto& b = o.AddComponent<engine::BoxCollider>();
            b.SetSize({rng.Next(0.5f, 3), 1, rng.Next(0.5f, 3)});
            c = &b;
        } else {
            auto& s = o.AddComponent<engine::SphereCollider>();
            s.SetRadius(rng.Next(0.3f, 1.5f));
            c = &s;
        }
        c->SetTrigger(i % 10 == 0);
        objects.push_back(&o);
    }
    return objects;
}

void BM_PhysicsStep(benchmark::State& state) {
    engine::Runtime rt;
    auto objects = BuildScene(rt, static_cast<int>(state.range(0)));
    auto& physics = rt.Get<engine::Physics>();
    size_t frame = 0;
    for (auto _ : state) {
        // A tenth of the colliders move a little every step.
        for (size_t i = frame % 10; i < objects.size(); i += 10)
            objects[i]->transform().SetLocalPosition(objects[i]->transform().localPosition() + Vector3{0.05f, 0, 0.05f});
        ++frame;
        physics.Step();
    }
    state.counters["pairs"] = static_cast<double>(physics.pairCount());
}
BENCHMARK(BM_PhysicsStep)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

// Trigger volumes (checkpoints, zones) on a grid and bodies driving through them, each with a
// solid sphere and a trigger child: one physics step, Bullet included. Arguments: volumes,
// moving bodies.
void BM_TriggerField(benchmark::State& state) {
    engine::Runtime rt;
    const int volumes = static_cast<int>(state.range(0));
    const int movers = static_cast<int>(state.range(1));
    const int perRow = 20;
    const float spacing = 10;
    const float length = spacing * perRow;
    for (int i = 0; i < volumes; ++i) {
        GameObject& v = rt.CreateObject("zone");
        v.transform().SetLocalPosition({spacing * static_cast<float>(i % perRow), 0,
                                        spacing * static_cast<float>(i / perRow)});
        auto& box = v.AddComponent<engine::BoxCollider>();
        box.SetSize({4, 4, 4});
        box.SetTrigger(true);
    }
    const float rows = static_cast<float>((volumes + perRow - 1) / perRow);
    std::vector<engine::RigidBody*> bodies;
    for (int i = 0; i < movers; ++i) {
        GameObject& car = rt.CreateObject("car");
        // Lanes across the rows, a little apart so the bodies never touch.
        float lane = spacing * rows * static_cast<float>(i) / static_cast<float>(movers);
        car.transform().SetLocalPosition({-spacing + 0.37f * static_cast<float>(i % 7), 0, lane});
        car.AddComponent<engine::SphereCollider>().SetRadius(0.8f);
        GameObject& sensor = car.CreateChild("sensor");
        auto& s = sensor.AddComponent<engine::BoxCollider>();
        s.SetSize({2, 1.5f, 4.5f});
        s.SetTrigger(true);
        auto& rb = car.AddComponent<engine::RigidBody>();
        rb.useGravity = false;
        rb.canSleep = false;
        rb.SetVelocity({25, 0, 0});  // 90 km/h along the rows
        bodies.push_back(&rb);
    }
    auto& physics = rt.Get<engine::Physics>();
    physics.Step();
    size_t overlaps = 0, candidates = 0, steps = 0;
    for (auto _ : state) {
        physics.Step();
        overlaps += physics.pairCount();
        candidates += static_cast<size_t>(
            physics.world().overlap->getOverlappingPairCache()->getNumOverlappingPairs());
        ++steps;
        // Past the last column a body starts the row again.
        for (engine::RigidBody* rb : bodies) {
            Vector3 p = rb->transform().position();
            if (p.x > length) rb->Teleport({-spacing, p.y, p.z}, rb->transform().rotation());
        }
    }
    state.counters["overlaps"] = static_cast<double>(overlaps) / static_cast<double>(steps);
    // Pairs of the tree's boxes that the exact test looked at.
    state.counters["candidates"] = static_cast<double>(candidates) / static_cast<double>(steps);
}
BENCHMARK(BM_TriggerField)
    ->Args({300, 1})
    ->Args({300, 10})
    ->Args({300, 100})
    ->Args({1200, 100})
    ->Unit(benchmark::kNanosecond);

}  // namespace
