#include "driving/give_way.h"

#include <algorithm>
#include <cmath>

#include "driving/world_layout.h"

namespace brontavel {

using engine::Vector3;

namespace {

constexpr float kCorridor = 2.6f;     // m between two cars' centres across: closer, they meet
constexpr float kClearance = 2.9f;    // m across a standing car is passed at
constexpr float kCrawl = 3;           // m/s: slower than this is a car standing in the way
constexpr float kLateralRate = 2.5f;  // m/s the aim moves across the line
constexpr float kBrake = 4;           // m/s^2, as traffic brakes for what is ahead
constexpr float kStandstillGap = 2.5f;
constexpr float kEdge = 1.6f;  // m a car's centre keeps from the road's edge
constexpr float kCrawlPast = 1.5f;  // m/s while edging out round a standing car

bool OnRoad(float x, float z) {
    for (const world::Road& r : world::TheLayout().roads)
        if (r.area().Contains(x, z)) return true;
    return false;
}

float FlatLength(Vector3 v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}

}  // namespace

float RoadRoom(Vector3 from, Vector3 dir, float upTo) {
    constexpr float kStep = 0.5f;
    float d = 0;
    while (d + kStep <= upTo && OnRoad(from.x + dir.x * (d + kStep), from.z + dir.z * (d + kStep)))
        d += kStep;
    return OnRoad(from.x, from.z) ? d : 0;
}

void GiveWay::Step(Vector3 me, Vector3 velocity, Vector3 point, Vector3 dir,
                   std::span<const Other> others, float dt) {
    const Vector3 right{dir.z, 0, -dir.x};
    auto across = [&](Vector3 p) { return Vector3::Dot(p - point, right); };
    auto ahead = [&](const Other& o) {
        return Vector3::Dot(Vector3{o.position.x - me.x, 0, o.position.z - me.z}, dir);
    };
    const float myLat = across(me);
    if (!started_) {
        offset_ = myLat;
        started_ = true;
    }
    const float mySpeed = Vector3::Dot(velocity, dir);
    const float lookAhead = std::max(30.0f, mySpeed * 2);
    // The nearest car standing in the way, of the car or of the line it aims along.
    const Other* block = nullptr;
    float blockAlong = lookAhead;
    for (const Other& o : others) {
        const float along = ahead(o);
        const float lat = across(o.position);
        if (along > 0 && along < blockAlong && FlatLength(o.velocity) < kCrawl &&
            (std::fabs(lat - offset_) < kCorridor || std::fabs(lat - myLat) < kCorridor)) {
            block = &o;
            blockAlong = along;
        }
    }
    // Is a way past it `lat` across the line clear of the cars abreast of it?
    auto clear = [&](float lat) {
        for (const Other& o : others)
            if (&o != block && std::fabs(ahead(o) - blockAlong) <= kLength + 4 &&
                std::fabs(across(o.position) - lat) < kCorridor)
                return false;
        return true;
    };
    float target = 0;
    if (block) {
        // The side with room on the road, nearer the present aim; none: stay and brake. A car
        // beside its lane keeps to its own side: the other is across the standing car's nose.
        const float blockLat = across(block->position);
        const bool behind = std::fabs(blockLat - myLat) < kCorridor;
        const Vector3 abreast = point + dir * Vector3::Dot(block->position - point, dir);
        const float maxRight = RoadRoom(abreast, right, 12) - kEdge;
        const float maxLeft = RoadRoom(abreast, right * -1.0f, 12) - kEdge;
        target = offset_;
        float best = 1e9f;
        for (float side : {blockLat + kClearance, blockLat - kClearance}) {
            if (side > maxRight || side < -maxLeft || !clear(side)) continue;
            if (!behind && (side - blockLat) * (myLat - blockLat) < 0) continue;
            if (std::fabs(side - offset_) < best) {
                best = std::fabs(side - offset_);
                target = side;
            }
        }
    }
    const float next = offset_ + std::clamp(target - offset_, -kLateralRate * dt, kLateralRate * dt);
    // Not across into a car beside.
    bool into = false;
    for (const Other& o : others) {
        const float along = ahead(o);
        const float lat = across(o.position);
        if (along > -kLength - 1 && along < kLength + 4 && std::fabs(lat - next) < kCorridor &&
            std::fabs(lat - next) < std::fabs(lat - offset_))
            into = true;
    }
    if (!into) offset_ = next;
    passing_ = block && std::fabs(across(block->position) - myLat) < kCorridor;
    // Edging out, it aims at the side of the standing car's tail, so that it is across when
    // its nose gets there.
    passAhead_ = passing_ ? std::max(2.5f, blockAlong - kLength - 2) : 0;

    // Any car in its own way: keep the gap a car that brakes gently needs; edging out round
    // a standing car it crawls.
    float limit = 1e9f;
    for (const Other& o : others) {
        const float along = ahead(o);
        if (along <= 0 || along > lookAhead || std::fabs(across(o.position) - myLat) >= kCorridor)
            continue;
        const float gap = along - kLength;
        // Closer than the standstill gap, it drops back.
        const float theirs = std::max(0.0f, Vector3::Dot(o.velocity, dir));
        float v = gap >= kStandstillGap ? theirs + std::sqrt(2 * kBrake * (gap - kStandstillGap))
                                        : std::max(0.0f, theirs - 2 * (kStandstillGap - gap));
        // Across by a car's width and a hand it goes on beside it; short of that it stops
        // half a metre behind.
        if (&o == block && passing_)
            v = gap > 0.5f || std::fabs(across(o.position) - myLat) > kWidth + 0.3f ? kCrawlPast : 0;
        limit = std::min(limit, v);
    }
    speedLimit_ = limit * 3.6f;
}

}  // namespace brontavel
