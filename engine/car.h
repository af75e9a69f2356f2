#pragma once
// The car physics controller: a Bullet raycast vehicle under the car's rigid body, with an
// engine and torque curve, an automatic gearbox, brakes and handbrake, steering that narrows
// with speed, nitro, and inputs from the touch buttons, the tilt or the on-screen wheel (or
// from a driver script when externally controlled).
//
// Each fixed step (FixedUpdate, before the Bullet step) the controller reads its speed, works
// out the gear and engine speed, and hands drive force, brakes and steering to the vehicle.
// Inputs of the player's car are read at the end of each frame (LateUpdate) from the touch
// buttons "Gas", "Brake", "Left", "Right", "Handbrake" and "NOS" and used by the fixed steps
// of the next frame. Wheel models are aligned every frame.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/color.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/vehicle.h"

class btRaycastVehicle;

namespace engine {

class RigidBody;
class CarController;

enum class DriveWheels { Front, Rear, All };

// A car's handling: plain numbers.
struct CarTuning {
    float mass = 1400;  // kg
    // Engine torque: the peak (N m) and the curve, engine rpm -> share of the peak.
    float maxTorque = 400;
    std::vector<std::pair<float, float>> torqueCurve{
        {1000, 0.65f}, {2500, 0.85f}, {4000, 1.0f}, {5500, 1.0f}, {7000, 0.85f}};
    float idleRpm = 900;
    float maxRpm = 7000;
    std::vector<float> gears{3.6f, 2.3f, 1.65f, 1.27f, 1.0f, 0.82f};
    float reverseGear = 3.3f;
    float finalDrive = 3.5f;
    float drivetrainEfficiency = 0.9f;
    float shiftTime = 0.15f;      // s without drive while changing gear
    float shiftUpShare = 0.94f;   // of maxRpm
    float shiftDownShare = 0.5f;  // of maxRpm
    DriveWheels drive = DriveWheels::Rear;
    float grip = 1.8f;           // tyre friction (Bullet's friction slip)
    float rearGripShare = 1.0f;  // the rear tyres' friction as a share of grip; above 1 the
                                 // front lets go first at the limit (understeer)
    float handbrakeGrip = 0.3f;  // share of the rear grip left with the handbrake on
    float dragCoefficient = 0.42f;   // aerodynamic drag, N per (m/s)^2
    float rollingResistance = 0.015f;  // share of the weight
    float downforce = 0.0f;            // N per (m/s)^2
    float brakeTorque = 2500;          // N m per wheel
    float handbrakeTorque = 4000;      // N m per rear wheel
    float maxReverseKmh = 35;
    // Steering: the wheels' angle at standstill, narrowing to the high-speed angle.
    float steerAngle = 35;  // degrees
    float highSpeedSteerAngle = 7;
    float highSpeedSteerKmh = 180;
    float steerRate = 120;  // degrees per second
    // Wheels and suspension.
    float wheelRadius = 0.34f;
    float suspensionRest = 0.3f;     // m
    float suspensionStiffness = 35;  // per unit of mass
    float dampingCompression = 3.0f;
    float dampingRelaxation = 4.0f;
    float rollInfluence = 0.1f;
    Vector3 centerOfMass{0, -0.35f, 0};
    // Nitro.
    float nitroForce = 5000;          // N, forward, while boosting
    float nitroDrainPerSecond = 20;   // level units
    float nitroRefillPerSecond = 3;   // level units
};

// One wheel of a car, on the wheel's object (a child of the car). The controller moves the
// object to the wheel's pose every frame.
class WheelCollider : public Component {
  public:
    float radius = 0;  // 0: the car's tuning
    bool isGrounded() const;
    Vector3 contactPoint() const;
    float steerAngle() const;  // degrees
    float rpm() const;
    float motorForce() const { return motorForce_; }
    float brakeForce() const { return brakeForce_; }
    bool steers() const { return steers_; }
    bool driven() const { return driven_; }
    bool rear() const { return rear_; }

