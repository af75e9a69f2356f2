/*
 * Trigger and collision callbacks drive the first two groups of scripts here: switches that show
 * objects or enable a collider around the player, and props that count down to their removal once
 * hit. The third group writes texture offsets and tiling into a renderer's property block through
 * Apply. Switches react to the tag "PlayerColl", props to "Player", so the two tags are not
 * interchangeable.
 */
#include "driving/world_scripts.h"

#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/scene_util.h"

namespace brontavel {

namespace {

bool PlayerTrigger(const engine::Collider& other) {
    return other.tag() == "PlayerColl";
}

void SetCollider(const engine::Ref<engine::Collider>& c, bool on) {
    if (engine::Collider* col = c.get()) col->SetEnabled(on);
}

engine::MaterialPropertyBlock::Vector4 Vec(float x, float y) {
    return {x, y, 0, 0};
}

}  // namespace

// ---- world switches

void OptimizationCity::OnTriggerStay(engine::Collider& other) {
    // Repeated on every stay callback, so a Zona hidden by other code comes back while the player
    // is still inside. OptimizationZone, by contrast, shows its objects only on entry.
    if (PlayerTrigger(other)) engine::Show(Zona, true);
}

void OptimizationCity::OnTriggerExit(engine::Collider& other) {
    if (PlayerTrigger(other)) engine::Show(Zona, false);
}

void OptimizationView::OnTriggerStay(engine::Collider& other) {
    if (PlayerTrigger(other)) engine::Show(Zona, true);
}

void OptimizationView::OnTriggerExit(engine::Collider& other) {
    if (PlayerTrigger(other)) engine::Show(Zona, false);
}

void OptimizationWaterFall::OnTriggerStay(engine::Collider& other) {
    if (PlayerTrigger(other)) SetCollider(Water, true);
}

void OptimizationWaterFall::OnTriggerExit(engine::Collider& other) {
    if (PlayerTrigger(other)) SetCollider(Water, false);
}

void OptimizationZone::OnTriggerEnter(engine::Collider& other) {
    if (!PlayerTrigger(other)) return;
    engine::Show(ObjetosVivos, true);
    engine::Show(Decoration, true);
}

void OptimizationZone::OnTriggerExit(engine::Collider& other) {
    if (!PlayerTrigger(other)) return;
    engine::Show(ObjetosVivos, false);
    engine::Show(Decoration, false);
}

// ---- breakable props

void WipeOutObj::OnCollisionEnter(const engine::Collision& c) {
    if (c.gameObject) TakeHit(*c.gameObject);
}

void WipeOutObj::TakeHit(const engine::GameObject& by) {
    // StartTimer doubles as the latch: later hits neither restart the countdown nor call Hit
    // again.
    if (StartTimer == 1 || by.tag() != "Player") return;
    StartTimer = 1;
    Hit();
}

void StandingProp::OnTriggerEnter(engine::Collider& other) {
    // Only the car's solid colliders count; its trigger colliders would otherwise knock the prop
    // before contact.
    if (other.tag() != "Player" || other.isTrigger()) return;
    engine::RigidBody* car = other.attachedRigidbody();
    auto* self = GetComponent<engine::Collider>();
    // A rigid body on the prop means it is already loose, so a second car collider entering does
    // not launch it again.
    if (!car || !self || GetComponent<engine::RigidBody>()) return;
    // Knocked away ahead of the car, a little up; the car pays for the prop's momentum.
    const engine::Vector3 v = car->velocity();
    // Speed share of a head-on elastic hit on a resting prop. With a car of 900, a prop of 100 and
    // v of 10, share is 1.8: the prop leaves at 18 plus 3 upward, and the impulse of -1800 slows
    // the car to 8.
    const float share = 2 * car->mass / (car->mass + mass);
    const engine::Vector3 knocked = v * share + engine::Vector3{0, 0.3f * v.Magnitude(), 0};
    // Made solid so that the loose prop collides with the world instead of passing through it.
    self->SetTrigger(false);
    auto& body = gameObject().AddComponent<engine::RigidBody>();
    body.mass = mass;
    body.SetVelocity(knocked);
    car->AddForce(v * (-share * mass), engine::ForceMode::Impulse);
    // The hit arrived as a trigger entry, not a collision, so the countdown has to be started by
    // hand.
    if (auto* wipe = GetComponent<WipeOutObj>()) wipe->TakeHit(other.gameObject());
}

void WipeOutObj::Update() {
    if (StartTimer != 1) return;
    // Sums frame times, so the prop's remaining life follows game time rather than a frame count.
    Tiempo += rt().time().deltaTime;
    if (Tiempo >= kLifeAfterHit) rt().Destroy(&gameObject());
}

void WipeOutObjNoMove::Start() {
    rb = GetComponent<engine::RigidBody>();
    if (engine::RigidBody* body = rb.get()) body->Sleep();
}

void WipeOutStreetLight::Hit() {
    if (engine::GameObject* lens = LensProjector.get()) rt().Destroy(lens);
}

// ---- surface variation

void CurbColor::Apply() {
    block_ = {};
    renderer_ = GetComponent<engine::MeshRenderer>();
    engine::MeshRenderer* r = renderer_.get();
    if (!r) return;
    // Starts from the slot's current values, so properties set elsewhere survive the write back;
    // the same materialIndex must be used for both calls.
    r->GetPropertyBlock(block_, materialIndex);
    switch (curbColor) {
        case Color::Gray:
            // Gray picks among offsets 0.2 apart, a draw of 2 giving 0.4, so calling Apply again
            // can change a gray curb's look. Yellow and red have fixed offsets.
            block_.SetVector(kUvOffsetProperty,
                             Vec(0.2f * static_cast<float>(rt().Get<engine::Random>().Range(0, 3)), 0));
            break;
        case Color::Yellow:
            block_.SetVector(kUvOffsetProperty, Vec(0.6f, 0));
            break;
        case Color::Red:
            block_.SetVector(kUvOffsetProperty, Vec(0.8f, 0));
            break;
    }
    r->SetPropertyBlock(block_, materialIndex);
}

void SidewalkUV::Apply() {
    block_ = {};
    renderer_ = GetComponent<engine::MeshRenderer>();
    engine::MeshRenderer* r = renderer_.get();
    if (!r) return;
    r->GetPropertyBlock(block_, materialIndex);
    auto& random = rt().Get<engine::Random>();
    const int i = random.Range(0, 15);
    const int j = random.Range(0, 15);
    // With the default step of 1/15, draws of 3 and 6 give an offset of (0.2, 0.4).
    block_.SetVector(kUvOffsetProperty, Vec(stepSize.x * static_cast<float>(i),
                                            stepSize.y * static_cast<float>(j)));
    if (includeScale) {
        const engine::Vector3 s = transform().lossyScale();
        // Uses x and z because the tile lies flat: a world scale of 4 by 2 on the ground repeats
        // the texture 4 by 2 times.
        block_.SetVector(kUvTilingProperty, Vec(s.x, s.z));
    }
    r->SetPropertyBlock(block_, materialIndex);
}

void InstancedUVOffset::Apply() {
    block_ = {};
    renderer_ = GetComponent<engine::MeshRenderer>();
    engine::MeshRenderer* r = renderer_.get();
    if (!r) return;
    // No material index here, unlike the two scripts above, so the values apply to the renderer as
    // a whole.
    r->GetPropertyBlock(block_);
    block_.SetVector(kUvTilingProperty, Vec(tiling.x, tiling.y));
    block_.SetVector(kUvOffsetProperty, Vec(offset.x, offset.y));
    r->SetPropertyBlock(block_);
}

}  // namespace brontavel
