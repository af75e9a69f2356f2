/*
 * Drives a car on Bullet's raycast vehicle. In a fixed step, FixedUpdate makes sure the vehicle
 * exists, turns the pedals into gear, drive and brake, and sets forces on the wheels and the body
 * for Bullet's next step. LateUpdate reads the touch controls for later fixed steps and moves the
 * visible wheels to where the suspension holds them. Start has to run first, as it fills body_ and
 * sorts the wheels into front and rear. The physics world owns the vehicle; the controller keeps a
 * plain pointer and an action id, which EnsureVehicle checks before use.
 */
#include "engine/car.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/bullet_world.h"
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include "engine/car_controller.h"
#include "engine/rigid_body.h"
#include "engine/runtime.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
// Multiplying by this turns rpm into rad/s: 6000 rpm is about 628 rad/s.
constexpr float kRadPerRpm = 2 * kPi / 60;
// The chassis' continuous collision: the step's move (m) past which it is swept, and the
// distance (m) its centre of mass then keeps from the surface it would have crossed.
constexpr float kSweptMotion = 0.25f;
constexpr float kSweptRadius = 0.25f;

// Wheel rays find everything solid but the car's own body. Ground without a body of its own
// answers as Bullet's fixed body, which the vehicle needs.
class WheelRaycaster : public btVehicleRaycaster {
  public:
    WheelRaycaster(Physics::World* world, const btCollisionObject* self)
        : world_(world), self_(self) {}
    // Null tells the vehicle that the wheel is in the air. Any other pointer is taken for a
    // btRigidBody, so a plain collision object must not be returned as it is.
    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        struct Callback : btCollisionWorld::ClosestRayResultCallback {
            const btCollisionObject* self;
            Callback(const btVector3& f, const btVector3& t, const btCollisionObject* s)
                : ClosestRayResultCallback(f, t), self(s) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                // The ray can start inside the chassis' own shapes, which would then be the
                // nearest hit.
                if (proxy->m_clientObject == self) return false;
                return ClosestRayResultCallback::needsCollision(proxy);
            }
        };
        Callback cb(from, to, self_);
        cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        world_->RayTest(from, to, cb);
        if (!cb.hasHit()) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
        // 0 is the start of the ray and 1 its end. With a rest length of 0.2 m and a radius of
        // 0.35 m the ray is 0.55 m long; a fraction of 0.8 puts the ground 0.44 m down and leaves
        // 0.09 m of suspension.
        result.m_distFraction = cb.m_closestHitFraction;
        // upcast gives null for a static collision object. That ground, and a body with no inverse
        // mass, is answered with the fixed body below.
        auto* body = const_cast<btRigidBody*>(btRigidBody::upcast(cb.m_collisionObject));
        if (body && body->getInvMass() > 0) return body;
        // Bullet's fixed body never changes: it is looked up once.
        static btRigidBody* const fixed = &btTypedConstraint::getFixedBody();
        return fixed;
    }

  private:
    Physics::World* world_;
    const btCollisionObject* self_;
};

// Bullet steps a vehicle after it has moved the chassis, so the chassis leaves the step with
// the wheels' impulses for the next one in its velocity (at rest: gravity's share of a step,
// 0.7 km/h). The velocity the chassis moved with is kept for the read-outs.
class CarVehicle : public btRaycastVehicle {
  public:
    using btRaycastVehicle::btRaycastVehicle;
    void updateAction(btCollisionWorld* world, btScalar step) override {
        // The base call applies the suspension and tyre impulses, so the velocity is read on both
        // sides of it. ReadSpeed compares left with the body's velocity to see whether something
        // else has set it since.
        moved = getRigidBody()->getLinearVelocity();
        btRaycastVehicle::updateAction(world, step);
        left = getRigidBody()->getLinearVelocity();
    }
    btVector3 moved{0, 0, 0}, left{0, 0, 0};
};

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

// ---- wheel

