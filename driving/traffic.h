#pragma once
// Traffic: cars that drive the lanes of the roads inside the traffic areas, turn at the
// junctions, keep their distance, brake for the player car ahead and turn round where a
// lane ends.
//
// The simulation lives on "TrafficManager"; its cars are the children of "TrafficHolder".
// A traffic car is a box with a kinematic rigid body that the manager moves along its lane
// every fixed step, so it costs the physics almost nothing and pushes what it meets. A
// dynamic body that hits it (the player's car) turns it into a dynamic body too: it is
// pushed, slides to rest and is put back on the nearest lane once it has settled.
// Switching either object off takes the traffic away; switching it on brings it back where
// it was.
#include <vector>

#include "driving/world_layout.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/rigid_body.h"

namespace brontavel {

// A lane: a straight line driven one way, with the places where it meets other lanes.
struct TrafficLane {
    engine::Vector3 start{};
    engine::Vector3 dir{};  // unit, along x or z
    float length = 0;
    int road = 0;   // the road's index in the list the lanes were made from
    int index = 0;  // 0 next to the centre line
    // A lane of a crossing road the car may turn onto: from `s` on this lane the turn
    // reaches `toS` on lane `lane`.
    struct Turn {
        float s = 0;
        int lane = 0;
        float toS = 0;
        bool right = false;
    };
    std::vector<Turn> turns;  // by s
    int opposite = -1;        // the innermost lane the other way, for turning round
    engine::Vector3 At(float s) const { return start + dir * s; }
};

// The lanes of the roads (clipped to the areas), their turns and their turning round.
std::vector<TrafficLane> BuildTrafficLanes(const std::vector<world::Road>& roads,
                                           const std::vector<world::Rect>& areas);

class TrafficManager;

// One traffic car (on each child of "TrafficHolder").
class TrafficCar : public engine::Component {
  public:
    static constexpr float kLength = 4.4f, kWidth = 1.9f, kHeight = 1.4f;
    static constexpr float kMass = 1200;

    engine::Ref<TrafficManager> manager;
    // Where it drives: lane and distance along it, or a turn from `from` to `lane` at `toS`.
    int lane = 0;
    float s = 0;
    float speed = 0;   // m/s along its way
    float cruise = 11;  // m/s it keeps on an open lane
    bool turning = false;
    engine::Vector3 bezier[4] = {};
    float turnT = 0, turnLength = 0, toS = 0;
    int nextTurn = 0;  // the next turn of the lane to decide on
    bool hit = false;   // a dynamic body since it was hit
    float hitTime = 0, restTime = 0;

    // Its speed in m/s: along the lane, or the body's while it is hit.
    float currentSpeed() const;
    void OnCollisionEnter(const engine::Collision& c) override;

  private:
    friend class TrafficManager;
    // The heading it was last posed with and the turn made of it.
    bool posed_ = false;
    engine::Vector3 posedHeading_{};
    engine::Quaternion posedRotation_{};
};

class TrafficManager : public engine::Component {
  public:
    // The cars' parent ("TrafficHolder").
    engine::Ref<engine::GameObject> holder;
    // How many cars; "qualitySettings" 0, 1 and 2 set 5, 10 and 15 at the start.
    int numberOfCars = 10;
    // The cars start at least this far from keepClear (the player's start).
    engine::Vector3 keepClear{};
    float keepClearRadius = 150;
    int carLayer = 0;
    std::vector<TrafficLane> lanes;

    static int CarsForQuality(int quality, int otherwise);

    const std::vector<engine::Ref<TrafficCar>>& cars() const { return cars_; }
    // Puts a car on a lane at s, at a standstill (tests and respawns).
    void Place(TrafficCar& car, int lane, float s);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

  private:
    friend class TrafficCar;
    void Spawn();
    void Drive(TrafficCar& car, float dt);
    // Where the car is on its lane or turn, and which way it faces there.
    void PlaceOnPath(const TrafficCar& car, engine::Vector3& pos, engine::Vector3& heading) const;
    void Recover(TrafficCar& car, float dt);
    void Hit(TrafficCar& car, const engine::Collision& c, engine::RigidBody& other);
    // The free way ahead of a car (m between bumpers), up to the look-ahead; during
    // FixedUpdate only.
    float Gap(const TrafficCar& car, engine::Vector3 pos, engine::Vector3 heading) const;
    void Decide(TrafficCar& car);
    void Pose(TrafficCar& car, engine::Vector3 pos, engine::Vector3 heading);
    engine::GameObject* Player();

    std::vector<engine::Ref<TrafficCar>> cars_;
    // During FixedUpdate: where each car and the player's car are (null: not there).
    struct Seen {
        const TrafficCar* car = nullptr;
        engine::Vector3 position{};
    };
    std::vector<Seen> seen_;
    bool playerSeen_ = false;
    engine::Vector3 playerAt_{};
    engine::Ref<engine::GameObject> player_;
    int playerLookup_ = 0;
    bool started_ = false;
    engine::Random random_;
};

}  // namespace brontavel
