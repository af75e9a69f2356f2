#pragma once
// The free-roam tracker's clocks, which the shell stores before a scene change.
#include "engine/runtime.h"
#include "engine/ui.h"
#include "shell/driving_hooks.h"

namespace brontavel {

// Free-roam tracker on "GhostPlayer": its play clocks and their store.
class GhostPlayer : public engine::Component, public DistanceSaver {
  public:
    float distance = 0;       // km
    float tiempoJugando = 0;  // s, all sessions
    float timerPlaying = 0;   // s, counted while timerCommentOn
    bool timerCommentOn = false;

    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    // Stores the clocks before a scene change.
    void SaveDistance() override;
};

}  // namespace brontavel