bool WheelCollider::isGrounded() const {
    // The vehicle can be dropped and rebuilt while the wheel keeps its index, so the index is
    // checked against the vehicle's own wheel count before use.
    CarController* car = car_.get();
    if (!car || !car->vehicle_ || index_ < 0 || index_ >= car->vehicle_->getNumWheels())
        return false;
    return car->vehicle_->getWheelInfo(index_).m_raycastInfo.m_isInContact;
}

Vector3 WheelCollider::contactPoint() const {
    CarController* car = car_.get();
    // Without a vehicle the wheel's own position stands in. With one, a wheel in the air gives the
    // end of its ray, so ask isGrounded first.
    if (!car || !car->vehicle_ || index_ < 0 || index_ >= car->vehicle_->getNumWheels())
        return transform().position();
    return FromBt(car->vehicle_->getWheelInfo(index_).m_raycastInfo.m_contactPointWS);
}

float WheelCollider::steerAngle() const {
    CarController* car = car_.get();
    return car && steers_ ? car->steerAngle() : 0;
}

float WheelCollider::rpm() const {
    CarController* car = car_.get();
    if (!car) return 0;
    float r = radius > 0 ? radius : car->tuning().wheelRadius;
    // Worked out from the car's speed, so wheelspin or a locked wheel does not show: 10 m/s on a
    // 0.35 m wheel is about 273 rpm.
    return car->forwardSpeed() / r / kRadPerRpm;
}

// ---- controller

void CarController::SetTuning(const CarTuning& t) {
    tuning_ = t;
    engineTorque = t.maxTorque;
    if (RigidBody* rb = GetComponent<RigidBody>()) {
        rb->mass = t.mass;
        rb->centerOfMass = t.centerOfMass;
    }
    // Bullet took the suspension values and wheel radii when the wheels were added. Dropping the
    // vehicle makes EnsureVehicle build it with the new ones at the next fixed step.
    DropVehicle();
}

void CarController::SetWheels(std::vector<WheelCollider*> wheels) {
    wheels_ = std::move(wheels);
    // Set for an empty list too, which then keeps Start from searching the children. Start is
    // where the list is sorted out, so give it before that.
    wheelsGiven_ = true;
}

void CarController::Start() {
    body_ = GetComponent<RigidBody>();
    if (RigidBody* rb = body_.get()) {
        rb->mass = tuning_.mass;
        rb->centerOfMass = tuning_.centerOfMass;
        // A body asleep would not be moved by the wheels' impulses, so a parked car has to stay
        // awake.
        rb->canSleep = false;
    }
    if (!wheelsGiven_) {
        wheels_.clear();
        gameObject().GetComponentsInChildren(wheels_);
    }
    std::erase(wheels_, nullptr);
    wheelRefs_.clear();
    float meanZ = 0;
    for (WheelCollider* w : wheels_) {
        // The wheel's place in the car's space is taken once, before AlignWheels starts to move
        // the wheel with its suspension; the vehicle's mounting points are built from it.
        w->rest_ = transform().InverseTransformPoint(w->transform().position());
        meanZ += w->rest_.z;
    }
    if (!wheels_.empty()) meanZ /= static_cast<float>(wheels_.size());
    for (size_t i = 0; i < wheels_.size(); ++i) {
        WheelCollider* w = wheels_[i];
        w->car_ = this;
        w->index_ = static_cast<int>(i);
        // Wheels ahead of the mean are front: z of 1.3, 1.3, -1.2 and -1.2 has the mean 0.05.
        // Wheels all at one z count as rear, and none steers.
        bool front = w->rest_.z > meanZ;
        w->rear_ = !front;
        w->steers_ = front;
        // With Front the inner test is true, so front wheels are driven; with rear drive it is
        // false, so those that are not front are.
        w->driven_ = tuning_.drive == DriveWheels::All || (front == (tuning_.drive == DriveWheels::Front));
        wheelRefs_.emplace_back(w);
    }
    std::vector<CarExhaust*> exhausts;
    gameObject().GetComponentsInChildren(exhausts, true);
    exhausts_.assign(exhausts.begin(), exhausts.end());
    // When several cars are not externally controlled, the last to start is the active one.
    if (!externallyControlled) rt().Get<ActivePlayerCar>().car = this;
}

