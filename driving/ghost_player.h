#pragma once
// The free-roam tracker on "GhostPlayer": it follows the player car, pays long jumps, counts
// the distance and the play clocks, offers the reward cars, respawns a fallen car and switches
// the open world's props off while a challenge runs.
#include <string>

#include "driving/car_additions.h"
#include "driving/world_layout.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "shell/driving_hooks.h"

namespace brontavel {

class FadeOff;

// Raises its flag while its trigger overlaps anything; any exit clears it.
class DetectCollision : public engine::Component {
  public:
    bool collisionB = false;
    void Start() override {}
    void OnTriggerEnter(engine::Collider&) override { collisionB = true; }
    void OnTriggerExit(engine::Collider&) override { collisionB = false; }
};

class GhostPlayer : public engine::Component, public DistanceSaver {
  public:
    engine::Ref<engine::GameObject> Player;
    engine::Ref<GameCarController> playerScript;
    engine::Ref<engine::GameObject> TrafficManager, CarHolder;
    engine::Ref<FadeOff> fade;
    float timer = 0;
    bool startTimer = false;
    engine::Vector3 moveTo{};
    float x = 0, z = 0;
    bool xChange = false, zChange = false;
    engine::Vector3 pointA{-1069, 5, -230}, pointB{-819, 5, -362}, pointC{-667, 5, -532},
        pointD{-1236, 5, -572};
    float distancia = 0;
    int locationSpawn = 0;
    engine::Ref<engine::GameObject> PanelJumps;
    float timerInAir = 0;
    float rewardAir = 0;
    bool oneTimeAir = false;
    int rewardAirInt = 0;
    engine::Ref<engine::Text> timeInAirText, rewardInAirText;
    bool startCloseAir = false;
    float timerCloseAir = 0;
    int coins = 0, totalCoins = 0;
    engine::Ref<DetectCollision> collisionScript;
    int RaceInt = 0, RadarInt = 0, ParkourInt = 0;
    engine::Ref<engine::GameObject> Radares, PuntosPruebas, ZoneIndicator, UIIndicator;
    bool oneTimeCheck = false;
    float distance = 0;  // km
    float timerDistance = 0;
    float DistanceFirebase = 0;
    float timerPlaying = 0;
    float timeToComment = 180;
    float timerPlayingLimit = 480;
    bool timerCommentOn = false;
    engine::Ref<engine::GameObject> AllAudioSources;
    float timerONSound = 0.1f;
    float tiempoJugando = 0;
    int multiplica = 1, multiplicaM = 1;
    engine::Ref<engine::GameObject> PanelRecompensaMoto;
    engine::Ref<engine::Button> DesbloquearMoto;
    engine::Ref<engine::Image> ImgMoto;
    engine::Ref<engine::Text> TextoDesbloqueado;
    float multiplicador = 0.621371f;
    std::string typeUnit = "MI";
    int intUnits = 0;
    float objetivo1 = 15, objetivo2 = 30;
    int objetivo1win = 0, objetivo2win = 0;
    int motoDesbloqueada = 0;
    std::string moto1, moto2, moto3;  // the reward cars' pictures
    float TimerReward = 0;
    engine::Ref<engine::SceneRestart> controller;
    bool Jugando = false;
    bool EnseñarBool = false;

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // Stores the distance and the play clocks.
    void SaveDistance() override;
    // Prepares reward car `offer` (1 HotRod, 2 Cayenne, 3 Wrangler) and shows it, or keeps it for
    // EnseñarPanel while a challenge runs.
    void RecompensaMoto(int offer);
    // Traffic, speed cameras, markers and the world's zone indicator back on.
    void activeCityProps();
    // Shows an offer kept during a challenge; the challenge is over.
    void EnseñarPanel();
    // The reward panel's button: unlocks and selects the offered car and restarts the scene.
    void DesbloquearMotoButton();
    void destroyPlayer();

  private:
    // Update's steps.
    void FindLookUps();
    void SwitchOffForChallenge();
    // Runs a pending respawn; true while it still waits (no flight is timed then).
    bool WaitForRespawn(GameCarController& car, engine::GameObject& carObject, float dt);
    void TimeFlight(const GameCarController& car, float dt);
    void CloseJumpPanel(float dt);
    void SampleDistance(const GameCarController& car, float dt);
    void SwitchSoundOn(float dt);
    void CountPlayTime(float dt);
    void FadeRewardPanel(float dt);
    void PayJump();
    void BoxRespawn(const world::Rect& box, float height);
};

}  // namespace brontavel
