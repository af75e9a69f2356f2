#pragma once
// A driver for the player car that works its touch buttons as a player would: gas, brake,
// left and right, each held for the share of frames its input calls for. It follows the
// running course's "Waypoints Container", or in free roam the road it is on (turning round
// at the road's end), at the pace of a good lap of the car's class.
#include <vector>

#include "engine/ai_car.h"
#include "engine/car.h"
#include "engine/vehicle.h"

namespace brontavel {

class Autopilot : public engine::Component {
  public:
    float maximumSpeed = 160;   // km/h
    float lateralGrip = 7;      // m/s^2
    float passRadius = 12;      // m

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

    // The input it wants now: steer -1..1, throttle and brake 0..1.
    engine::CarInput Want();

  private:
    void Follow();
    void RoadRoute();
    engine::Vector3 Target(int i) const;
    int count() const;
    void Press(engine::Ref<engine::TouchButton>& b, const char* name, bool on);

    engine::Ref<engine::CarController> car_;
    engine::Ref<engine::WaypointContainer> course_;
    std::vector<engine::Vector3> road_;
    int current_ = -1;
    float nextLookup_ = 0;
    float accGas_ = 0, accBrake_ = 0;
    engine::Ref<engine::TouchButton> gas_, brake_, left_, right_, handbrake_;
};

}  // namespace brontavel
