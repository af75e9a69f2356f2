#pragma once
// Driving-scene objects that the shell looks up: the HUD set-up, the free-roam tracker's clocks
// and the way back to the garage.
#include "engine/runtime.h"
#include "engine/ui.h"
#include "shell/driving_hooks.h"

namespace brontavel {

// HUD set-up on "THE MANAGER": the pause entries for free drive or a challenge, the settings
// panel hidden shortly after the start, and the ad-break panel and its text.
class DisableUI : public engine::Component, public AdBreakHud {
  public:
    int RaceInt = 0, ParkourInt = 0, RadarInt = 0;
    engine::Ref<engine::GameObject> NormalPause, RacePause, PanelPause, PanelSettings;
    float timerInitial = 0.1f;
    engine::Ref<engine::GameObject> PanelPausapublicitaria;
    engine::Ref<engine::Text> TimerPausaPublicitaria;

    void Awake() override;
    void Start() override;
    void Update() override;

    engine::GameObject* adBreakPanel() const override { return PanelPausapublicitaria.get(); }
    engine::Text* adBreakText() const override { return TimerPausaPublicitaria.get(); }
};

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

// The driving scene's scene changes; the way back to the garage binds LoadScene(0).
class CreateRaces : public engine::Component {
  public:
    engine::Ref<GhostPlayer> distanceS;
    // Stores the tracker's clocks, then replaces the open scenes with build scene numScene.
    void LoadScene(int numScene);
};

}  // namespace brontavel
