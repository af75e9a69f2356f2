#pragma once
// A driver for the player car that works its touch buttons as a player would: gas, brake,
// left and right, each held for the share of frames its input calls for. It follows the
// running course's "Waypoints Container", or in free roam the road it is on (turning round
// at the road's end), at the pace of a good lap of the car's class.
#include <vector>

#include "driving/car_additions.h"
#include "engine/ai_car.h"
#include "engine/car.h"
#include "engine/vehicle.h"

namespace brontavel {

// The speed (km/h) at which a car at `position` heading for waypoint `from` can still slow
// for the bends of the next `ahead` waypoints, braking at `decel` m/s^2 and taking each
// bend at `lateralGrip` m/s^2.
float BendSpeed(const engine::WaypointContainer& w, int from, engine::Vector3 position,
                float lateralGrip, float decel = 6, int ahead = 36);

// What BendSpeed works out of each waypoint, kept while the waypoint and its neighbours stay
// where they were: the flat length of the leg arriving at it and the bend it makes.
struct BendCache {
    std::vector<engine::Vector3> points;
    std::vector<float> legIn;
    std::vector<float> curvature;  // 0: no bend to slow for
    std::vector<unsigned char> known;
};
float BendSpeed(const engine::WaypointContainer& w, int from, engine::Vector3 position,
                float lateralGrip, BendCache& cache, float decel = 6, int ahead = 36);

// The opponents' driver: the AI driver, slowing in time for the bends ahead.
class RaceDriver : public GameAiCarController {
  public:
    void FixedUpdate() override;

  private:
    BendCache bends_;
};

class Autopilot : public engine::Component {
  public:
    float maximumSpeed = 160;   // km/h
    float lateralGrip = 7;      // m/s^2
    float passRadius = 12;      // m

    void Start() override;
    void Update() override;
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
    BendCache bends_;
    std::vector<engine::Vector3> road_;
    int current_ = -1;
    float nextLookup_ = 0;
    bool held_ = false;
    float accGas_ = 0, accBrake_ = 0;
    engine::Ref<engine::TouchButton> gas_, brake_, left_, right_, handbrake_;
};

}  // namespace brontavel
