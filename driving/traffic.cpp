/*
 * Runs ambient cars along fixed lanes and lets physics take over those that get hit.
 * BuildTrafficLanes turns the road list into directed lanes that refer to each other by index, so
 * the vector's order must stay as built. TrafficManager spawns cars on them and in each fixed step
 * passes every active car to Drive, or to Recover after a hit. Drive sets the speed from Gap,
 * advances along the lane or a curve, and lets Decide start the next curve. OnCollisionEnter leads
 * to Hit, which frees the body until Recover puts it back on a lane.
 */
#include "driving/traffic.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/render.h"
#include "engine/runtime.h"

namespace brontavel {

namespace {

using engine::Vector3;

constexpr float kMinLane = 40;          // shorter clipped lanes carry no traffic
constexpr float kRightRadius = 7, kLeftRadius = 11;
constexpr float kTurnRoundAt = 12;      // m before the lane's end
constexpr float kTurnRoundReach = 8;
constexpr float kLookAhead = 45;        // m
constexpr float kCorridor = 2.4f;       // half width of what counts as ahead
constexpr float kStandstillGap = 2.5f;  // m between bumpers when stopped
constexpr float kComfortBrake = 4, kMaxBrake = 9, kAccel = 2.5f;  // m/s^2
constexpr float kTurnSpeed = 7;         // m/s
constexpr float kRightChance = 0.3f, kLeftChance = 0.2f;
constexpr float kSettleSpeed = 0.5f, kSettleSeconds = 1.5f, kGiveUpSeconds = 12;
constexpr float kBackOnLane = 12;       // farther from a lane a settled car starts elsewhere
constexpr float kSpawnSpacing = 25;

// d is a flat unit direction: heading +z gives +x, heading +x gives -z.
Vector3 RightOf(Vector3 d) { return {d.z, 0, -d.x}; }

float Flat(Vector3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

Vector3 BezierAt(const Vector3 (&b)[4], float t) {
    const float u = 1 - t;
    return b[0] * (u * u * u) + b[1] * (3 * u * u * t) + b[2] * (3 * u * t * t) + b[3] * (t * t * t);
}

Vector3 BezierTangent(const Vector3 (&b)[4], float t) {
    const float u = 1 - t;
    return (b[1] - b[0]) * (3 * u * u) + (b[2] - b[1]) * (6 * u * t) + (b[3] - b[2]) * (3 * t * t);
}

// The true length lies between the chord and the control polygon, so their mean is close without
// integrating: a right turn of radius 7 gives 11.03 against 11.00 for the arc. The floor keeps
// Drive from dividing by zero.
float BezierLength(const Vector3 (&b)[4]) {
    const float chord = Vector3::Distance(b[0], b[3]);
    const float hull = Vector3::Distance(b[0], b[1]) + Vector3::Distance(b[1], b[2]) +
                       Vector3::Distance(b[2], b[3]);
    return std::max((chord + hull) / 2, 0.1f);
}

// Relies on turns being sorted by s. A turn exactly at s counts as passed, and the result equals
// the size when none is left.
int FirstTurnAfter(const TrafficLane& lane, float s) {
    int i = 0;
    while (i < static_cast<int>(lane.turns.size()) && lane.turns[static_cast<size_t>(i)].s <= s)
        ++i;
    return i;
}

}  // namespace

// Works in two passes, because a turn holds the index of its target lane, which may come from a
// later road: first all lanes are laid out, then they are linked.
std::vector<TrafficLane> BuildTrafficLanes(const std::vector<world::Road>& roads,
                                           const std::vector<world::Rect>& areas) {
    std::vector<TrafficLane> lanes;
    // One road within one area. Its lanes sit together from firstLane on: perDirection of them
    // towards plus, then as many towards minus.
    struct Segment {
        int firstLane, perDirection;
    };
    std::vector<Segment> segments;
    for (const world::Road& r : roads) {
        if (r.bridge) continue;
        for (const world::Rect& area : areas) {
            const bool alongX = r.alongX();
            const float across = alongX ? r.a.y : r.a.x;
            if (alongX ? (across < area.minZ || across > area.maxZ)
                       : (across < area.minX || across > area.maxX))
                continue;
            const float lo = std::max(alongX ? std::min(r.a.x, r.b.x) : std::min(r.a.y, r.b.y),
                                      alongX ? area.minX : area.minZ);
            const float hi = std::min(alongX ? std::max(r.a.x, r.b.x) : std::max(r.a.y, r.b.y),
                                      alongX ? area.maxX : area.maxZ);
            if (hi - lo < kMinLane) continue;
            const int perDirection = std::max(1, r.lanes / 2);
            const int segment = static_cast<int>(segments.size());
            segments.push_back({static_cast<int>(lanes.size()), perDirection});
            for (int sign : {1, -1}) {
                const Vector3 dir = alongX ? Vector3{static_cast<float>(sign), 0, 0}
                                           : Vector3{0, 0, static_cast<float>(sign)};
                const float from = sign > 0 ? lo : hi;
                const Vector3 centre = alongX ? Vector3{from, world::kRoadTop, across}
                                              : Vector3{across, world::kRoadTop, from};
                // k counts outward from the middle of the road, with lane centres 0.5, 1.5 and so
                // on lane widths to the right of travel.
                for (int k = 0; k < perDirection; ++k) {
                    TrafficLane lane;
                    lane.start = centre + RightOf(dir) * ((static_cast<float>(k) + 0.5f) *
                                                          world::kLaneWidth);
                    lane.dir = dir;
                    lane.length = hi - lo;
                    lane.road = segment;
                    lane.index = k;
                    lanes.push_back(lane);
                }
            }
        }
    }
    for (TrafficLane& lane : lanes) {
        // With firstLane 4 and perDirection 2, lanes 4 and 5 run towards plus and both get 6,
        // while 6 and 7 get 4.
        const Segment& own = segments[static_cast<size_t>(lane.road)];
        // The innermost lane of the other way.
        lane.opposite = own.firstLane + (lane.dir.x + lane.dir.z > 0 ? own.perDirection : 0);
        for (size_t m = 0; m < lanes.size(); ++m) {
            const TrafficLane& to = lanes[m];
            // Directions are unit vectors along x or z, so the dot product is exactly 0 for
            // crossing lanes and the test needs no tolerance.
            if (to.road == lane.road || Vector3::Dot(to.dir, lane.dir) != 0) continue;
            const int perDirection = segments[static_cast<size_t>(to.road)].perDirection;
            const bool right = Vector3::Dot(to.dir, RightOf(lane.dir)) > 0.5f;
            // Right into the outer lane, left into the inner one.
            if (to.index != (right ? perDirection - 1 : 0)) continue;
            // corner is where the two centre lines cross. The curve leaves one radius before it
            // and joins one radius after: with the corner 60 m along, a right turn starts at 53.
            const Vector3 corner = lane.dir.x != 0 ? Vector3{to.start.x, world::kRoadTop, lane.start.z}
                                                   : Vector3{lane.start.x, world::kRoadTop, to.start.z};
            const float radius = right ? kRightRadius : kLeftRadius;
            const float s = Vector3::Dot(corner - lane.start, lane.dir) - radius;
            const float toS = Vector3::Dot(corner - to.start, to.dir) + radius;
            // The curve must start on this lane and the corner must lie on the target lane, and
            // neither end may fall in the last 12 m, where cars turn round.
            if (s < 0 || s > lane.length - kTurnRoundAt || toS < radius ||
                toS > to.length - kTurnRoundAt)
                continue;
            lane.turns.push_back({s, static_cast<int>(m), toS, right});
        }
        // FirstTurnAfter and Decide walk the turns in this order and stop at the first one ahead.
        std::sort(lane.turns.begin(), lane.turns.end(),
                  [](const TrafficLane::Turn& a, const TrafficLane::Turn& b) { return a.s < b.s; });
    }
    return lanes;
}

// ---- car

float TrafficCar::currentSpeed() const {
    // A driven car is moved by its transform, so its own speed counts; after a hit the body's
    // velocity does.
    if (!hit) return speed;
    const auto* body = GetComponent<engine::RigidBody>();
    return body ? body->velocity().Magnitude() : 0;
}

// One hit is enough until Recover clears the flag. Kinematic partners are passed over, so two
// driven cars do not knock each other loose, but a car already hit can free the next one.
void TrafficCar::OnCollisionEnter(const engine::Collision& c) {
    TrafficManager* m = manager.get();
    if (hit || !m || !c.collider) return;
    engine::RigidBody* other = c.collider->attachedRigidbody();
    if (!other || other->isKinematic) return;
    m->Hit(*this, c, *other);
}

// ---- manager

int TrafficManager::CarsForQuality(int quality, int otherwise) {
    switch (quality) {
        case 0:
            return 5;
        case 1:
            return 10;
        case 2:
            return 15;
        default:
            return otherwise;
    }
}

void TrafficManager::Start() {
    if (started_) return;
    started_ = true;
    numberOfCars = CarsForQuality(rt().store().GetInt("qualitySettings"), numberOfCars);
    Spawn();
}

void TrafficManager::OnEnable() {
    for (auto& car : cars_)
        if (TrafficCar* c = car.get()) c->gameObject().SetActive(true);
}

void TrafficManager::OnDisable() {
    for (auto& car : cars_)
        if (TrafficCar* c = car.get()) c->gameObject().SetActive(false);
}

void TrafficManager::Spawn() {
    engine::GameObject* parent = holder.get();
    if (!parent || lanes.empty()) return;
    float total = 0;
    for (const TrafficLane& l : lanes) total += l.length;
    engine::GameObject* player = Player();
    for (int n = 1; n <= numberOfCars; ++n) {
        engine::GameObject& o = parent->CreateChild("TrafficCar" + std::to_string(n));
        o.SetLayer(carLayer);
        o.AddComponent<engine::BoxCollider>(Vector3{0, 0.15f + TrafficCar::kHeight / 2, 0},
                                            Vector3{TrafficCar::kWidth, TrafficCar::kHeight,
                                                    TrafficCar::kLength});
        auto& body = o.AddComponent<engine::RigidBody>();
        body.isKinematic = true;
        body.mass = TrafficCar::kMass;
        body.angularDrag = 0.5f;
        auto& shape = o.AddComponent<engine::MeshRenderer>();
        shape.shape = engine::MeshRenderer::Shape::Box;
        auto& car = o.AddComponent<TrafficCar>();
        car.manager = this;
        car.cruise = random_.Range(9.0f, 13.0f);
        cars_.push_back(&car);
        // A free place on a lane, away from the player and the other cars.
        for (int attempt = 0; attempt < 200; ++attempt) {
            // Lanes are drawn in proportion to their length: with lanes of 100 and 300 m, a pick
            // of 250 becomes 150 on the second. The last lane takes whatever rounding leaves over.
            float pick = random_.Range(0.0f, total);
            size_t l = 0;
            while (l + 1 < lanes.size() && pick > lanes[l].length) pick -= lanes[l++].length;
            const TrafficLane& lane = lanes[l];
            const float s = random_.Range(10.0f, lane.length - 25);
            const Vector3 p = lane.At(s);
            bool free = Flat(p - keepClear) >= keepClearRadius &&
                        (!player || Flat(p - player->transform().position()) >= keepClearRadius);
            // The new car is already last in cars_ and not yet placed, so k stops before it.
            for (size_t k = 0; free && k + 1 < cars_.size(); ++k)
                if (TrafficCar* other = cars_[k].get())
                    free = Flat(other->transform().position() - p) >= kSpawnSpacing;
            // The last attempt is taken even when crowded, so the car still gets a lane. Place
            // zeroes the speed, hence the cruise speed is set after it.
            if (free || attempt == 199) {
                Place(car, static_cast<int>(l), s);
                car.speed = car.cruise;
                break;
            }
        }
    }
}

// Resets the whole driving state, so a car on a curve leaves it; lane must be a valid index.
void TrafficManager::Place(TrafficCar& car, int lane, float s) {
    const TrafficLane& l = lanes[static_cast<size_t>(lane)];
    car.lane = lane;
    car.s = s;
    car.turning = false;
    car.speed = 0;
    car.nextTurn = FirstTurnAfter(l, s);
    const Vector3 p = l.At(s);
    const float yaw = std::atan2(l.dir.x, l.dir.z) * 57.2957795f;
    if (auto* body = car.GetComponent<engine::RigidBody>())
        body->Teleport(p, engine::Quaternion::Euler(0, yaw, 0), true);
}

engine::GameObject* TrafficManager::Player() {
    if (engine::GameObject* p = player_.get()) return p;
    if (playerLookup_-- > 0) return nullptr;
    playerLookup_ = 25;  // looked for again every half second while there is none
    player_ = rt().Find("Player(Clone)");
    return player_.get();
}

void TrafficManager::FixedUpdate() {
    engine::GameObject* parent = holder.get();
    if (!parent || !parent->activeInHierarchy() || lanes.empty()) return;
    const float dt = rt().time().fixedDeltaTime;
    Player();
    // Read once per step; a car's entry follows it as it moves.
    seen_.assign(cars_.size(), {});
    // seen_ runs parallel to cars_; a missing or inactive car leaves an empty entry that Gap
    // skips. Cars that were hit are listed too, so traffic stops behind them.
    for (size_t k = 0; k < cars_.size(); ++k)
        if (const TrafficCar* c = cars_[k].get(); c && c->gameObject().activeInHierarchy())
            seen_[k] = {c, c->transform().position()};
    const engine::GameObject* p = player_.get();
    playerSeen_ = p != nullptr;
    if (p) playerAt_ = p->transform().position();
    for (size_t k = 0; k < cars_.size(); ++k) {
        TrafficCar* car = cars_[k].get();
        if (!car || !car->gameObject().activeInHierarchy()) continue;
        if (car->hit)
            Recover(*car, dt);
        else
            Drive(*car, dt);
        // Cars later in the list judge their gap by where this one stands now.
        seen_[k].position = car->transform().position();
    }
    seen_.clear();
}

// Measures along heading, which must have unit length. Centre distance less one car length is the
// space between bumpers, the player's car being taken as equally long. The result runs from 0 to
// 45, which is also the value for a free road.
float TrafficManager::Gap(const TrafficCar& self, Vector3 pos, Vector3 heading) const {
    float gap = kLookAhead;
    auto consider = [&](Vector3 q) {
        const Vector3 d{q.x - pos.x, 0, q.z - pos.z};
        // Farther than 100 m either way is out of the look-ahead and the corridor whatever
        // the heading.
        if (std::fabs(d.x) > 100 || std::fabs(d.z) > 100) return;
        const float ahead = Vector3::Dot(d, heading);
        if (ahead <= 0 || ahead > kLookAhead + TrafficCar::kLength) return;
        const Vector3 side = d - heading * ahead;
        if (Flat(side) > kCorridor) return;
        gap = std::min(gap, ahead - TrafficCar::kLength);
    };
    for (const Seen& other : seen_)
        if (other.car && other.car != &self) consider(other.position);
    if (playerSeen_) consider(playerAt_);
    return std::max(gap, 0.0f);
}

// Called on a lane, after s has moved on. Once it sets up a curve, car.lane is already the target
// lane, while car.s is stale until Drive finishes the curve.
void TrafficManager::Decide(TrafficCar& car) {
    const TrafficLane& lane = lanes[static_cast<size_t>(car.lane)];
    const Vector3 here = lane.At(car.s);
    while (car.nextTurn < static_cast<int>(lane.turns.size())) {
        const TrafficLane::Turn& turn = lane.turns[static_cast<size_t>(car.nextTurn)];
        if (turn.s > car.s) break;
        // Counted as passed before the draw, so a turn gets a single draw per approach.
        ++car.nextTurn;
        if (random_.value() >= (turn.right ? kRightChance : kLeftChance)) continue;
        const TrafficLane& to = lanes[static_cast<size_t>(turn.lane)];
        // 0.5523 of the radius is the arm length with which a cubic curve closely follows a
        // quarter circle; for radius 7 that is 3.87 m.
        const float reach = (turn.right ? kRightRadius : kLeftRadius) * 0.5523f;
        const Vector3 end = to.At(turn.toS);
        // Starts from the car's place rather than the turn's s, so the distance it ran past does
        // not make it jump back.
        car.bezier[0] = here;
        car.bezier[1] = here + lane.dir * reach;
        car.bezier[2] = end - to.dir * reach;
        car.bezier[3] = end;
        car.turning = true;
        car.turnT = 0;
        car.turnLength = BezierLength(car.bezier);
        car.toS = turn.toS;
        car.lane = turn.lane;
        return;
    }
    if (car.s < lane.length - kTurnRoundAt || lane.opposite < 0) return;
    // The lane ends: round into the other way.
    const TrafficLane& back = lanes[static_cast<size_t>(lane.opposite)];
    // The way back is measured from its own start, at this lane's far end, so the same spot is the
    // length less s: 88.2 on a 100 m lane becomes 11.8.
    const float backS = std::clamp(back.length - car.s, 0.0f, back.length);
    const Vector3 end = back.At(backS);
    car.bezier[0] = here;
    car.bezier[1] = here + lane.dir * kTurnRoundReach;
    // This arm also points along lane.dir, because the car comes back from farther out. Arms of 8
    // m make the curve reach 6 m forward, inside the roughly 12 m left.
    car.bezier[2] = end + lane.dir * kTurnRoundReach;
    car.bezier[3] = end;
    car.turning = true;
    car.turnT = 0;
    car.turnLength = BezierLength(car.bezier);
    car.toS = backS;
    car.lane = lane.opposite;
}

void TrafficManager::PlaceOnPath(const TrafficCar& car, Vector3& pos, Vector3& heading) const {
    if (car.turning) {
        pos = BezierAt(car.bezier, car.turnT);
        heading = BezierTangent(car.bezier, car.turnT).Normalized();
    } else {
        const TrafficLane& lane = lanes[static_cast<size_t>(car.lane)];
        pos = lane.At(car.s);
        heading = lane.dir;
    }
}

void TrafficManager::Drive(TrafficCar& car, float dt) {
    Vector3 pos, heading;
    PlaceOnPath(car, pos, heading);
    const float gap = Gap(car, pos, heading);
    // The speed from which 4 m/s^2 stops the car 2.5 m short, by v^2 = 2ad: a gap of 20.5 m gives
    // sqrt(8 * 18) = 12 m/s. A free 45 m gives 18.4, above the cruise speeds drawn in Spawn, and a
    // gap under 2.5 m gives 0.
    float target = std::min(car.cruise,
                            std::sqrt(2 * kComfortBrake * std::max(0.0f, gap - kStandstillGap)));
    if (car.turning) target = std::min(target, kTurnSpeed);
    // Braking may exceed the comfortable rate, up to 9 m/s^2, when something turns up close.
    if (target < car.speed)
        car.speed = std::max(target, car.speed - kMaxBrake * dt);
    else
        car.speed = std::min(target, car.speed + kAccel * dt);
    const float step = car.speed * dt;
    if (car.turning) {
        car.turnT += step / car.turnLength;
        if (car.turnT >= 1) {
            // What the step ran past the curve's end goes onto the new lane: turnT 1.02 on 11 m
            // gives 0.22 m beyond toS.
            const float over = (car.turnT - 1) * car.turnLength;
            car.turning = false;
            car.s = car.toS + over;
            car.nextTurn = FirstTurnAfter(lanes[static_cast<size_t>(car.lane)], car.s);
        }
    } else {
        car.s += step;
        Decide(car);
    }
    PlaceOnPath(car, pos, heading);
    Pose(car, pos, heading);
}

void TrafficManager::Pose(TrafficCar& car, Vector3 pos, Vector3 heading) {
    engine::Transform& t = car.transform();
    t.SetPosition(pos);
    // The turn is worked out again only for another heading (along a lane it stays).
    if (!car.posed_ || std::memcmp(&heading, &car.posedHeading_, sizeof heading) != 0) {
        car.posed_ = true;
        car.posedHeading_ = heading;
        car.posedRotation_ =
            engine::Quaternion::Euler(0, std::atan2(heading.x, heading.z) * 57.2957795f, 0);
    }
    // Set even when the heading is cached, since the car may have been turned by a crash in the
    // meantime.
    t.SetRotation(car.posedRotation_);
}

void TrafficManager::Hit(TrafficCar& car, const engine::Collision& c, engine::RigidBody& other) {
    auto* body = car.GetComponent<engine::RigidBody>();
    if (!body) return;
    // The contact of this step met an immovable car: both now share the impulse as two
    // bodies of their masses would.
    const Vector3 heading = car.transform().rotation() * Vector3{0, 0, 1};
    // The impulse was worked out against an immovable car, so the other body took too much of it.
    // Dividing by the sum of the masses gives both the correction for that body and the car's own
    // change: two masses of 1000 and an impulse of 20000 give 10 m/s each.
    const Vector3 share = c.impulse * (1 / (TrafficCar::kMass + std::max(other.mass, 1.0f)));
    body->isKinematic = false;
    body->SetVelocity(heading * car.speed + share);
    other.SetVelocity(other.velocity() + share);
    car.hit = true;
    car.hitTime = car.restTime = 0;
    car.speed = 0;
}

void TrafficManager::Recover(TrafficCar& car, float dt) {
    auto* body = car.GetComponent<engine::RigidBody>();
    if (!body) return;
    car.hitTime += dt;
    const bool still = body->velocity().Magnitude() < kSettleSpeed &&
                       body->angularVelocity().Magnitude() < kSettleSpeed;
    // Rest must be unbroken: one moving step starts the 1.5 s again. After 12 s the car is taken
    // back even if it still moves.
    car.restTime = still ? car.restTime + dt : 0;
    if (car.restTime < kSettleSeconds && car.hitTime < kGiveUpSeconds) return;
    // Back on the nearest lane, or on a far one when it ended up off the roads.
    const Vector3 p = car.transform().position();
    int best = -1;
    float bestS = 0, bestDistance = 1e9f;
    for (size_t l = 0; l < lanes.size(); ++l) {
        const TrafficLane& lane = lanes[l];
        // The projection onto the lane, held to 10 m after its start and 20 m before its end, so
        // the car rejoins ahead of the turn-round.
        const float s = std::clamp(Vector3::Dot(p - lane.start, lane.dir), 10.0f,
                                   std::max(10.0f, lane.length - 20));
        const float d = Flat(p - lane.At(s));
        if (d < bestDistance) {
            best = static_cast<int>(l);
            bestS = s;
            bestDistance = d;
        }
    }
    if (best < 0) return;
    const engine::GameObject* player = player_.get();
    if (bestDistance > kBackOnLane) {
        best = random_.Range(0, static_cast<int>(lanes.size()));
        const TrafficLane& lane = lanes[static_cast<size_t>(best)];
        bestS = random_.Range(10.0f, std::max(10.0f, lane.length - 25));
    }
    // Not onto the player's car: farther along the lane when it is there.
    const TrafficLane& lane = lanes[static_cast<size_t>(best)];
    const float end = std::max(10.0f, lane.length - 20);
    bool clear = false;
    // Tries 0, 10, 20 and 30 m on, but not past end; without a player the first one counts as
    // clear.
    for (float ahead = 0; ahead <= 30 && !clear; ahead += 10) {
        const float s = std::min(bestS + ahead, end);
        clear = !player ||
                Flat(player->transform().position() - lane.At(s)) > TrafficCar::kLength * 2;
        if (clear) bestS = s;
    }
    // The car stays hit and keeps its clocks, so a later step can try again.
    if (!clear) return;
    // Kinematic again before Place, because Drive moves the car by its transform.
    body->isKinematic = true;
    car.hit = false;
    Place(car, best, bestS);
}

}  // namespace brontavel
