#pragma once
// Two open-world rewards: the distance milestones on the HUD, and the speed cameras along the
// roads, each keeping its best tier under its own object name.
#include <string>

#include "driving/car_additions.h"
#include "engine/animator.h"
#include "engine/runtime.h"
#include "engine/ui.h"

namespace brontavel {

class GhostPlayer;

// Milestone n at 25n km (in the display unit, rounded) pays 500n coins.
class DistanceReward : public engine::Component {
  public:
    engine::Ref<GhostPlayer> playerInfo;
    int intUnits = 0;
    int reward = 0;
    int rewardRecienObtenida = 0;
    float multiplicador = 0.621371f;
    std::string typeUnit = "MI";
    float distance = 0;
    float TimerUpdate = 0;
    float objetivo = 0;
    float objetivoYaSuperado = 0;
    int distanciasSuperadas = 0;
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::Text> TextDistance, TextDistancesuperada, RewardText;
    int coins = 0;

    void Start() override;
    void Update() override;

  private:
    void ShowDistance();
    void PassMilestone();
};

// A speed camera: passing it at or above its first tier pays by the speed and raises the tier
// stored under the camera object's name.
class Radar : public engine::Component {
  public:
    engine::Ref<engine::GameObject> Canvas;  // the sign
    engine::Ref<GameCarController> playerScript;
    float speedObjetivoMain = 0;
    float speedObjetivo1 = 0;  // the base speed in km/h until Start makes it tier 1
    float speedObjetivo2 = 0, speedObjetivo3 = 0;
    engine::Ref<engine::GameObject> PanelRadar, PanelRadar2;
    engine::Ref<engine::Text> textObjetivo;
    std::string typeSpeed;
    engine::Ref<engine::Text> TextSpeed, TextReward;
    bool startTimer = false;
    float timer = 0;
    float timerMove = 0;
    int reward = 0;
    float rewardFloat = 0;
    int coins = 0;
    std::string radar;
    engine::Ref<engine::Image> RadarStar1, RadarStar2, RadarStar3;
    engine::Ref<engine::Image> Star1, Star2, Star3;
    std::string starEmpty, star;
    int totalRadar = 0;
    std::string completed;
    int intUnits = 0;
    float multiplicator = 0.621371f;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

  private:
    void ShowStars(int tier, bool panel);
    float factor_ = 1;
    engine::Ref<engine::GameObject> mainCamera_;
};

}  // namespace brontavel
