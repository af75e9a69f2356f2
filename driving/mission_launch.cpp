/*
 * Carries a press on a mission marker's panel through to a scene reload. The mission is written
 * into the shared MissionRequest first, then the driving scene is loaded and the city added to it.
 */
#include "driving/mission_launch.h"

#include "driving/bootstrap.h"
#include "engine/physics.h"
#include "engine/scene_util.h"
#include "shell/scene_ids.h"

namespace brontavel {

void LoadMissionScene(engine::Runtime& rt, Mission m) {
    MissionRequest& request = rt.Get<MissionRequest>();
    request.next = m;
    if (request.loading) return;
    request.loading = true;
    if (auto* races = rt.FindObjectOfType<CreateRaces>())
        races->LoadScene(kSceneDriving);
    else
        rt.LoadScene(kSceneDriving, engine::LoadMode::Single);
    // Comes after the driving scene, as an additive scene is laid over what the earlier load
    // brings.
    rt.LoadScene(kSceneCity, engine::LoadMode::Additive);
}

void MisionMarker::Start() {
    engine::Show(PanelMision, false);
}

void MisionMarker::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().CompareTag("PlayerColl")) engine::Show(PanelMision, true);
}

void MisionMarker::OnTriggerExit(engine::Collider& other) {
    if (other.gameObject().CompareTag("PlayerColl")) engine::Show(PanelMision, false);
}

void MisionMarker::StartMision() {
    LoadMissionScene(rt(), mission);
}

}  // namespace brontavel