  private:
    friend class CarController;
    Ref<CarController> car_;
    int index_ = -1;
    bool steers_ = false, driven_ = false, rear_ = false;
    float motorForce_ = 0, brakeForce_ = 0;
    Vector3 rest_{};  // the wheel's centre at rest, local to the car
};

// An exhaust of the car: shows its boost flame colour while the car boosts.
class CarExhaust : public Component {
  public:
    Color flameColor = Color::White();  // the normal flame
    Color boostColor = Color::White();  // while boosting
    bool boosting = false;
    Color shownColor() const { return boosting ? boostColor : flameColor; }
};

struct CarInput {
    float throttle = 0;   // 0..1
    float brake = 0;      // 0..1
    float steer = 0;      // -1 left .. 1 right
    float handbrake = 0;  // 0..1
    bool boost = false;
};

struct CarNitroState {
    bool enabled = false;
    float level = 100;  // 0..100
    bool boosting = false;
};

class CarController : public Component {
  public:
    // The tuning; engineTorque starts at its peak torque.
    void SetTuning(const CarTuning& t);
    const CarTuning& tuning() const { return tuning_; }

    // Peak engine torque in use (N m): handicaps and speed zones change it.
    float engineTorque = 400;
    // May the car drive at all; while not, it holds its brakes.
    bool canControl = true;
    // Inputs come from a driver script (an AI) writing `input`, not from the buttons.
    bool externallyControlled = false;
    CarInput input;
    CarNitroState nitro;

    // Read-outs, from the last fixed step.
    float speed() const { return speedKmh_; }  // km/h, never negative
    int direction() const { return direction_; }  // 1 forward, -1 backward
    float forwardSpeed() const { return forwardSpeed_; }  // m/s along the car, signed
    float rpm() const { return rpm_; }
    float maxEngineRpm() const { return tuning_.maxRpm; }
    // The deceleration (m/s^2) the brakes alone give at full pedal, and the pedal (0..1) that
    // asks them for `deceleration`: a driver brakes by what it wants, whatever the car.
    float brakingDeceleration() const;
    float BrakeFor(float deceleration) const;
    int gear() const { return gear_; }  // -1 reverse, 0 neutral, 1.. forward
    bool reversing() const { return gear_ < 0; }
    bool neutral() const { return gear_ == 0; }
    bool changingGear() const { return shiftTimer_ > 0; }
    float steerAngle() const { return steerDeg_; }
    int groundedWheels() const;
    const std::vector<WheelCollider*>& wheels() const { return wheels_; }
    RigidBody* body() const { return body_.get(); }

    // The wheels the car drives on, in place of those found below it (before the first step).
    void SetWheels(std::vector<WheelCollider*> wheels);

    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

  protected:
    // Runs in every fixed step before the controller's own work.
    virtual void PrePhysicsStep() {}

  private:
    friend class WheelCollider;
    bool EnsureVehicle();
    void DropVehicle();
    void ReadButtons();
    float TorqueShare(float rpm) const;
    void AlignWheels();
    // FixedUpdate's steps, in its order.
    Vector3 ReadSpeed();  // the speeds and direction; the velocity it moves with
    CarInput TakeInput(bool& held) const;
    void ShiftGears(const CarInput& in, bool held, float& drive, float& brake);
    float EngineForce(float drive);  // the engine speed and gear; the drive force
    void DriveWheels(const CarInput& in, float force, float brake);
    void PushBody(const CarInput& in, Vector3 v, Vector3 fwd);

    CarTuning tuning_;
    Ref<RigidBody> body_;
    std::vector<WheelCollider*> wheels_;
    std::vector<Ref<WheelCollider>> wheelRefs_;
    std::vector<Ref<CarExhaust>> exhausts_;
    bool wheelsGiven_ = false;
    btRaycastVehicle* vehicle_ = nullptr;
    std::uint64_t action_ = 0;
    float speedKmh_ = 0, forwardSpeed_ = 0, rpm_ = 0, steerDeg_ = 0, shiftTimer_ = 0;
    int gear_ = 0, direction_ = 1;
    CarInput applied_;  // the inputs latched for the coming fixed steps
    Ref<TouchButton> gas_, brake_, left_, right_, handbrake_, nos_;
    int lookupWait_ = 0;
};

// The car the player drives: the last player car (not externally controlled) that started.
struct ActivePlayerCar {
    Ref<CarController> car;
};

}  // namespace engine
