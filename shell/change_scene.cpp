/*
 * Loads build scenes behind a loading screen and resets or sets the stored challenge choices.
 */
#include "shell/change_scene.h"

#include "shell/scene_ids.h"

namespace brontavel {

void ChangeScene::Start() {
    rt().store().SetInt("RaceInt", 0);
}

engine::Routine ChangeScene::LoadRoutine(int sceneIndex) {
    // The load is begun before the screen appears; the routine then only waits, frame by frame,
    // until it is done.
    engine::AsyncOp op = rt().LoadSceneAsync(sceneIndex, engine::LoadMode::Single);
    if (auto* screen = LoadingScreen.get()) screen->SetActive(true);
    while (!op->isDone)
        co_await engine::NextFrame{};
}

void ChangeScene::LevelLoader(int sceneIndex) {
    StartCoroutine(LoadRoutine(sceneIndex));
    // Index 0 loads alone; any other index, when chosen from the menu, also brings in the City
    // scene additively.
    if (sceneIndex == 0) return;
    // The single load has not completed yet, so this is still the calling scene.
    engine::Scene* active = rt().activeScene();
    if (active && active->buildIndex() == kSceneMenu)
        rt().LoadSceneAsync(kSceneCity, engine::LoadMode::Additive);
}

void ChangeScene::noSelectChallenge() {
    auto& store = rt().store();
    store.SetInt("RaceInt", 0);
    store.SetInt("RadarInt", 0);
    store.SetInt("ParkourInt", 0);
}

void ChangeScene::RaceSelector(int IntDelNivel) {
    rt().store().SetInt("RaceInt", IntDelNivel);
}

}  // namespace brontavel
