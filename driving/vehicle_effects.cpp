/*
 * Ties the player car and its camera to the world through trigger, collision and per-frame
 * callbacks. Start looks up the objects a component works on and keeps references, which are
 * tested before use, so a missing object leaves that effect idle. The water callbacks set flags,
 * drag and splashes, and Update combines the flags with speed and ground contact to run the dust.
 * Health is taken off in the collision callbacks and shown on a slider in Update.
 */
#include "driving/vehicle_effects.h"

#include <algorithm>

#include "driving/world_layout.h"
#include "engine/runtime.h"

namespace brontavel {

namespace {

engine::ParticleSystem* ParticlesUnder(engine::GameObject& car, const char* name) {
    engine::Transform* t = car.transform().Find(name);
    return t ? t->gameObject().GetComponent<engine::ParticleSystem>() : nullptr;
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

}  // namespace

// ---- water and sand

void WaterEffect::Start() {
    waterEffect = ParticlesUnder(gameObject(), "Big_Splashes_Particles");
    waterEffect2 = ParticlesUnder(gameObject(), "Big_Splashes_Particles (1)");
    sandEffect = ParticlesUnder(gameObject(), "Car_Dust_Trails_Particles");
    Splash(false);
    rb = GetComponent<engine::RigidBody>();
    coche = GetComponent<GameCarController>();
}

void WaterEffect::Splash(bool on) {
    for (auto* p : {waterEffect.get(), waterEffect2.get()})
        if (p) on ? p->Play() : p->Stop();
}

// lento is worked out here and read by OnTriggerStay, so the splashes go by the speed of the last
// Update. Dust needs sand, ground contact, at least 10 km/h and no water; without a car controller
// grounded is false and the dust stops.
void WaterEffect::Update() {
    GameCarController* car = coche.get();
    lento = car && car->speed() < kSlowKmh ? 1 : 0;
    engine::ParticleSystem* dust = sandEffect.get();
    if (!dust) return;
    const bool grounded = car && car->flying == 0;
    if (sand && grounded && lento == 0 && !agua)
        dust->Play();
    else
        dust->Stop();
}

void WaterEffect::OnTriggerEnter(engine::Collider& other) {
    if (other.tag() == "Water") {
        Splash(true);
        agua = true;
    } else if (other.tag() == "Sand") {
        sand = true;
    }
}

// Sets agua again on every call. That matters where two water volumes adjoin: leaving one clears
// the flag and the drag, and the next call from the other restores the flag, and the drag too
// unless the car is slow. A slow car stops splashing but keeps the drag last set.
void WaterEffect::OnTriggerStay(engine::Collider& other) {
    if (other.tag() == "Water") {
        if (lento == 1) {
            Splash(false);
        } else {
            Splash(true);
            if (engine::RigidBody* body = rb.get()) body->drag = kWaterDrag;
        }
        agua = true;
    } else if (other.tag() == "Sand") {
        sand = true;
    }
}

void WaterEffect::OnTriggerExit(engine::Collider& other) {
    if (other.tag() == "Water") {
        Splash(false);
        if (engine::RigidBody* body = rb.get()) body->drag = kDryDrag;
        agua = false;
    } else if (other.tag() == "Sand") {
        sand = false;
    }
}

// ---- under-water fog

void FogControl::Take() {
    if (!cam) cam = GetComponent<engine::Camera>();
    if (!fog) fog = GetComponent<UnderWaterFog>();
    engine::Camera* c = cam.get();
    UnderWaterFog* f = fog.get();
    // Clears whatever strength the fog was set up with while the camera is at or above the
    // surface, so it starts from zero.
    if (c && f && c->transform().position().y >= f->height) f->fogColor.a = 0;
}

void FogControl::OnEnable() {
    Take();
}

void FogControl::Start() {
    Take();
}

void FogControl::Update() {
    Rate = std::clamp(Rate + rt().time().deltaTime / FadeSpeed, 0.0f, FadeSpeed);
    engine::Camera* c = cam.get();
    UnderWaterFog* f = fog.get();
    if (!c || !f) return;
    if (c->transform().position().y <= f->height) {
        if (!f->enabled()) f->SetEnabled(true);
        f->fogColor.a = Lerp(f->fogColor.a, 1, Rate);
    } else {
        f->fogColor.a = Lerp(f->fogColor.a, 0, 2 * Rate);
        if (f->fogColor.a <= 0.01f) f->SetEnabled(false);
    }
}

// ---- stunt push

void StuntsPhysics::Start() {
    if (engine::GameObject* car = rt().Find("Player(Clone)")) rigid = car->GetComponent<engine::RigidBody>();
}

void StuntsPhysics::OnTriggerStay(engine::Collider& other) {
    if (other.tag() != "Stunts") return;
    if (engine::RigidBody* body = rigid.get()) body->AddForce(engine::Vector3{0, 1, 0} * kPush);
}

// ---- teleport

void Teletransporte::Start() {
    Car = rt().Find("Player(Clone)");
}

void Teletransporte::TeleAStunts() {
    engine::GameObject* car = Car.get();
    const world::Place* at = world::TheLayout().FindPlace("StuntTeleport");
    if (!car || !at) return;
    const engine::Quaternion facing = engine::Quaternion::Euler(0, at->yaw, 0);
    if (auto* body = car->GetComponent<engine::RigidBody>()) {
        body->Teleport(at->position, facing);
    } else {
        car->transform().SetPosition(at->position);
        car->transform().SetRotation(facing);
    }
}

// ---- health

float CarDamage::HitCost(float v) {
    // The steps are tested from the largest down: 0.3 costs 0.2 and 0.12 costs 0.15, while 0.1 or
    // less costs just its own value.
    if (v > 0.5f) return 0.25f;
    if (v > 0.2f) return 0.2f;
    if (v > 0.1f) return 0.15f;
    return v;
}

void CarDamage::Start() {
    if (engine::GameObject* o = rt().Find("SliderDaño")) slider = o->GetComponent<engine::Slider>();
}

void CarDamage::Update() {
    if (engine::Slider* s = slider.get()) s->SetValue(SaludCar);
    if (StartTimer == 1) {
        Timer += rt().time().deltaTime;
        if (Timer > kCooldown) {
            Timer = 0;
            StartTimer = 0;
        }
    }
}

void CarDamage::OnCollisionEnter(const engine::Collision& c) {
    if (StartTimer != 0 || !c.gameObject || c.gameObject->tag() != "PoliceCar") return;
    // Impulse divided by the step's length is the mean force: 60000 N s in a step of 0.02 s is 3e6
    // N, so v is 0.3 and the hit costs 0.2.
    const float v = c.impulse.Magnitude() / rt().time().fixedDeltaTime / kForceUnit;
    SaludCar -= HitCost(v);
    StartTimer = 1;
}

void CarDamage::OnCollisionStay(const engine::Collision& c) {
    if (!c.gameObject || c.gameObject->tag() != "PoliceCar") return;
    // Contact costs 1/25 = 0.04 of health per second, and the cooldown does not hold it back.
    SaludCar -= rt().time().fixedDeltaTime / kContactSeconds;
}

}  // namespace brontavel
