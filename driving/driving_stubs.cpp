#include "driving/driving_stubs.h"

#include "engine/animator.h"
#include "engine/scene_util.h"

namespace brontavel {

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

}  // namespace brontavel
