#pragma once
// The AI driver of a car: it follows the waypoints of "Waypoints Container" (found by itself
// unless set), steering and choosing gas and brake for its car controller in each fixed step.
//
// Navigation step: d is the distance from the car to the current waypoint, measured to the
// point with the waypoint's x and z at the car's own height. Below the pass radius the
// current index and the passed count go up by one; past the last waypoint the index wraps to
// 0 and the lap count goes up. The car aims at the current waypoint and slows for the bend
// ahead, keeping to the speed limit (when above 0) and to the maximum speed.
#include <cstdint>
#include <vector>

#include "engine/car.h"
#include "engine/object.h"

namespace engine {

// The ordered waypoints of a course: its listed objects, or its children in order.
class WaypointContainer : public Component {
  public:
    std::vector<Ref<GameObject>> waypoints;
    size_t count() const;
    // The position of waypoint i (wrapped), or zero when there are none.
    Vector3 Position(int i) const;
    // Position(from), Position(from + 1), ... into out[0 .. number - 1].
    void Positions(int from, int number, Vector3* out) const;

  private:
    // World positions as last read, good while the tree has not changed, the same object
    // stands at that place and neither it nor a parent has moved since.
    struct Seen {
        const GameObject* object = nullptr;
        std::uint64_t tree = 0;
        // Read right below the container in this generation of its chain: version is the
        // waypoint's own; 0: version is its chain version.
        std::uint64_t gen = 0;
        std::uint64_t version = 0;
        Vector3 position{};
    };
    mutable std::vector<Seen> seen_;
    // The container's chain version and the tree as last seen; the generation goes up
    // whenever either changed.
    mutable std::uint64_t chainTree_ = 0, chainVersion_ = 0, chainGen_ = 0;
    std::uint64_t ChainGen(std::uint64_t tree) const;
    // Waypoint k's position; seen_ has one entry a waypoint.
    Vector3 At(size_t k, std::uint64_t tree, std::uint64_t gen) const {
        const GameObject* at = waypoints.empty() ? gameObject().children()[k] : waypoints[k].Raw();
        const Seen& s = seen_[k];
        if (at && s.object == at && s.tree == tree &&
            (s.gen != 0 ? s.gen == gen && at->transform().version() == s.version
                        : at->transform().chainVersion() == s.version))
            return s.position;
        return Refresh(k, at, tree, gen);
    }
    // Reads waypoint k's position and keeps it.
    Vector3 Refresh(size_t k, const GameObject* at, std::uint64_t tree, std::uint64_t gen) const;
};

class AiCarController : public Component {
  public:
    Ref<WaypointContainer> waypointsContainer;
    int currentWaypoint = 0;
    int totalWaypointPassed = 0;
    int lap = 0;
    float nextWaypointPassRadius = 40;  // m
    float maximumSpeed = 250;           // km/h
    float speedLimit = 0;               // km/h; 0: none
    float lateralGrip = 7;              // m/s^2 the driver allows itself in bends

    CarController* car() const { return car_.get(); }
    // Distance (m) to waypoint i, at the car's height.
    float DistanceTo(int index) const;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

  protected:
    // Called in each navigation step after the package's own counting, with the distance to
    // the current waypoint as measured before it.
    virtual void AfterNavigation(float distanceToCurrent) {}

  private:
    Ref<CarController> car_;
};

}  // namespace engine
