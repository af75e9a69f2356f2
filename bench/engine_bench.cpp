// Frame cost of the engine and start-up of the game's first scene.
#include <benchmark/benchmark.h>

#include "app/runner.h"
#include "engine/runtime.h"
#include "scenes/scenes.h"

namespace {

// Runtimes made here find the game's assets, as the app's do.
[[maybe_unused]] const bool kAssetsFound =
    (engine::Runtime::SetDefaultAssetDir(brontavel::DefaultAssetDir()), true);

// A typical script: a float timer advanced every frame.
class Ticker : public engine::Component {
  public:
    float timer = 0;
    void Update() override { timer += rt().time().deltaTime; }
};

class FixedTicker : public engine::Component {
  public:
    float timer = 0;
    void FixedUpdate() override { timer += rt().time().deltaTime; }
};

// 10,000 active components on 2,500 objects, a quarter of them also stepping physics time.
void BM_EngineFrame10kComponents(benchmark::State& state) {
    engine::Runtime rt;
    for (int i = 0; i < 2500; ++i) {
        auto& o = rt.CreateObject("Obj" + std::to_string(i));
        o.AddComponent<Ticker>();
        o.AddComponent<Ticker>();
        o.AddComponent<Ticker>();
        o.AddComponent<FixedTicker>();
    }
    rt.Tick(1.0f / 60);
    for (auto _ : state)
        rt.Tick(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_EngineFrame10kComponents)->Unit(benchmark::kMicrosecond);

// From a new run to the end of the first frame of scene 0.
void BM_StartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        engine::Runtime rt;
        brontavel::InstallScenes(rt);
        rt.Launch();
        rt.Tick(1.0f / 60);
        benchmark::DoNotOptimize(rt.time().frameCount);
    }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
