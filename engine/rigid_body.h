#pragma once
// A rigid body simulated by Bullet. The solid colliders on its object and below it (down to
// another rigid body) make up its shape; the body moves its object's transform. A collider's
// centre, size or place under the body changed by a script reshapes it at the next step.
//
// - Forces added with AddForce are summed until the next physics step, applied over it and
//   then cleared. Force and Impulse depend on the mass; Acceleration and VelocityChange do not.
// - drag and angularDrag damp the velocities: each step v *= 1 / (1 + drag * dt).
// - A kinematic body follows its transform and pushes dynamic bodies; forces don't move it.
// - A sleeping body stays put until a contact with a moving body (or WakeUp) wakes it.
// - Moving the object's transform from a script moves the body at the next step (as Teleport
//   does, velocities kept). Teleport moves it at once.
#include <cstdint>

#include "engine/math.h"
#include "engine/object.h"

class btRigidBody;

namespace engine {

class Physics;
class RigidBody;
btRigidBody* BulletBody(RigidBody& b);

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class RigidBody : public Component {
  public:
    float mass = 1;           // kg
    float drag = 0;           // linear damping, 1/s
    float angularDrag = 0.05f;
    bool isKinematic = false;
    bool useGravity = true;
    Vector3 centerOfMass{};  // local to the object
    // Bullet's automatic sleep of a body at rest (cars switch it off).
    bool canSleep = true;

    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const;  // radians per second, world axes
    void SetAngularVelocity(Vector3 w);
    // Velocity of the body's material at a world point.
    Vector3 GetPointVelocity(Vector3 worldPoint) const;

    void AddForce(Vector3 f, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 f, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 t, ForceMode mode = ForceMode::Force);
    // What AddForce has summed for the coming step (world force in N, torque in N m).
    Vector3 pendingForce() const { return force_; }

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    // Puts the body, its transform (children follow) and Bullet's motion state at the pose at
    // once; the interpolation state is reset so nothing snaps back. Velocities are kept unless
    // resetVelocity; a kinematic body arrives at rest (the jump hits nothing on its way).
    void Teleport(Vector3 position, Quaternion rotation, bool resetVelocity = false);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class Physics;
    friend btRigidBody* BulletBody(RigidBody& b);
    friend class CarController;
    Physics* physics_ = nullptr;
    std::uint64_t seq_ = 0;
    Vector3 force_{}, torque_{};
    Vector3 impulse_{}, angularImpulse_{};
    // Set while the body has no Bullet body yet (or between steps before it is made).
    Vector3 velocity_{}, angularVelocity_{};
    bool sleepWanted_ = false;
    void* record_ = nullptr;  // its record in the physics world while registered there
};

}  // namespace engine
