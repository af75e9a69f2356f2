#include "driving/autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "driving/parkour.h"
#include "driving/race.h"
#include "driving/race_courses.h"
#include "driving/radar_challenge.h"
#include "driving/traffic.h"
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

float PursuitSteer(const engine::Transform& t, Vector3 aim, const engine::CarController& c) {
    aim.y = t.position().y;
    const Vector3 local = t.InverseTransformPoint(aim);
    const float dist = std::max(1.0f, std::sqrt(local.x * local.x + local.z * local.z));
    const float angle = std::atan2(local.x, local.z);
    const auto& tune = c.tuning();
    const float steerMax =
        std::max(1.0f, tune.steerAngle + (tune.highSpeedSteerAngle - tune.steerAngle) *
                                             std::clamp(c.speed() / tune.highSpeedSteerKmh, 0.0f, 1.0f));
    const float curvature = 2 * std::sin(angle) / dist;
    return std::clamp(std::atan(curvature * 2.7f) * 57.29578f / steerMax, -1.0f, 1.0f);
}

void RaceDriver::LookForOthers() {
    const float now = rt().time().unscaledTime;
    if (now < nextLookup_) return;
    nextLookup_ = now + 2;
    others_.clear();
    for (int k = 0; k <= 5; ++k) {
        engine::GameObject* o =
            rt().Find(k == 0 ? std::string("Player(Clone)") : "CarAI" + std::to_string(k) + "(Clone)");
        if (o && o != &gameObject())
            if (auto* body = o->GetComponent<engine::RigidBody>()) others_.emplace_back(body);
    }
}

void RaceDriver::FixedUpdate() {
    engine::WaypointContainer* w = waypointsContainer.get();
    engine::CarController* c = car();
    if (!w || w->count() < 2 || !c) {
        GameAiCarController::FixedUpdate();
        return;
    }
    engine::Transform& t = transform();
    const Vector3 here = t.position();
    // Put back on the course (a respawn): the way across is found again.
    if (stepped_ && Vector3::Distance(here, last_) > 10) giveWay_.Reset();
    last_ = here;
    stepped_ = true;
    LookForOthers();
    seen_.clear();
    for (const auto& ref : others_)
        if (engine::RigidBody* body = ref.get(); body && body->gameObject().activeInHierarchy())
            seen_.push_back({body->transform().position(), body->velocity()});
    const Vector3 point = w->Position(currentWaypoint);
    Vector3 dir = point - w->Position(currentWaypoint - 1);
    dir.y = 0;
    dir = dir.Normalized();
    const Vector3 velocity = rb ? rb->velocity() : Vector3{};
    giveWay_.Step(here, velocity, point, dir, seen_, rt().time().fixedDeltaTime);

    const float bend = std::max(25.0f, BendSpeed(*w, currentWaypoint, here, lateralGrip, bends_));
    const float way = giveWay_.speedLimit();
    speedLimit = std::max(1.0f, std::min(bend, way));
    GameAiCarController::FixedUpdate();
    // Aimed beside the line to pass, and braking down to a standstill short of a car ahead
    // (the driver alone lets a car roll the last few km/h): 1.1 m/s^2 for each km/h over,
    // and at least 6.6.
    engine::CarInput& in = c->input;
    const float offset = giveWay_.offset();
    if (std::fabs(offset) > 0.3f) {
        const Vector3 right{dir.z, 0, -dir.x};
        const Vector3 abreast = point + dir * Vector3::Dot(here - point, dir);
        const Vector3 aim =
            (giveWay_.passing() ? abreast + dir * giveWay_.passAhead() : point) + right * offset;
        in.steer = PursuitSteer(t, aim, *c);
    }
    if (way < 2) in.throttle = 0;
    if (way < c->speed()) {
        in.throttle = 0;
        in.brake = Vector3::Dot(velocity, t.forward()) > 0.5f
                       ? c->BrakeFor(std::max(6.6f, 1.1f * (c->speed() - way)))
                       : 0.0f;
    }
}

void Autopilot::Start() {
    car_ = GetComponent<engine::CarController>();
    if (const ClassDriving* row = DrivingFor(rt().store().GetString("classCar"))) {
        maximumSpeed = row->maximumSpeed;
        lateralGrip = row->lateralGrip;
    }
}

