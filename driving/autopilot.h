#pragma once
// A driver for the player car that works its touch buttons as a player would: gas, brake,
// left and right, each held for the share of frames its input calls for. It follows the
// running challenge's course (the race's "Waypoints Container", the radar-gate run's line,
// the parkour trial's road past its obstacles), or in free roam the street it is on
// (turning round inside the road at each end), at the pace of a good lap of the car's
// class, giving way to the cars ahead as the opponents do.
#include <vector>

#include "driving/autopilot_routes.h"
#include "driving/car_additions.h"
#include "driving/give_way.h"
#include "engine/ai_car.h"
#include "engine/car.h"
#include "engine/vehicle.h"

namespace brontavel {

class TrafficCar;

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

// The steer (-1..1) that takes the car on an arc through `aim`, as the AI driver steers.
float PursuitSteer(const engine::Transform& car, engine::Vector3 aim, const engine::CarController& c);

// The opponents' driver: the AI driver, slowing in time for the bends ahead, and giving way
// to the other race cars: round a car standing in its way, never into one.
class RaceDriver : public GameAiCarController {
  public:
    void FixedUpdate() override;

  private:
    void LookForOthers();
    BendCache bends_;
    GiveWay giveWay_;
    // The other race cars ("Player(Clone)", "CarAI<k>(Clone)"), looked for every 2 s.
    std::vector<engine::Ref<engine::RigidBody>> others_;
    std::vector<GiveWay::Other> seen_;
    float nextLookup_ = 0;
    engine::Vector3 last_{};
    bool stepped_ = false;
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
    // Where its line comes from: the running challenge, else the street it is on.
    enum class Source { None, Race, Radar, Parkour, Street };
    void Choose();
    void Take(Route route, Source source, engine::Component* from);
    void PickAhead();
    // The speed (km/h) from which it can still slow for the bends of its line ahead.
    float BendAhead(engine::Vector3 position) const;
    void LookForOthers();
    void Press(engine::Ref<engine::TouchButton>& b, const char* name, bool on);

    engine::Ref<engine::CarController> car_;
    Route route_;
    std::vector<float> legIn_, curvature_;  // of each point of the line
    Source source_ = Source::None;
    engine::Ref<engine::Component> from_;
    int current_ = -1;
    float nextLookup_ = 0;
    engine::Vector3 last_{};
    bool seen_ = false;
    bool held_ = false;
    float accGas_ = 0, accBrake_ = 0;
    engine::Ref<engine::TouchButton> gas_, brake_, left_, right_, handbrake_;
    // Giving way to the other cars: the race's opponents and the traffic.
    GiveWay giveWay_;
    struct Other {
        engine::Ref<engine::RigidBody> body;
        engine::Ref<TrafficCar> traffic;  // null for a race car
    };
    std::vector<Other> others_;
    std::vector<GiveWay::Other> near_;
    float nextOthers_ = 0;
};

}  // namespace brontavel
