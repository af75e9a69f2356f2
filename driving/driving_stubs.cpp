#include "driving/driving_stubs.h"

#include "engine/animator.h"
#include "engine/scene_util.h"

namespace brontavel {

void DisableUI::Awake() {
    auto& store = rt().store();
    RaceInt = store.GetInt("RaceInt");
    ParkourInt = store.GetInt("ParkourInt");
    RadarInt = store.GetInt("RadarInt");
}

void DisableUI::Start() {
    engine::Show(PanelPause, false);
    const bool challenge = RaceInt != 0 || ParkourInt != 0 || RadarInt != 0;
    engine::Show(RacePause, challenge);
    engine::Show(NormalPause, !challenge);
}

void DisableUI::Update() {
    if (timerInitial < 0.1f) return;
    timerInitial += rt().time().deltaTime;
    if (timerInitial <= 1.0f) return;
    if (auto* panel = PanelSettings.get()) {
        if (auto* anim = panel->GetComponentInChildren<engine::Animator>(true))
            anim->SetEnabled(true);
        panel->SetActive(false);
    }
    timerInitial = 0;
}

void GhostPlayer::Start() {
    auto& store = rt().store();
    distance = store.GetFloat("distance");
    tiempoJugando = store.GetFloat("tiempoJugando");
    timerPlaying = store.GetFloat("timerPlaying");
    timerCommentOn = timerPlaying < 480.0f;
}

void GhostPlayer::SaveDistance() {
    auto& store = rt().store();
    store.SetFloat("distance", distance);
    store.SetFloat("tiempoJugando", tiempoJugando);
    if (timerCommentOn) store.SetFloat("timerPlaying", timerPlaying);
}

void GhostPlayer::OnApplicationPause(bool paused) {
    if (paused) SaveDistance();
}

void GhostPlayer::OnApplicationQuit() {
    SaveDistance();
}

void CreateRaces::LoadScene(int numScene) {
    if (auto* ghost = distanceS.get()) ghost->SaveDistance();
    rt().LoadScene(numScene, engine::LoadMode::Single);
}

}  // namespace brontavel
