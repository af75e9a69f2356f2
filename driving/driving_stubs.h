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

    // A challenge switches the open world's objects off once traffic exists; leaving it
    // switches them on again (traffic, speed cameras, challenge markers, zone indicator).
    int RaceInt = 0, RadarInt = 0, ParkourInt = 0;
    bool oneTimeCheck = false;
    bool Jugando = false;
    engine::Ref<engine::GameObject> PuntosPruebas, Radares, ZoneIndicator;
    void Update() override;
    void activeCityProps();
    // Shows a reward-car offer deferred during a challenge.
    void EnseñarPanel();

  private:
    engine::Ref<engine::GameObject> trafficManager_, trafficHolder_;
};

}  // namespace brontavel