void CarController::OnDisable() {
    DropVehicle();
}

void CarController::OnDestroy() {
    DropVehicle();
}

void CarController::DropVehicle() {
    // Removing the action destroys the vehicle it owns, so the plain pointer is cleared with it.
    // With action_ at 0 a second call does nothing, which lets OnDisable and OnDestroy both come
    // here.
    if (action_) rt().Get<Physics>().world().RemoveAction(action_);
    action_ = 0;
    vehicle_ = nullptr;
}

bool CarController::EnsureVehicle() {
    RigidBody* rb = body_.get();
    if (!rb) return false;
    btRigidBody* chassis = BulletBody(*rb);
    if (!chassis) return false;
    Physics::World& world = rt().Get<Physics>().world();
    // The world drops an action with its body, so vehicle_ may point at a destroyed vehicle. The
    // lookup by id comes first and only a match lets vehicle_ be read.
    if (vehicle_ && world.ActionOf(action_) == vehicle_ && vehicle_->getRigidBody() == chassis)
        return true;
    if (action_ && world.ActionOf(action_)) world.RemoveAction(action_);
    action_ = 0;
    vehicle_ = nullptr;
    // Wheels gone since the start are dropped.
    for (size_t i = 0; i < wheelRefs_.size(); ++i)
        if (!wheelRefs_[i]) {
            // wheels_ holds plain pointers, so it is filled again from the refs that still have a
            // wheel. The loop below then numbers the wheels anew to match the vehicle's order.
            wheels_.clear();
            for (auto& r : wheelRefs_)
                if (r) wheels_.push_back(r.get());
            break;
        }

    const CarTuning& t = tuning_;
    btRaycastVehicle::btVehicleTuning vt;
    vt.m_suspensionStiffness = t.suspensionStiffness;
    vt.m_suspensionCompression = t.dampingCompression;
    vt.m_suspensionDamping = t.dampingRelaxation;
    // In centimetres: a rest length of 0.2 m gives 30. Travel beyond the rest length lets a hard
    // landing push the wheel centre above its mounting point.
    vt.m_maxSuspensionTravelCm = t.suspensionRest * 100 * 1.5f;
    vt.m_frictionSlip = t.grip;
    // Each wheel may carry up to four times the car's weight: 47088 N for 1200 kg.
    vt.m_maxSuspensionForce = t.mass * 9.81f * 4;
    auto raycaster = std::make_unique<WheelRaycaster>(&world, chassis);
    auto vehicle = std::make_unique<CarVehicle>(vt, chassis, raycaster.get());
    // The indices of the right, up and forward axes: x, y and z.
    vehicle->setCoordinateSystem(0, 1, 2);
    chassis->setActivationState(DISABLE_DEACTIVATION);
    // Swept against the world once it moves more than this in a step: a fast fall or landing
    // stops on the surface with the wheels' rays still above it.
    chassis->setCcdMotionThreshold(kSweptMotion);
    // With steps of 0.02 s the sweep starts above 12.5 m/s, which is 45 km/h.
    chassis->setCcdSweptSphereRadius(kSweptRadius);
    for (size_t i = 0; i < wheels_.size(); ++i) {
        WheelCollider* w = wheels_[i];
        w->index_ = static_cast<int>(i);
        float r = w->radius > 0 ? w->radius : t.wheelRadius;
        // Bullet measures from the centre of mass, hence the subtraction. The mount sits one rest
        // length above the wheel's place, so a wheel hanging free is where it was modelled: wheel
        // 0.3, rest 0.2 and centre of mass 0.4 give a height of 0.1.
        Vector3 conn = w->rest_ + Vector3{0, t.suspensionRest, 0} - t.centerOfMass;
        btWheelInfo& info = vehicle->addWheel(ToBt(conn), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                              t.suspensionRest, r, vt, w->steers_);
        info.m_rollInfluence = t.rollInfluence;
    }
    vehicle_ = vehicle.get();
    // The vehicle refers to the raycaster by plain pointer, so both go to the world together and
    // live as long as the action. vehicle_ has to be taken before the move empties the owner.
    action_ = world.AddAction(rb->seq_, std::move(vehicle), std::move(raycaster));
    return true;
}

