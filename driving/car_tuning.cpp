/*
 * Turns a car definition's handling into the controller's tuning, and copies the game's nitro
 * switch and flame colours to the controller and its exhausts on each fixed step. The copying uses
 * references gathered earlier, which are renewed when the hierarchy epoch changes.
 */
#include "driving/car_tuning.h"

#include "driving/car_nitro.h"
#include "engine/runtime.h"

namespace brontavel {

engine::CarTuning TuningFrom(const Handling& h) {
    engine::CarTuning t;
    t.mass = h.mass;
    t.drive = h.drive == Drivetrain::Front ? engine::DriveWheels::Front
              : h.drive == Drivetrain::All ? engine::DriveWheels::All
                                           : engine::DriveWheels::Rear;
    t.maxTorque = h.maxTorque;
    // Cleared so the curve holds this car's points alone. Each point's share becomes an rpm: 0.5
    // with a maxRpm of 7000 gives 3500.
    t.torqueCurve.clear();
    for (const TorquePoint& p : h.torque.Items())
        t.torqueCurve.emplace_back(p.rpmShare * h.maxRpm, p.torqueShare);
    t.idleRpm = h.idleRpm;
    t.maxRpm = h.maxRpm;
    const auto gears = h.gears.Items();
    t.gears.assign(gears.begin(), gears.end());
    t.reverseGear = h.reverseGear;
    t.finalDrive = h.finalDrive;
    t.grip = h.grip;
    t.rearGripShare = h.rearGripShare;
    t.handbrakeGrip = h.handbrakeGrip;
    t.dragCoefficient = h.dragCoefficient;
    t.rollingResistance = h.rollingResistance;
    t.brakeTorque = h.brakeTorque;
    t.handbrakeTorque = h.handbrakeTorque;
    t.steerAngle = h.steerAngle;
    t.highSpeedSteerAngle = h.highSpeedSteerAngle;
    t.highSpeedSteerKmh = h.highSpeedSteerKmh;
    t.nitroForce = h.nitroForce;
    t.wheelRadius = h.wheelRadius;
    return t;
}

// Keeps the epoch for FixedUpdate to compare. A flame is linked only if its own object also has a
// CarExhaust.
void NitroLink::Gather() {
    gatheredAt_ = rt().hierarchyEpoch();
    car_ = GetComponent<engine::CarController>();
    nitro_ = GetComponent<CarNitro>();
    flames_.clear();
    std::vector<ExhaustFlame*> flames;
    gameObject().GetComponentsInChildren(flames, true);
    for (ExhaustFlame* f : flames)
        if (auto* e = f->GetComponent<engine::CarExhaust>()) flames_.emplace_back(f, e);
}

void NitroLink::FixedUpdate() {
    // Switching objects on or off changes nothing found here (inactive flames count too).
    if (gatheredAt_ != rt().hierarchyEpoch()) Gather();
    auto* car = car_.get();
    if (!car) return;
    // Copied on each step, so a change of nitroEnabled needs no call here. Without a CarNitro the
    // controller's setting stays as it is.
    if (auto* n = nitro_.get()) car->nitro.enabled = n->nitroEnabled;
    for (auto& [flame, exhaust] : flames_)
        if (flame && exhaust) exhaust->boostColor = flame->boostFlameColor;
}

}  // namespace brontavel
