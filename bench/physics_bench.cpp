// Cost of one overlap step with many colliders spread over a track-sized area.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/physics.h"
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
        o.transform().localPosition = {rng.Next(0, side), rng.Next(0, 2), rng.Next(0, side)};
        engine::Collider* c;
        if (i % 2 == 0) {
            o.transform().localRotation = engine::Quaternion::Euler(0, rng.Next(0, 90), 0);
            auto& b = o.AddComponent<engine::BoxCollider>();
            b.size = {rng.Next(0.5f, 3), 1, rng.Next(0.5f, 3)};
            c = &b;
        } else {
            auto& s = o.AddComponent<engine::SphereCollider>();
            s.radius = rng.Next(0.3f, 1.5f);
            c = &s;
        }
        c->isTrigger = i % 10 == 0;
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
            objects[i]->transform().localPosition += Vector3{0.05f, 0, 0.05f};
        ++frame;
        physics.Step();
    }
    state.counters["pairs"] = static_cast<double>(physics.pairCount());
}
BENCHMARK(BM_PhysicsStep)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

}  // namespace