// The share of full torque at an engine speed, linear between the curve's points and flat beyond
// its ends. The points must be in rising rpm. With (1000, 0.6) and (3000, 1.0), 2000 rpm gives
// 0.8; an empty curve gives full torque throughout.
float CarController::TorqueShare(float rpm) const {
    const auto& c = tuning_.torqueCurve;
    if (c.empty()) return 1;
    if (rpm <= c.front().first) return c.front().second;
    for (size_t i = 1; i < c.size(); ++i)
        if (rpm <= c[i].first) {
            float span = c[i].first - c[i - 1].first;
            float u = span > 0 ? (rpm - c[i - 1].first) / span : 1;
            return c[i - 1].second + (c[i].second - c[i - 1].second) * u;
        }
    return c.back().second;
}

// What the brake torque alone could do, tyre grip left out: four wheels at 1500 Nm with a radius
// of 0.35 m stop 1200 kg at about 14.3 m/s². Four wheels are assumed while the list is empty.
float CarController::brakingDeceleration() const {
    const float wheels = wheels_.empty() ? 4.0f : static_cast<float>(wheels_.size());
    return wheels * tuning_.brakeTorque / tuning_.wheelRadius / tuning_.mass;
}

// The pedal for a wanted deceleration: 5 of a possible 14.3 m/s² is about 0.35. More than the
// brakes can give is full pedal, as is a car without brake torque.
float CarController::BrakeFor(float deceleration) const {
    const float full = brakingDeceleration();
    return full > 0 ? Clamp01(deceleration / full) : 1.0f;
}

int CarController::groundedWheels() const {
    int n = 0;
    for (WheelCollider* w : wheels_)
        if (w && w->isGrounded()) ++n;
    return n;
}

// The steps of one fixed step, in the order the header gives: the speed, the inputs, the
// gearbox, the engine, then the wheels and the forces on the body.
void CarController::FixedUpdate() {
    PrePhysicsStep();
    // The steps below use vehicle_ and body_ unchecked, so the step ends here without them.
    if (!EnsureVehicle()) return;
    const Vector3 v = ReadSpeed();
    const Vector3 fwd = transform().forward();
    bool held = false;
    const CarInput in = TakeInput(held);
    float drive = 0, brake = 0;
    ShiftGears(in, held, drive, brake);
    const float force = EngineForce(drive);
    DriveWheels(in, force, brake);
    PushBody(in, v, fwd);
}

Vector3 CarController::ReadSpeed() {
    const RigidBody& rb = *body_;
    // The velocity the car moves with: the one of the last step while nothing else has set
    // the body's since.
    const auto& ours = static_cast<const CarVehicle&>(*vehicle_);
    // The test is exact on purpose: an unchanged velocity is the very value updateAction left, and
    // any difference means a collision, force or script has changed it, so the body's own is used.
    const Vector3 v = FromBt(ours.left) == rb.velocity() ? FromBt(ours.moved) : rb.velocity();
    const Vector3 fwd = transform().forward();
    forwardSpeed_ = Vector3::Dot(v, fwd);
    speedKmh_ = v.Magnitude() * 3.6f;
    // Between -0.3 and 0.3 m/s the last direction stays, so a car that barely rolls does not
    // flicker between the two.
    if (forwardSpeed_ > 0.3f)
        direction_ = 1;
    else if (forwardSpeed_ < -0.3f)
        direction_ = -1;
    return v;
}

CarInput CarController::TakeInput(bool& held) const {
    CarInput in = externallyControlled ? input : applied_;
    in.throttle = Clamp01(in.throttle);
    in.brake = Clamp01(in.brake);
    in.handbrake = Clamp01(in.handbrake);
    in.steer = std::clamp(in.steer, -1.0f, 1.0f);
    // A car that may not drive holds its brakes; the gearbox sees no pedal, so a standing
    // car does not take the brake for reverse.
    held = !canControl;
    if (held) in = {};
    return in;
}

