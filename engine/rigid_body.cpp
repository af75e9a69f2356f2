/*
 * Keeps a body's motion in two places: in Bullet's body while there is one, and in the component's
 * own fields otherwise. Getters ask Bullet first and fall back to the field; the velocity setters
 * write both. Forces go only into the component's sums and do not reach Bullet here. The Physics
 * pointer may be null, so the methods work on a body that is not registered.
 */
#include "engine/rigid_body.h"

#include "engine/bullet_world.h"
#include "engine/runtime.h"

namespace engine {

namespace {

// The Bullet body if one exists now, without making it.
btRigidBody* Existing(const RigidBody& b, Physics* physics) {
    return physics ? physics->world().BodyOf(b) : nullptr;
}

}  // namespace

void RigidBody::OnEnable() {
    rt().Get<Physics>().Register(*this);
}

void RigidBody::OnDisable() {
    if (physics_) physics_->Unregister(*this);
}

void RigidBody::OnDestroy() {
    if (physics_) physics_->Unregister(*this);
}

Vector3 RigidBody::velocity() const {
    if (btRigidBody* b = Existing(*this, physics_)) return FromBt(b->getLinearVelocity());
    return velocity_;
}

void RigidBody::SetVelocity(Vector3 v) {
    // Stored even when a Bullet body exists; the field is what velocity() returns when there is
    // none.
    velocity_ = v;
    if (btRigidBody* b = Existing(*this, physics_)) {
        b->setLinearVelocity(ToBt(v));
        // Bullet doesn't move a sleeping body, so a real velocity has to wake it. Setting zero
        // leaves a sleeping body asleep.
        if (v != Vector3{}) b->activate(true);
    }
}

Vector3 RigidBody::angularVelocity() const {
    if (btRigidBody* b = Existing(*this, physics_)) return FromBt(b->getAngularVelocity());
    return angularVelocity_;
}

void RigidBody::SetAngularVelocity(Vector3 w) {
    angularVelocity_ = w;
    if (btRigidBody* b = Existing(*this, physics_)) {
        b->setAngularVelocity(ToBt(w));
        if (w != Vector3{}) b->activate(true);
    }
}

Vector3 RigidBody::GetPointVelocity(Vector3 p) const {
    if (btRigidBody* b = Existing(*this, physics_))
        return FromBt(b->getVelocityInLocalPoint(ToBt(p) - b->getCenterOfMassPosition()));
    // Without a Bullet body the spin is left out.
    return velocity_;
}

void RigidBody::AddForce(Vector3 f, ForceMode mode) {
    // Four modes end in two sums, one for forces and one for impulses. The mass is taken at the
    // time of the call: an acceleration of 3 on a mass of 2 adds a force of 6, and a later change
    // of mass does not alter it.
    switch (mode) {
        case ForceMode::Force:
            force_ += f;
            break;
        case ForceMode::Acceleration:
            force_ += f * mass;
            break;
        case ForceMode::Impulse:
            impulse_ += f;
            break;
        case ForceMode::VelocityChange:
            impulse_ += f * mass;
            break;
    }
}

void RigidBody::AddForceAtPosition(Vector3 f, Vector3 p, ForceMode mode) {
    Vector3 com = transform().TransformPoint(centerOfMass);
    // The lever arm runs from the centre of mass, so a force through it gives no torque.
    Vector3 t = Vector3::Cross(p - com, f);
    AddForce(f, mode);
    // The torque is scaled by the mass in the same modes in which AddForce scales the force, so
    // both describe one push at that point.
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        torque_ += mode == ForceMode::Force ? t : t * mass;
    else
        angularImpulse_ += mode == ForceMode::Impulse ? t : t * mass;
}

void RigidBody::AddTorque(Vector3 t, ForceMode mode) {
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        torque_ += t;
    else
        angularImpulse_ += t;
}

void RigidBody::Sleep() {
    // IsSleeping answers from this flag while there is no Bullet body.
    sleepWanted_ = true;
    if (btRigidBody* b = Existing(*this, physics_)) {
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->setActivationState(ISLAND_SLEEPING);
    }
}

void RigidBody::WakeUp() {
    sleepWanted_ = false;
    if (btRigidBody* b = Existing(*this, physics_)) b->activate(true);
}

bool RigidBody::IsSleeping() const {
    if (btRigidBody* b = Existing(*this, physics_)) return !b->isActive();
    return sleepWanted_;
}

void RigidBody::Teleport(Vector3 position, Quaternion rotation, bool resetVelocity) {
    Transform& t = transform();
    // The transform goes first, as the Bullet body takes its pose from it below.
    t.SetPosition(position);
    t.SetRotation(rotation);
    if (resetVelocity) {
        velocity_ = angularVelocity_ = {};
        // Pushes summed for the coming step are dropped too, or they would set the body moving
        // again after the reset.
        force_ = torque_ = impulse_ = angularImpulse_ = {};
    }
    if (!physics_) return;
    // Brings the Bullet body to the transform now (a moved transform is taken as a move).
    if (btRigidBody* b = BulletBody(*this)) {
        if (isKinematic) {
            // Already there: Bullet takes no velocity from the jump.
            btTransform pose;
            b->getMotionState()->getWorldTransform(pose);
            b->setWorldTransform(pose);
            // Bullet works out a kinematic body's velocity from the difference between its
            // interpolation pose and its current one. Making them equal keeps the jump from
            // counting as a very fast move that would throw bodies it touches.
            b->setInterpolationWorldTransform(pose);
            b->setLinearVelocity(btVector3(0, 0, 0));
            b->setAngularVelocity(btVector3(0, 0, 0));
        }
        if (resetVelocity) {
            b->setLinearVelocity(btVector3(0, 0, 0));
            b->setAngularVelocity(btVector3(0, 0, 0));
            b->clearForces();
        }
        // A sleeping body would otherwise hang at its new place without falling.
        b->activate(true);
    }
}

}  // namespace engine
