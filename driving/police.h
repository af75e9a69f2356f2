#pragma once
// The police escape: the city switches into police mode, the player car and two police cars
// get a rolling start during the countdown, and the player has to stay 60 m away from both
// for 60 s in all while the car's health lasts. Also the police cars' stabiliser and two
// components a scene may carry that do nothing.
#include "driving/car_additions.h"
#include "driving/mission_run.h"
#include "engine/audio.h"

namespace brontavel {

class CarDamage;

// On "THE MANAGER": the objects police mode switches.
class ModoPolicia : public engine::Component {
  public:
    static constexpr int kBuildings = 17, kDecorations = 16;
    engine::Ref<engine::GameObject> DispositivoPolicial, ObtimizeZone;
    engine::Ref<engine::GameObject> Building1, Building2, Building3, Building4, Building5,
        Building6, Building7, Building8, Building9, Building10, Building11, Building12,
        Building13, Building14, Building15, Building16, Building17;
    engine::Ref<engine::GameObject> Decoration1, Decoration2, Decoration3, Decoration4,
        Decoration5, Decoration6, Decoration7, Decoration8, Decoration9, Decoration10,
        Decoration11, Decoration12, Decoration13, Decoration14, Decoration15, Decoration16;

    engine::Ref<engine::GameObject>& BuildingAt(int i);    // 1..17
    engine::Ref<engine::GameObject>& DecorationAt(int i);  // 1..16

    // The optimisation zone off, then the deployment, the buildings and the decorations on.
    void PoliceMode();
};

class Pursuit1 : public MissionRun {
  public:
    static constexpr float kEscapeTime = 60;   // s
    static constexpr float kSafeDistance = 60; // m from both police cars
    static constexpr float kRollingKmh = 110;
    static constexpr float kPushPlayer = 50000, kPushPolice = 52000;  // N along world x
    static inline const engine::Vector3 kStart{-1285, 0.5f, -392};
    static inline const engine::Vector3 kPolice1Start{-1295, 0.5f, -388};
    static inline const engine::Vector3 kPolice2Start{-1295, 0.5f, -396};
    static constexpr float kStartYaw = 90;

    engine::Ref<ModoPolicia> PoliceModeScript;
    engine::Ref<engine::Slider> SliderHuirPolicia;
    engine::Ref<engine::GameObject> PoliciaCerca;
    engine::Ref<engine::AudioSource> SoundSiren;
    engine::Ref<engine::GameObject> MarcasMisiones, BrujulasMisiones;
    engine::Ref<engine::GameObject> PoliceCar1, PoliceCar2;

    engine::Ref<CarDamage> CarDañoScript;
    float DañoFloat = 1;
    float HuirFloat = 0;
    float TiempoParaHuir = kEscapeTime;
    int Race3Completed = 0;
    float distancia1 = 0, distancia2 = 0;

    const char* completedKey() const override { return "Race3Completed"; }
    int& completedCopy() override { return Race3Completed; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void TimerOn();

    GameAiCarController* Driver(int i) const;  // police car 1 or 2
    GameCarController* Controller(int i) const;

  private:
    void PoliceDistance(float dt);
    void RollingStart();
    void StopPolice();
};

// The police cars' driver: the AI driver, slowing in time for the corners of its route.
class PoliceDriver : public GameAiCarController {
  public:
    float topSpeed = 170;     // km/h on the straights
    float cornerSpeed = 45;   // km/h through a corner
    float braking = 6;        // m/s^2 it allows itself before a corner

  protected:
    void AfterNavigation(float distanceToCurrent) override;
};

// On each police car: eases its pitch towards -5 degrees and its roll towards 0 every physics
// step, and pushes it down while it is above height 3.
class BetterPolice : public engine::Component {
  public:
    static constexpr float kHeight = 3;
    static constexpr float kPushDown = 99999;  // N
    void FixedUpdate() override;
};

// A police car's light bar; nothing to do each frame.
class PoliceLightBetter : public engine::Component {};

// Declared for the scene; nothing reads its fields.
class CarAISpawn : public engine::Component {
  public:
    bool oneTime = false;
    float Timer = 0;
};

}  // namespace brontavel