void CarController::ShiftGears(const CarInput& in, bool held, float& drive, float& brake) {
    // Gearbox: brake at a standstill selects reverse, gas selects first.
    const float ms = forwardSpeed_;
    const int topGear = static_cast<int>(tuning_.gears.size());
    if (shiftTimer_ > 0) shiftTimer_ -= rt().time().fixedDeltaTime;
    if (gear_ < 0) {
        if (in.throttle > 0.05f) {
            // In reverse the pedals swap: gas brakes while the car rolls back faster than 0.5 m/s.
            // Once it is slower, first gear goes in and the block below applies the gas in the
            // same step.
            if (ms < -0.5f)
                brake = in.throttle;
            else
                gear_ = 1;
        } else if (in.brake > 0.05f) {
            drive = -in.brake;
        }
    }
    if (gear_ >= 0) {
        if (in.brake > 0.05f) {
            if (ms > 0.5f)
                brake = in.brake;
            else if (in.throttle <= 0.05f) {
                // Reverse needs the gas released. With both pedals down at a standstill the gas
                // wins and the car pulls away.
                gear_ = -1;
                drive = -in.brake;
            }
        }
        if (gear_ >= 0 && in.throttle > 0.05f) {
            if (gear_ == 0) gear_ = 1;
            drive = in.throttle;
        }
        if (gear_ >= 0 && in.throttle <= 0.05f && in.brake <= 0.05f && std::fabs(ms) < 0.3f)
            gear_ = 0;
    }
    // New tuning may have fewer gears than the one engaged; the cap keeps the lookup of
    // gears[gear_ - 1] in EngineForce within the list.
    if (gear_ > topGear) gear_ = topGear;
    if (held) {
        drive = 0;
        brake = 1;
    }
}

float CarController::EngineForce(float drive) {
    const CarTuning& t = tuning_;
    const float ms = forwardSpeed_;
    const int topGear = static_cast<int>(t.gears.size());
    // Engine speed from the wheels, with the clutch slipping in first and reverse.
    const float ratio = gear_ > 0   ? t.gears[static_cast<size_t>(gear_ - 1)]
                        : gear_ < 0 ? t.reverseGear
                                    : 0;
    // At 10 m/s on a 0.35 m wheel, a gear of 3 and a final drive of 4 give about 3274 rpm. Neutral
    // has the ratio 0, so neither rpm nor force comes through.
    const float fromWheels = std::fabs(ms) / t.wheelRadius * ratio * t.finalDrive / kRadPerRpm;
    float target = fromWheels;
    if (gear_ == 0)
        target = t.idleRpm + std::fabs(drive) * (0.8f * t.maxRpm - t.idleRpm);
    else if (gear_ == 1 || gear_ < 0)
        target = std::max(target, t.idleRpm + std::fabs(drive) * (0.55f * t.maxRpm - t.idleRpm));
    rpm_ = std::clamp(target, t.idleRpm, t.maxRpm);

    // Shifts go by the wheels' rpm, so a slipping clutch can't cause one. An upshift from ratio 3
    // to 2 at 5400 rpm lands at 3600; with a maximum of 6000, a shiftDownShare above 0.6 would
    // shift straight back. The new gear counts from the next step, as ratio is already taken.
    if (gear_ >= 1 && shiftTimer_ <= 0) {
        if (drive > 0 && gear_ < topGear && fromWheels > t.shiftUpShare * t.maxRpm) {
            ++gear_;
            shiftTimer_ = t.shiftTime;
        } else if (gear_ > 1 && fromWheels < t.shiftDownShare * t.maxRpm) {
            --gear_;
            shiftTimer_ = t.shiftTime * 0.5f;
        }
    }

    // drive carries the direction in its sign, so only its size scales the torque; the sign
    // returns with the result. Past the maximum the limiter fades it: at 6060 rpm with a maximum
    // of 6000, half is left.
    float torque = engineTorque * TorqueShare(rpm_) * std::fabs(drive);
    // The limiter cuts in over the last 2 % above the maximum engine speed.
    if (fromWheels > t.maxRpm) torque *= Clamp01(1 - (fromWheels - t.maxRpm) / (0.02f * t.maxRpm));
    if (gear_ < 0 && speedKmh_ > t.maxReverseKmh) torque = 0;
    if (shiftTimer_ > 0) torque = 0;
    return torque * ratio * t.finalDrive * t.drivetrainEfficiency / t.wheelRadius *
           (drive < 0 ? -1.0f : 1.0f);
}