void Autopilot::Take(Route route, Source source, engine::Component* from) {
    route_ = std::move(route);
    source_ = source;
    from_ = from;
    current_ = -1;
    giveWay_.Reset();
    // Each point's arriving leg and the bend it makes (none at an open line's ends).
    const size_t n = route_.points.size();
    legIn_.assign(n, 0);
    curvature_.assign(n, 0);
    for (size_t i = 0; i < n && n >= 3; ++i) {
        const bool first = i == 0, last = i + 1 == n;
        if (!route_.closed && first) continue;
        const Vector3 a = route_.points[first ? n - 1 : i - 1], p = route_.points[i];
        Vector3 in = p - a;
        in.y = 0;
        legIn_[i] = FlatLength(in);
        if (!route_.closed && last) continue;
        Vector3 out = route_.points[last ? 0 : i + 1] - p;
        out.y = 0;
        const float lin = FlatLength(in), lout = FlatLength(out);
        if (lin < 1e-3f || lout < 1e-3f) continue;
        const float turn =
            std::acos(std::clamp((in.x * out.x + in.z * out.z) / (lin * lout), -1.0f, 1.0f));
        if (turn >= 0.02f) curvature_[i] = turn / ((lin + lout) / 2);
    }
}

void Autopilot::Choose() {
    const float now = rt().time().unscaledTime;
    if (now < nextLookup_ && !from_.Destroyed() && !route_.points.empty()) return;
    nextLookup_ = now + 1;
    // The race it follows, still running, is the one there is (a walk of the world for it is
    // dear in the City).
    if (source_ == Source::Race)
        if (auto* race = static_cast<Race*>(from_.get());
            race && race->enabled() && race->gameObject().activeInHierarchy() &&
            !race->disableUpdate)
            return;
    if (Race* race = rt().FindObjectOfType<Race>(); race && !race->disableUpdate) {
        if (source_ == Source::Race && from_.get() == race) return;
        engine::GameObject* o = rt().Find("Waypoints Container");
        auto* w = o ? o->GetComponent<engine::WaypointContainer>() : nullptr;
        if (w && w->count() >= 2) {
            Route line;
            for (int i = 0; i < static_cast<int>(w->count()); ++i) line.points.push_back(w->Position(i));
            Take(std::move(line), Source::Race, race);
            return;
        }
    }
    if (RadarChallenge* radar = rt().FindObjectOfType<RadarChallenge>(); radar && !radar->disableUpdate)
        if (const RadarCourse* c = RadarCourseNumber(radar->number())) {
            if (source_ != Source::Radar || from_.get() != radar) Take(RadarRoute(*c), Source::Radar, radar);
            return;
        }
    if (Parkour* parkour = rt().FindObjectOfType<Parkour>(); parkour && !parkour->disableUpdate)
        if (const ParkourCourse* c = ParkourCourseNumber(parkour->number())) {
            if (source_ != Source::Parkour || from_.get() != parkour)
                Take(ParkourRoute(*c), Source::Parkour, parkour);
            return;
        }
    if (source_ != Source::Street)
        Take(StreetRoute(transform().position(), transform().forward()), Source::Street, nullptr);
}

// The nearest point ahead, on a stretch of the line that runs the way the car faces when
// there is one.
void Autopilot::PickAhead() {
    engine::Transform& t = transform();
    const int n = static_cast<int>(route_.points.size());
    const Vector3 f = t.forward();
    float best = 1e30f;
    current_ = 0;
    for (int i = 0; i < n; ++i) {
        const Vector3 p = route_.points[static_cast<size_t>(i)];
        const Vector3 local = t.InverseTransformPoint(p);
        float d = local.x * local.x + local.z * local.z;
        const int next = i + 1 < n ? i + 1 : route_.closed ? 0 : i;
        const Vector3 along = route_.points[static_cast<size_t>(next)] - p;
        if (next != i && along.x * f.x + along.z * f.z < 0) d += 1e6f;
        if (local.z > 0 && d < best) {
            best = d;
            current_ = i;
        }
    }
}

float Autopilot::BendAhead(Vector3 position) const {
    constexpr float kDecel = 6;
    constexpr int kAhead = 36;
    const int n = static_cast<int>(route_.points.size());
    float best = 1e9f;
    float along = 0;
    Vector3 from = position;
    for (int j = 0; j < kAhead && j < n; ++j) {
        int k = current_ + j;
        if (k >= n) {
            if (!route_.closed) break;
            k -= n;
        }
        const Vector3 p = route_.points[static_cast<size_t>(k)];
        along += j == 0 ? FlatLength(p - from) : legIn_[static_cast<size_t>(k)];
        from = p;
        const float curvature = curvature_[static_cast<size_t>(k)];
        if (curvature == 0) continue;
        // A tight turn (turning round in a street) is taken gently, the wheels near full lock.
        const float grip = curvature > 1.0f / 12 ? lateralGrip / 2 : lateralGrip;
        const float corner = std::sqrt(grip / curvature);
        best = std::min(best, std::sqrt(corner * corner + 2 * kDecel * along) * 3.6f);
    }
    // An open line ends: stop at its last point.
    if (!route_.closed && n > 0) {
        float left = FlatLength(route_.points[static_cast<size_t>(current_)] - position);
        for (int k = current_ + 1; k < n; ++k) left += legIn_[static_cast<size_t>(k)];
        best = std::min(best, std::sqrt(2 * kDecel * std::max(0.0f, left - 3)) * 3.6f);
    }
    return best;
}

