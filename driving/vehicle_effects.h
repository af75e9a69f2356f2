#pragma once
// Effects on the player car and its camera: water splashes and drag, the sand dust trail, the
// under-water fog switch, the push of the stunt volumes, the teleport to the stunt area and the
// car's health against police cars.
#include "driving/car_additions.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/rigid_body.h"
#include "engine/ui.h"

namespace brontavel {

// On the player car.
class WaterEffect : public engine::Component {
  public:
    static constexpr float kSlowKmh = 10;
    static constexpr float kWaterDrag = 0.25f;
    static constexpr float kDryDrag = 0.05f;

    engine::Ref<engine::ParticleSystem> waterEffect, waterEffect2, sandEffect;
    engine::Ref<engine::RigidBody> rb;
    engine::Ref<GameCarController> coche;
    int lento = 0;
    bool agua = false;
    bool sand = false;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

  private:
    void Splash(bool on);
};

// The camera's height fog below the water surface (drawn by a front end). Plain data here.
class UnderWaterFog : public engine::Component {
  public:
    float height = 1;  // world height of the water surface
    engine::Color fogColor = engine::Color::White();  // alpha: the fog's strength
    float heightDensity = 2;
    float startDistance = 0;
};

// On a camera with an UnderWaterFog: the fog is on while the camera is under the surface.
class FogControl : public engine::Component {
  public:
    float FadeSpeed = 10;
    float Rate = 1;
    engine::Ref<engine::Camera> cam;
    engine::Ref<UnderWaterFog> fog;

    void OnEnable() override;
    void Start() override;
    void Update() override;

  private:
    void Take();
};

// On the player car: pushes it up while it is in a volume tagged "Stunts".
class StuntsPhysics : public engine::Component {
  public:
    static constexpr float kPush = 500;  // N, world up
    engine::Ref<engine::RigidBody> rigid;

    void Start() override;
    void OnTriggerStay(engine::Collider& other) override;
};

// On a HUD object: TeleAStunts puts the player car at the stunt area.
class Teletransporte : public engine::Component {
  public:
    engine::Ref<engine::GameObject> Car;

    void Start() override;
    void TeleAStunts();
};

// On the player car: its health against police cars; switched on by the police escape.
class CarDamage : public engine::Component {
  public:
    static constexpr float kCooldown = 1;      // s after a counted hit
    static constexpr float kForceUnit = 1e7f;  // N: a hit's mean force in these units
    static constexpr float kContactSeconds = 25;  // of contact cost 1.0

    float SaludCar = 1.0f;
    int StartTimer = 0;
    float Timer = 0;
    engine::Ref<engine::Slider> slider;

    // What a hit of mean force v (in kForceUnit) costs.
    static float HitCost(float v);

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& c) override;
    void OnCollisionStay(const engine::Collision& c) override;
};

}  // namespace brontavel