void CarController::DriveWheels(const CarInput& in, float force, float brake) {
    const CarTuning& t = tuning_;
    const float dt = rt().time().fixedDeltaTime;
    int driven = 0;
    for (WheelCollider* w : wheels_)
        if (w->driven_) ++driven;
    // The steering limit narrows with speed: from 30 degrees at rest to 10 at 100 km/h, it is 20
    // at 50 km/h.
    const float maxSteer = t.steerAngle + (t.highSpeedSteerAngle - t.steerAngle) *
                                              Clamp01(speedKmh_ / t.highSpeedSteerKmh);
    const float wantSteer = in.steer * maxSteer;
    const float step = t.steerRate * dt;
    // The angle moves at a limited rate: at 120 degrees a second and 0.02 s a step, 2.4 degrees
    // each time, so 20 degrees take nine steps.
    steerDeg_ += std::clamp(wantSteer - steerDeg_, -step, step);

    for (WheelCollider* w : wheels_) {
        const int i = w->index_;
        float r = w->radius > 0 ? w->radius : t.wheelRadius;
        float motor = w->driven_ && driven > 0 ? force / static_cast<float>(driven) : 0;
        float brakeForce = brake * t.brakeTorque / r;
        float slip = w->rear_ ? t.grip * t.rearGripShare : t.grip;
        if (w->rear_ && in.handbrake > 0) {
            brakeForce = std::max(brakeForce, in.handbrake * t.handbrakeTorque / r);
            // Grip blends towards the handbrake's share, letting the rear slide: a share of 0.4
            // with the handbrake half on leaves 0.7 of the rear grip.
            slip *= 1 + (t.handbrakeGrip - 1) * in.handbrake;
        }
        if (brakeForce > 0) motor = 0;  // the vehicle ignores brakes on a driven wheel
        w->motorForce_ = motor;
        w->brakeForce_ = brakeForce;
        vehicle_->applyEngineForce(motor, i);
        // Bullet takes the brake as an impulse for one step but the engine's as a force, so only
        // the brake is multiplied by the step time.
        vehicle_->setBrake(brakeForce * dt, i);
        vehicle_->setSteeringValue(w->steers_ ? steerDeg_ * kPi / 180 : 0, i);
        vehicle_->getWheelInfo(i).m_frictionSlip = slip;
    }
}

void CarController::PushBody(const CarInput& in, Vector3 v, Vector3 fwd) {
    const CarTuning& t = tuning_;
    const float dt = rt().time().fixedDeltaTime;
    const float ms = forwardSpeed_;
    // Air, rolling resistance, downforce and nitro act on the body.
    const float vmag = v.Magnitude();
    // Drag grows with the square of the speed and points against the motion: 0.4 at 30 m/s is 360
    // N.
    Vector3 f = v * (-t.dragCoefficient * vmag);
    const int grounded = groundedWheels();
    if (grounded > 0) {
        // Rolling resistance fades out below 0.5 m/s; at full size it would push a standing car
        // back and forth as the sign of its speed flips.
        float roll = t.rollingResistance * t.mass * 9.81f * std::clamp(ms / 0.5f, -1.0f, 1.0f);
        f -= fwd * roll;
        f -= transform().up() * (t.downforce * vmag * vmag);
    }
    // Read after the gearbox has run, so nitro needs a forward gear engaged in this very step.
    // When it is not boosting the level refills, up to 100.
    nitro.boosting = nitro.enabled && in.boost && nitro.level > 0 && gear_ > 0 && canControl;
    if (nitro.boosting) {
        f += fwd * t.nitroForce;
        nitro.level = std::max(0.0f, nitro.level - t.nitroDrainPerSecond * dt);
    } else {
        nitro.level = std::min(100.0f, nitro.level + t.nitroRefillPerSecond * dt);
    }
    body_->AddForce(f);
}

