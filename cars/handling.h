#pragma once
// How each roster car drives: plain numbers, defaults plus per-model values. The driving
// layer turns them into the car controller's tuning.
#include <array>
#include <string_view>

namespace brontavel {

enum class Drivetrain { Front, Rear, All };

struct Handling {
    float mass = 1500;  // kg
    Drivetrain drive = Drivetrain::Rear;
    float maxTorque = 400;  // N m, the peak
    // The torque curve: (share of the maximum engine speed, share of the peak torque).
    std::array<std::array<float, 2>, 5> torqueCurve{
        {{0.14f, 0.65f}, {0.36f, 0.85f}, {0.57f, 1.0f}, {0.79f, 1.0f}, {1.0f, 0.85f}}};
    float idleRpm = 900;
    float maxRpm = 7000;
    std::array<float, 6> gears{3.6f, 2.3f, 1.65f, 1.27f, 1.0f, 0.82f};
    float reverseGear = 3.3f;
    float finalDrive = 3.5f;
    float grip = 1.8f;
    float handbrakeGrip = 0.3f;
    float dragCoefficient = 0.35f;  // N per (m/s)^2
    float rollingResistance = 0.015f;
    float brakeTorque = 2800;  // N m per wheel
    float handbrakeTorque = 4000;
    float steerAngle = 35;  // degrees at standstill
    float highSpeedSteerAngle = 7;
    float nitroForce = 5000;  // N
    float wheelRadius = 0.34f;
};

// The handling of a roster model ("Skyline" .. "Wrangler"); the defaults for any other name.
const Handling& HandlingFor(std::string_view model);

}  // namespace brontavel
