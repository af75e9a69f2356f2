#pragma once
// The driving scene's set-up at creation: the car spawner, the challenge spawner, the HUD set-up
// on "THE MANAGER" and the full-screen fade on "FadeOff".
#include <span>
#include <string_view>

#include "driving/ghost_player.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "shell/driving_hooks.h"

namespace brontavel {

class CreateRaces;

// Creates the car of "CarSelected" as "Player(Clone)", then switches the challenge spawner on.
class CreateCars : public engine::Component {
  public:
    int CarSelected = 0;
    // One template per roster car, named as the car definitions' template fields; a field left
    // empty (no template built for that car) creates nothing.
    const engine::Template *GT86 = nullptr, *Skyline = nullptr, *M3 = nullptr,
                           *Challenger = nullptr, *Mustang = nullptr, *Camaro = nullptr,
                           *M4 = nullptr, *Corvette = nullptr, *GTR = nullptr, *R8 = nullptr,
                           *P911 = nullptr, *F458 = nullptr, *Aventador = nullptr,
                           *Bugatti = nullptr, *Regera = nullptr, *STO = nullptr,
                           *CanAm = nullptr, *HotRod = nullptr, *Cayenne = nullptr,
                           *Wrangler = nullptr;
    engine::Ref<CreateRaces> racesScript;
    // Where the car is created.
    engine::Vector3 spawnPosition{};
    engine::Quaternion spawnRotation{};

    struct Field {
        std::string_view name;
        const engine::Template* CreateCars::*member;
    };
    // The template fields in declaration order.
    static std::span<const Field> Fields();
    // The field of a roster index (by the car definitions), or null outside 0..19.
    const engine::Template* const* FieldFor(int rosterIndex) const;
    const engine::Template** FieldNamed(std::string_view name);

    void Awake() override;
};

// Creates the challenge the selectors name once it is switched on; holds the way out of the
// driving scene.
class CreateRaces : public engine::Component {
  public:
    engine::Ref<GhostPlayer> distanceS;
    int RaceInt = 0, RadarInt = 0, ParkourInt = 0;
    const engine::Template *Race1 = nullptr, *Race2 = nullptr, *Race3 = nullptr,
                           *Race4 = nullptr, *Race5 = nullptr, *Race6 = nullptr;
    const engine::Template *RadarChallenge1 = nullptr, *RadarChallenge2 = nullptr,
                           *RadarChallenge3 = nullptr, *RadarChallenge4 = nullptr,
                           *RadarChallenge5 = nullptr;
    const engine::Template *Parkour1 = nullptr, *Parkour2 = nullptr, *Parkour3 = nullptr;

    struct Field {
        std::string_view name;
        const engine::Template* CreateRaces::*member;
    };
    static std::span<const Field> Fields();
    const engine::Template** FieldNamed(std::string_view name);

    // The creation step runs the first time the car spawner switches the component on.
    void OnEnable() override;
    // Stores the tracker's clocks, then replaces the open scenes with build scene numScene.
    void LoadScene(int numScene);

  private:
    bool created_ = false;
};

// HUD set-up on "THE MANAGER": free drive or challenge pause entries, the course HUD hidden in
// free drive, the settings panel hidden shortly after the start, the minimap's return after a
// challenge, and the ad-break panel and its text.
class DisableUI : public engine::Component, public AdBreakHud {
  public:
    engine::Ref<engine::GameObject> FinalPos1, FinalPosUltimo, Collectx2, Collect, Restart,
        WrongWay, LastLap, InfoCarreraObj, PanelFinish;
    engine::Ref<engine::Text> TextCountdown;
    engine::Ref<engine::GameObject> FondoInicial, MoneyCount, ButtonNextPrueba, PanelSuperior,
        TextCheckpoints, SoundCountdown, BrujulasMisiones, MarcasMisiones, MisionSuperedaText,
        BienHecho, PanelX2, TextObjetivoPursuit, PanelPursuit, ButtonRetryCheckpoint, PanelRadar;
    int RaceInt = 0, ParkourInt = 0, RadarInt = 0;
    engine::Ref<engine::GameObject> NormalPause, RacePause, PanelPause, MapCanvas;
    float timerActivar = 0;
    float timerInitial = 0.1f;
    engine::Ref<engine::GameObject> PanelSettings;
    engine::Ref<engine::CanvasGroup> DistanceReward;
    engine::Ref<engine::GameObject> PanelPausapublicitaria;
    engine::Ref<engine::Text> TimerPausaPublicitaria;

    // The HUD objects looked up by name in free drive, in the order they are hidden, with
    // "BrujulasMisiones" and "MarcasMisiones" (looked up, never changed) last.
    static std::span<const std::string_view> CourseHudNames();

    void Awake() override;
    void Start() override;
    void Update() override;
    // Back to free roam after a challenge: pause entries, distance display and the minimap,
    // which fades out and in again 2 s later.
    void leaveChallenge();

    engine::GameObject* adBreakPanel() const override { return PanelPausapublicitaria.get(); }
    engine::Text* adBreakText() const override { return TimerPausaPublicitaria.get(); }

  private:
    bool challenge() const { return RaceInt != 0 || ParkourInt != 0 || RadarInt != 0; }
};

// The full-screen fade on "FadeOff": covers the screen for 3 s, uncovers it by 3.5 s, and
// takes the touch buttons and the minimap button away meanwhile.
class FadeOff : public engine::Component {
  public:
    int startFade = 0;
    float timer = 0;
    bool oneTime = false;
    float timer2 = 0;
    bool startTimer2 = false;
    engine::Ref<engine::Button> ButtonMinimap;
    engine::Ref<engine::GameObject> PanelButtons;

    void FadeON() { startFade = 1; }
    void Start() override;
    void Update() override;
};

}  // namespace brontavel
