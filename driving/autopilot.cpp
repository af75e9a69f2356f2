#include "driving/autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "driving/race_courses.h"
#include "driving/world_layout.h"
#include "engine/runtime.h"

namespace brontavel {

using engine::Vector3;

namespace {

float FlatLength(Vector3 v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}

}  // namespace

float BendSpeed(const engine::WaypointContainer& w, int from, Vector3 position, float lateralGrip,
                float decel, int ahead) {
    BendCache cache;
    return BendSpeed(w, from, position, lateralGrip, cache, decel, ahead);
}

float BendSpeed(const engine::WaypointContainer& w, int from, Vector3 position, float lateralGrip,
                BendCache& cache, float decel, int ahead) {
    const int n = static_cast<int>(w.count());
    if (n < 3) return 1e9f;
    const auto size = static_cast<size_t>(n);
    if (cache.points.size() != size) {
        cache.points.assign(size, {});
        cache.legIn.assign(size, 0);
        cache.curvature.assign(size, 0);
        cache.known.assign(size, 0);
    }
    // The points run from the waypoint before `from` to the last one ahead. known[k]: bit 0,
    // point k is kept; bit 1, its arriving leg and its bend are worked out from the kept
    // points. A point that moved has its own and its neighbours' worked out again.
    const int count = std::max(ahead + 2, 2);
    constexpr int kKept = 40;
    Vector3 kept[kKept];
    std::vector<Vector3> more;
    Vector3* points = kept;
    if (count > kKept) {
        more.resize(static_cast<size_t>(count));
        points = more.data();
    }
    w.Positions(from - 1, count, points);
    const auto next = [size](size_t k) { return k + 1 == size ? 0 : k + 1; };
    const auto prev = [size](size_t k) { return k == 0 ? size - 1 : k - 1; };
    const size_t start = static_cast<size_t>((((from - 1) % n) + n) % n);
    size_t k = start;
    for (int i = 0; i < count; ++i, k = next(k)) {
        if (cache.known[k] && std::memcmp(&cache.points[k], &points[i], sizeof(Vector3)) == 0)
            continue;
        cache.points[k] = points[i];
        cache.known[k] = 1;
        cache.known[prev(k)] &= 1;
        cache.known[next(k)] &= 1;
    }
    auto bend = [&](size_t at) {
        if (cache.known[at] & 2) return;
        const size_t before = prev(at), after = next(at);
        const Vector3 a = cache.points[at];
        const Vector3 in = a - cache.points[before];
        const Vector3 out = cache.points[after] - a;
        const float lin = FlatLength(in), lout = FlatLength(out);
        cache.legIn[at] = lin;
        cache.curvature[at] = 0;
        cache.known[at] = 3;
        if (lin < 1e-3f || lout < 1e-3f) return;
        const float cosT = std::clamp((in.x * out.x + in.z * out.z) / (lin * lout), -1.0f, 1.0f);
        // Nearly straight on: acos(0.99985) is 0.0173, well below the 0.02 that counts as a
        // turn, so the arc cosine need not be taken.
        if (cosT > 0.99985f) return;
        const float turn = std::acos(cosT);
        if (turn < 0.02f) return;
        cache.curvature[at] = turn / ((lin + lout) / 2);
    };
    // The distance run along the course is the sum of the arriving legs, the first from the
    // car itself.
    float best = 1e9f;
    const Vector3 first = points[1];
    float along = std::sqrt((first.x - position.x) * (first.x - position.x) +
                            (first.z - position.z) * (first.z - position.z));
    k = start;
    for (int j = 0; j < ahead; ++j) {
        k = next(k);
        bend(k);
        if (j > 0) along += cache.legIn[k];
        const float curvature = cache.curvature[k];
        if (curvature == 0) continue;
        const float corner = std::sqrt(lateralGrip / curvature);  // m/s
        best = std::min(best, std::sqrt(corner * corner + 2 * decel * along) * 3.6f);
    }
    return best;
}

void RaceDriver::FixedUpdate() {
    if (engine::WaypointContainer* w = waypointsContainer.get())
        speedLimit = std::max(25.0f, BendSpeed(*w, currentWaypoint, transform().position(), lateralGrip, bends_));
    GameAiCarController::FixedUpdate();
}

void Autopilot::Start() {
    car_ = GetComponent<engine::CarController>();
    if (const ClassDriving* row = DrivingFor(rt().store().GetString("classCar"))) {
        maximumSpeed = row->maximumSpeed;
        lateralGrip = row->lateralGrip;
    }
}

int Autopilot::count() const {
    if (engine::WaypointContainer* w = course_.get()) return static_cast<int>(w->count());
    return static_cast<int>(road_.size());
}

Vector3 Autopilot::Target(int i) const {
    if (engine::WaypointContainer* w = course_.get()) return w->Position(i);
    const int n = static_cast<int>(road_.size());
    return n ? road_[static_cast<size_t>(((i % n) + n) % n)] : Vector3{};
}

// The road nearest the car, from where it stands to its end in the direction it faces, then
// back along the other side.
void Autopilot::RoadRoute() {
    road_.clear();
    const Vector3 p = transform().position();
    const world::Road* best = nullptr;
    float bestD = 1e30f;
    for (const world::Road& r : world::TheLayout().roads) {
        const world::Rect a = r.area();
        const float dx = std::max({a.minX - p.x, 0.0f, p.x - a.maxX});
        const float dz = std::max({a.minZ - p.z, 0.0f, p.z - a.maxZ});
        if (dx * dx + dz * dz < bestD) {
            bestD = dx * dx + dz * dz;
            best = &r;
        }
    }
    if (!best) return;
    const engine::Vector2 dir = best->b - best->a;
    const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    if (len < 1) return;
    const engine::Vector2 u = dir * (1 / len);
    const Vector3 f = transform().forward();
    const bool forward = f.x * u.x + f.z * u.y >= 0;
    const engine::Vector2 from = forward ? best->a : best->b, to = forward ? best->b : best->a;
    const engine::Vector2 way = forward ? u : u * -1.0f;
    const engine::Vector2 right{way.y, -way.x};
    const float lane = world::kLaneWidth / 2;
    // Both sides of the road, every 10 m, ends kept 15 m clear.
    for (float s = 15; s <= len - 15; s += 10) {
        const engine::Vector2 q = from + way * s + right * lane;
        road_.push_back({q.x, world::kRoadTop, q.y});
    }
    for (float s = len - 15; s >= 15; s -= 10) {
        const engine::Vector2 q = from + way * s - right * lane;
        road_.push_back({q.x, world::kRoadTop, q.y});
    }
    (void)to;
}

void Autopilot::Follow() {
    // The course is looked for again once a second while there is none, and when it goes.
    engine::WaypointContainer* w = course_.get();
    if (!w && (course_.Destroyed() || rt().time().unscaledTime >= nextLookup_)) {
        nextLookup_ = rt().time().unscaledTime + 1;
        if (engine::GameObject* o = rt().Find("Waypoints Container"))
            w = o->GetComponent<engine::WaypointContainer>();
    }
    if (w != course_.get() || course_.Destroyed() || (!w && road_.empty())) {
        course_ = w;
        if (!w) RoadRoute();
        current_ = -1;
    }
    const int n = count();
    if (n == 0) return;
    engine::Transform& t = transform();
    if (current_ < 0) {
        // The nearest point ahead.
        float best = 1e30f;
        current_ = 0;
        for (int i = 0; i < n; ++i) {
            const Vector3 local = t.InverseTransformPoint(Target(i));
            const float d = local.x * local.x + local.z * local.z;
            if (local.z > 0 && d < best) {
                best = d;
                current_ = i;
            }
        }
    }
    for (int guard = 0; guard < n; ++guard) {
        Vector3 p = Target(current_);
        p.y = t.position().y;
        if (Vector3::Distance(p, t.position()) >= passRadius) break;
        current_ = (current_ + 1) % n;
    }
}

engine::CarInput Autopilot::Want() {
    engine::CarInput in;
    engine::CarController* c = car_.get();
    Follow();
    if (!c || count() == 0) return in;
    engine::Transform& t = transform();
    Vector3 aim = Target(current_);
    aim.y = t.position().y;
    const Vector3 local = t.InverseTransformPoint(aim);
    const float dist = std::max(1.0f, std::sqrt(local.x * local.x + local.z * local.z));
    const float angle = std::atan2(local.x, local.z);
    const auto& tune = c->tuning();
    const float steerMax =
        std::max(1.0f, tune.steerAngle + (tune.highSpeedSteerAngle - tune.steerAngle) *
                                             std::clamp(c->speed() / tune.highSpeedSteerKmh, 0.0f, 1.0f));
    const float curvature = 2 * std::sin(angle) / dist;
    in.steer = std::clamp(std::atan(curvature * 2.7f) * 57.29578f / steerMax, -1.0f, 1.0f);
    // Facing away from the point: turn round at full lock.
    if (std::fabs(angle) > 1.57f) in.steer = angle < 0 ? -1.0f : 1.0f;
    float want = maximumSpeed;
    const float bend = std::fabs(curvature);
    if (bend > 1e-4f) want = std::min(want, std::sqrt(lateralGrip / bend) * 3.6f);
    if (std::fabs(angle) > 1.2f) want = std::min(want, 30.0f);
    if (engine::WaypointContainer* w = course_.get())
        want = std::min(want, std::max(25.0f, BendSpeed(*w, current_, t.position(), lateralGrip, bends_)));
    const float v = c->speed();
    if (v < want)
        in.throttle = std::clamp((want - v) / 10.0f, 0.2f, 1.0f);
    else if (v > want + 6)
        in.brake = std::clamp((v - want) / 20.0f, 0.1f, 1.0f);
    return in;
}

void Autopilot::Press(engine::Ref<engine::TouchButton>& b, const char* name, bool on) {
    if (!b)
        if (engine::GameObject* o = rt().Find(name)) b = o->GetComponent<engine::TouchButton>();
    engine::TouchButton* button = b.get();
    if (!button) return;
    if (button->pressed == on) return;
    if (on)
        button->OnPointerDown({});
    else
        button->OnPointerUp({});
    // Pressed now, as a finger that went down before this frame's inputs were read.
    button->input = on ? 1.0f : 0.0f;
}

void Autopilot::LateUpdate() {
    if (!handbrake_)
        if (engine::GameObject* o = rt().Find("Handbrake")) handbrake_ = o->GetComponent<engine::TouchButton>();
    engine::TouchButton* h = handbrake_.get();
    held_ = h && h->input >= 0.5f;
}

void Autopilot::Update() {
    engine::CarInput in = Want();
    // Held at the start and the finish: no gas against the handbrake.
    if (held_) in = {};
    // Each button held for its share of the frames.
    auto duty = [](float& acc, float share) {
        acc += share;
        if (acc >= 1) {
            acc -= 1;
            return true;
        }
        return false;
    };
    Press(gas_, "Gas", duty(accGas_, in.throttle));
    Press(brake_, "Brake", duty(accBrake_, in.brake));
    // The wheels turn toward the held side and back to straight when let go: hold a side
    // while the wheels are short of the angle wanted.
    float wheels = 0, wanted = 0, margin = 0;
    if (engine::CarController* c = car_.get()) {
        const auto& tune = c->tuning();
        const float max = tune.steerAngle + (tune.highSpeedSteerAngle - tune.steerAngle) *
                                                std::clamp(c->speed() / tune.highSpeedSteerKmh, 0.0f, 1.0f);
        wheels = c->steerAngle();
        wanted = in.steer * max;
        // At speed a frame's turn of the wheels is most of the lock: press only when short
        // by more than half of it.
        if (c->speed() > 120) margin = tune.steerRate * rt().time().deltaTime / 2;
    }
    Press(right_, "Right", wanted > 0.5f && wheels < wanted - margin);
    Press(left_, "Left", wanted < -0.5f && wheels > wanted + margin);
}

void Autopilot::OnDisable() {
    for (auto* b : {&gas_, &brake_, &left_, &right_})
        if (engine::TouchButton* button = b->get(); button && button->pressed) button->OnPointerUp({});
}

}  // namespace brontavel
