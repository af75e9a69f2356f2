/*
 * Drives a car around a closed course, one navigation step per fixed step. FixedUpdate picks the
 * current waypoint by distance, lets a subclass hook adjust the choice, then turns the aim point
 * into a steering angle, a target speed and finally a single input for the car controller.
 * Waypoint positions come through a cache whose entries are checked against tree and transform
 * versions, so an unchanged course is not read again. Awake must have found the car before any
 * step has an effect.
 */
#include "engine/ai_car.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime.h"

namespace engine {

size_t WaypointContainer::count() const {
    if (!waypoints.empty()) return waypoints.size();
    return gameObject().children().size();
}

Vector3 WaypointContainer::Position(int i) const {
    size_t n = count();
    if (n == 0) return {};
    // The double modulo brings negative indices into range: with 5 waypoints, -1 gives -1 + 5 = 4,
    // the last one.
    size_t k = static_cast<size_t>(((i % static_cast<int>(n)) + static_cast<int>(n)) %
                                   static_cast<int>(n));
    if (seen_.size() != n) seen_.assign(n, {});
    const std::uint64_t tree = rt().hierarchyEpoch();
    return At(k, tree, ChainGen(tree));
}

void WaypointContainer::Positions(int from, int number, Vector3* out) const {
    const size_t n = count();
    if (n == 0) {
        for (int j = 0; j < number; ++j) out[j] = {};
        return;
    }
    size_t k = static_cast<size_t>(((from % static_cast<int>(n)) + static_cast<int>(n)) %
                                   static_cast<int>(n));
    // A changed count drops every entry; the blank ones hold a null object, so At() goes to
    // Refresh for them.
    if (seen_.size() != n) seen_.assign(n, {});
    const std::uint64_t tree = rt().hierarchyEpoch();
    const std::uint64_t gen = ChainGen(tree);
    for (int j = 0; j < number; ++j) {
        out[j] = At(k, tree, gen);
        // Wraps by hand, so number may exceed the count and the course simply repeats in out.
        if (++k == n) k = 0;
    }
}

std::uint64_t WaypointContainer::ChainGen(std::uint64_t tree) const {
    const std::uint64_t version = transform().chainVersion();
    // Generation 0 is reserved in Seen for waypoints not directly below the container, so the
    // first call must raise it to 1 even when tree and version still match.
    if (chainGen_ == 0 || chainTree_ != tree || chainVersion_ != version) {
        chainTree_ = tree;
        chainVersion_ = version;
        ++chainGen_;
    }
    return chainGen_;
}

Vector3 WaypointContainer::Refresh(size_t k, const GameObject* at, std::uint64_t tree,
                                   std::uint64_t gen) const {
    Seen& s = seen_[k];
    Vector3 p{};
    const GameObject* from = nullptr;
    if (!waypoints.empty()) {
        if (GameObject* o = waypoints[k].get()) {
            p = o->transform().position();
            from = o;
        }
    } else {
        from = gameObject().children()[k];
        p = from->transform().position();
    }
    s.object = from ? at : nullptr;  // nothing to keep for a waypoint gone
    s.tree = tree;
    s.position = p;
    const bool below = from && from->parent() == &gameObject();
    // For a direct child the generation already covers the container and its parents, leaving just
    // the child's own version to compare. A waypoint elsewhere needs its whole chain version.
    s.gen = below ? gen : 0;
    s.version = !from ? 0 : below ? from->transform().version() : from->transform().chainVersion();
    return p;
}

void AiCarController::Awake() {
    car_ = GetComponent<CarController>();
    if (CarController* c = car_.get()) c->externallyControlled = true;
}

void AiCarController::Start() {
    if (!waypointsContainer)
        if (GameObject* o = rt().Find("Waypoints Container"))
            waypointsContainer = o->GetComponent<WaypointContainer>();
}

float AiCarController::DistanceTo(int index) const {
    WaypointContainer* w = waypointsContainer.get();
    if (!w || w->count() == 0) return 0;
    Vector3 p = w->Position(index);
    Vector3 me = transform().position();
    p.y = me.y;
    return Vector3::Distance(p, me);
}

void AiCarController::FixedUpdate() {
    CarController* c = car_.get();
    WaypointContainer* w = waypointsContainer.get();
    if (!c) return;
    if (!w || w->count() == 0) {
        c->input = {0, 1, 0, 0, false};
        return;
    }
    const int n = static_cast<int>(w->count());
    // The index is public and the list can shrink, so it is brought into range before use.
    if (currentWaypoint < 0 || currentWaypoint >= n) currentWaypoint = 0;
    const float d = DistanceTo(currentWaypoint);
    // At most one waypoint is passed per step, even if the next is also within the radius.
    if (d < nextWaypointPassRadius) {
        ++currentWaypoint;
        ++totalWaypointPassed;
        if (currentWaypoint >= n) {
            currentWaypoint = 0;
            ++lap;
        }
    }
    AfterNavigation(d);
    // The hook may have moved the index, so it is checked again before aiming.
    if (currentWaypoint < 0 || currentWaypoint >= n) currentWaypoint = 0;

    // Aim at the current waypoint; the bend is how far it lies off the nose.
    Transform& t = transform();
    Vector3 aim = w->Position(currentWaypoint);
    aim.y = t.position().y;
    Vector3 local = t.InverseTransformPoint(aim);
    // The 1 m floor keeps the curvature division finite when the car stands on the aim point.
    float dist = std::max(1.0f, std::sqrt(local.x * local.x + local.z * local.z));
    float angle = std::atan2(local.x, local.z);  // radians, right positive
    float steerMax = std::max(1.0f, c->tuning().steerAngle +
                                        (c->tuning().highSpeedSteerAngle - c->tuning().steerAngle) *
                                            std::clamp(c->speed() / c->tuning().highSpeedSteerKmh,
                                                       0.0f, 1.0f));
    // Pure pursuit: the wheel angle that reaches the aim point on an arc.
    const float wheelBase = 2.7f;
    // Aim point 10 m right and 10 m ahead: dist 14.1, sine 0.707, curvature 0.1 per metre, wheel
    // angle atan(0.27), about 15 degrees.
    float curvature = 2 * std::sin(angle) / dist;
    float wheelDeg = std::atan(curvature * wheelBase) * 57.29578f;
    float steer = std::clamp(wheelDeg / steerMax, -1.0f, 1.0f);

    float want = maximumSpeed;
    if (speedLimit > 0) want = std::min(want, speedLimit);
    float bend = std::fabs(curvature);
    // Speed at which the bend uses up lateralGrip, from m/s to km/h: grip 7 and curvature 0.1 give
    // 8.4 m/s, about 30 km/h. Nearly straight paths skip the division.
    if (bend > 1e-4f) want = std::min(want, std::sqrt(lateralGrip / bend) * 3.6f);
    if (std::fabs(angle) > 1.2f) want = std::min(want, 30.0f);  // pointing away: turn slowly
    float v = c->speed();
    CarInput in;
    in.steer = steer;
    if (v < want) {
        in.throttle = std::clamp((want - v) / 10.0f, 0.2f, 1.0f);
    } else if (v > want + 6) {
        // Harder the more it is over: 1.1 m/s^2 for each km/h.
        in.brake = c->BrakeFor(std::max(2.2f, 1.1f * (v - want)));
    }
    in.handbrake = c->input.handbrake;  // the driver never touches the handbrake
    c->input = in;
}

}  // namespace engine
