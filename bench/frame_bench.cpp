// Frame cost of the game's own scenes, of class-wide lookups and of the frame-rate meter.
#include <benchmark/benchmark.h>

#include "app/runner.h"
#include "engine/device.h"
#include "engine/render_scale.h"
#include "engine/runtime.h"

namespace {

brontavel::RunnerOptions HeadlessOptions() {
    brontavel::RunnerOptions o;
    o.storePath = ":memory:";
    return o;
}

// A menu frame as the player sees it: consent given (else the menu goes straight on to
// driving), launched and settled for ten seconds.
void BM_MenuFrame(benchmark::State& state) {
    brontavel::Runner runner(HeadlessOptions());
    engine::Runtime& rt = runner.runtime();
    rt.store().SetInt("Privacy", 1);
    rt.store().SetInt("firstCoins", 1);
    rt.Launch();
    for (int i = 0; i < 600; ++i)
        rt.Tick(1.0f / 60);
    if (rt.activeScene()->buildIndex() != 0) state.SkipWithError("the menu did not stay open");
    for (auto _ : state)
        rt.Tick(1.0f / 60);
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

// A frame of the driving base scene, ten seconds after it opened.
void BM_DrivingFrame(benchmark::State& state) {
    brontavel::Runner runner(HeadlessOptions());
    engine::Runtime& rt = runner.runtime();
    rt.Launch();
    rt.Tick(1.0f / 60);
    rt.LoadScene(1);
    for (int i = 0; i < 600; ++i)
        rt.Tick(1.0f / 60);
    for (auto _ : state)
        rt.Tick(1.0f / 60);
}
BENCHMARK(BM_DrivingFrame)->Unit(benchmark::kMicrosecond);

// A class-wide value looked up in a run that holds the game's services.
void BM_RuntimeGet(benchmark::State& state) {
    brontavel::Runner runner(HeadlessOptions());
    engine::Runtime& rt = runner.runtime();
    rt.Launch();
    rt.Tick(1.0f / 60);
    for (auto _ : state) {
        benchmark::DoNotOptimize(&rt.Get<engine::Device>());
        benchmark::DoNotOptimize(&rt.Get<engine::FrameRateMeter>());
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_RuntimeGet);

// An empty frame whose only work is the frame-rate meter's sample.
void BM_FrameRateMeterFrame(benchmark::State& state) {
    engine::Runtime rt;
    auto& meter = rt.Get<engine::FrameRateMeter>();
    for (auto _ : state) {
        rt.Tick(1.0f / 60);
        benchmark::DoNotOptimize(meter.measured());
    }
}
BENCHMARK(BM_FrameRateMeterFrame);

}  // namespace