void CarController::ReadButtons() {
    // Finding objects by name is slow, so while a button is missing the search comes only after 30
    // calls of waiting. Buttons already found are not looked up again, and a missing one reads as
    // 0.
    if (lookupWait_ > 0) {
        --lookupWait_;
    } else if (!gas_ || !brake_ || !left_ || !right_ || !handbrake_ || !nos_) {
        auto find = [&](Ref<TouchButton>& ref, const char* name) {
            if (ref) return;
            if (GameObject* o = rt().Find(name)) ref = o->GetComponent<TouchButton>();
        };
        find(gas_, "Gas");
        find(brake_, "Brake");
        find(left_, "Left");
        find(right_, "Right");
        find(handbrake_, "Handbrake");
        find(nos_, "NOS");
        lookupWait_ = 30;
    }
    auto value = [](const Ref<TouchButton>& b) { return b ? b->input : 0.0f; };
    CarInput in;
    in.throttle = value(gas_);
    in.brake = value(brake_);
    in.handbrake = value(handbrake_);
    in.boost = value(nos_) > 0.5f;
    switch (rt().Get<CarControllerSettings>().controlMode) {
        case ControlMode::TouchButtons:
            in.steer = value(right_) - value(left_);
            break;
        case ControlMode::Tilt:
            in.steer = std::clamp(rt().Get<DeviceTilt>().x, -1.0f, 1.0f);
            break;
        case ControlMode::SteeringWheel: {
            auto* wheel = rt().FindObjectOfType<SteeringWheelInput>();
            in.steer = wheel ? std::clamp(wheel->value, -1.0f, 1.0f) : 0.0f;
            break;
        }
    }
    applied_ = in;
}

void CarController::AlignWheels() {
    if (!vehicle_) return;
    Quaternion root = transform().rotation();
    for (WheelCollider* w : wheels_) {
        const int i = w->index_;
        if (i < 0 || i >= vehicle_->getNumWheels()) continue;
        btWheelInfo& info = vehicle_->getWheelInfo(i);
        // Working out the pose clears the contact flag; the step's contact is kept. Only the
        // wheel's centre is taken from Bullet (its spin and steer are put on the car's
        // rotation below), so the wheel's own basis is not worked out.
        btWheelInfo::RaycastInfo& ray = info.m_raycastInfo;
        const bool contact = ray.m_isInContact;
        // The chassis has moved since the wheels' rays were cast, so the mounting point is worked
        // out again from its present pose; the suspension length is still that of the last step.
        vehicle_->updateWheelTransformsWS(info, false);
        ray.m_isInContact = contact;
        const btVector3 centre = ray.m_hardPointWS + ray.m_wheelDirectionWS * ray.m_suspensionLength;
        Transform& wt = w->transform();
        wt.SetPosition(FromBt(centre));
        // The rotation keeps adding up in radians; cutting it to one turn keeps the angle small
        // for Euler.
        float spin = std::fmod(info.m_rotation * 180 / kPi, 360.0f);
        wt.SetRotation(root * Quaternion::Euler(spin, w->steers_ ? steerDeg_ : 0, 0));
    }
}

void CarController::LateUpdate() {
    // The buttons are read once a frame and kept in applied_, so however many fixed steps follow
    // before the next frame, they see the same input.
    if (!externallyControlled) ReadButtons();
    AlignWheels();
    for (auto& e : exhausts_)
        if (e) e->boosting = nitro.boosting;
}

}  // namespace engine