void Autopilot::LookForOthers() {
    const float now = rt().time().unscaledTime;
    if (now >= nextOthers_) {
        nextOthers_ = now + 2;
        others_.clear();
        for (int k = 1; k <= 5; ++k)
            if (engine::GameObject* o = rt().Find("CarAI" + std::to_string(k) + "(Clone)"))
                if (auto* body = o->GetComponent<engine::RigidBody>())
                    others_.push_back({engine::Ref<engine::RigidBody>(body), {}});
        if (engine::GameObject* holder = rt().Find("TrafficHolder"))
            for (engine::GameObject* o : holder->children())
                if (auto* body = o->GetComponent<engine::RigidBody>())
                    others_.push_back({engine::Ref<engine::RigidBody>(body),
                                       engine::Ref<TrafficCar>(o->GetComponent<TrafficCar>())});
    }
    near_.clear();
    const Vector3 me = transform().position();
    for (const Other& other : others_) {
        engine::RigidBody* body = other.body.get();
        if (!body || !body->gameObject().activeInHierarchy()) continue;
        const Vector3 p = body->transform().position();
        if (std::fabs(p.x - me.x) > 150 || std::fabs(p.z - me.z) > 150) continue;
        // A traffic car is moved along its lane: its speed is the lane's.
        Vector3 v = body->velocity();
        if (TrafficCar* traffic = other.traffic.get(); traffic && !traffic->hit)
            v = body->transform().forward() * traffic->currentSpeed();
        near_.push_back({p, v});
    }
}

engine::CarInput Autopilot::Want() {
    engine::CarInput in;
    engine::CarController* c = car_.get();
    engine::Transform& t = transform();
    const Vector3 here = t.position();
    // Put somewhere else (a respawn, a teleport): the line is taken up again from there.
    if (seen_ && Vector3::Distance(here, last_) > 15) {
        current_ = -1;
        giveWay_.Reset();
        if (source_ == Source::Street) source_ = Source::None;
    }
    last_ = here;
    seen_ = true;
    Choose();
    const int n = static_cast<int>(route_.points.size());
    if (!c || n == 0) return in;
    if (current_ < 0) PickAhead();
    // Slow, it looks less far ahead, and so keeps to a tight line.
    const float reach = std::clamp(c->speed() / 3.6f * 0.8f, 5.0f, passRadius);
    for (int guard = 0; guard < n; ++guard) {
        Vector3 p = route_.points[static_cast<size_t>(current_)];
        p.y = here.y;
        if (Vector3::Distance(p, here) >= reach) break;
        if (!route_.closed && current_ == n - 1) break;
        current_ = (current_ + 1) % n;
    }
    const Vector3 point = route_.points[static_cast<size_t>(current_)];
    Vector3 dir = point - route_.points[static_cast<size_t>((current_ + n - 1) % n)];
    dir.y = 0;
    dir = current_ == 0 && !route_.closed ? t.forward() : dir.Normalized();
    LookForOthers();
    const auto* body = GetComponent<engine::RigidBody>();
    giveWay_.Step(here, body ? body->velocity() : Vector3{}, point, dir, near_, rt().time().deltaTime);
    Vector3 aim = point;
    if (std::fabs(giveWay_.offset()) > 0.3f) {
        const Vector3 right{dir.z, 0, -dir.x};
        const Vector3 abreast = point + dir * Vector3::Dot(here - point, dir);
        aim = (giveWay_.passing() ? abreast + dir * giveWay_.passAhead() : point) + right * giveWay_.offset();
    }
    aim.y = here.y;
    const Vector3 local = t.InverseTransformPoint(aim);
    const float dist = std::max(1.0f, std::sqrt(local.x * local.x + local.z * local.z));
    const float angle = std::atan2(local.x, local.z);
    in.steer = PursuitSteer(t, aim, *c);
    // Facing away from the point: round at full lock, slowly.
    if (std::fabs(angle) > 1.57f) in.steer = angle < 0 ? -1.0f : 1.0f;
    float want = maximumSpeed;
    const float bend = std::fabs(2 * std::sin(angle) / dist);
    if (bend > 1e-4f) want = std::min(want, std::sqrt(lateralGrip / bend) * 3.6f);
    if (std::fabs(angle) > 1.2f) want = std::min(want, 15.0f);
    want = std::min(want, std::max(15.0f, BendAhead(here)));
    if (!route_.closed) want = std::min(want, BendAhead(here));
    want = std::min(want, giveWay_.speedLimit());
    const float v = c->speed();
    if (v < want)
        in.throttle = want < 2 ? 0 : std::clamp((want - v) / 10.0f, 0.2f, 1.0f);
    else if (v > want + (want < 20 ? 2 : 6))  // as the opponents brake for a car ahead
        in.brake = c->BrakeFor(std::max(6.6f, 1.1f * (v - want)));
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
