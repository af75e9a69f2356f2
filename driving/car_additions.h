#pragma once
// The game's operations on the car physics controller: the named wheels and the airborne
// flag, airborne handling, the restart of a car with its lock, the handbrake call, the car
// camera's rear view and field of view, the AI's look-ahead waypoint with its step back, and
// the restart of the driving scene with its zone.
#include "engine/ai_car.h"
#include "engine/car.h"
#include "engine/car_camera.h"
#include "engine/rigid_body.h"
#include "engine/scene_restart.h"
#include "engine/vehicle.h"

namespace brontavel {

class AdmobManagerInterstitial;
class NOSFIxed;

// A wheel with the game's airborne flag.
class GameWheel : public engine::WheelCollider {
  public:
    int volando = 0;  // 1 while the wheel has no ground contact
};

class GameCarController : public engine::CarController {
  public:
    GameWheel* wheelScriptS = nullptr;
    GameWheel* wheelScriptE = nullptr;
    GameWheel* wheelScriptX = nullptr;
    GameWheel* wheelScriptY = nullptr;
    int flying = 0;
    float speedGravity = 0;
    float limitReset = 0;

    void RestartVehicle();
    void FrenoDeMano();

    void Awake() override;
    void LateUpdate() override;

  protected:
    void PrePhysicsStep() override;
};

class GameCarCamera : public engine::CarCamera {
  public:
    engine::Ref<engine::TouchButton> rearViewB;
    bool firts = false;
    engine::Ref<engine::TouchButton> NosButton;
    engine::Ref<NOSFIxed> CodigoNos;  // the nitro button's held flag and nitro level

    void Awake() override;
    void FinalView() { cameraMode = 2; }
    void NormalView() { cameraMode = 0; }

  protected:
    void BeforeCameraUpdate() override;
    float ChaseFieldOfView(float speed) const override;
};

class GameAiCarController : public engine::AiCarController {
  public:
    engine::Ref<engine::RigidBody> rb;
    int TheWaypointAI = 0;
    int backWaypointPassRadius = 40;

    void Start() override;
    void ResetCars();

  protected:
    void AfterNavigation(float distanceToCurrent) override;
};

class GameSceneRestart : public engine::SceneRestart {
  public:
    float timer = 0;
    engine::Ref<engine::GameObject> Fade;
    int zoneMap = 0;
    engine::Ref<AdmobManagerInterstitial> interstitial;

    void RestartScene() override;
    void Update() override;
};

}  // namespace brontavel
