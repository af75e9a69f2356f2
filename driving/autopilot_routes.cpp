#include "driving/autopilot_routes.h"

#include <algorithm>
#include <cmath>

#include "driving/world_layout.h"

namespace brontavel {

using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kSpacing = 10;   // m between the points of a straight
constexpr float kEndRoom = 4;    // m the turn round keeps from the street's end
constexpr float kSwing = 20;     // m over which it moves across before and after the turn
constexpr float kEdge = 1.5f;    // m the car's centre keeps from the road's edge in the turn

// A run of roads along one line: from `lo` to `hi` along x (alongX) or z, `across` the other
// coordinate, and the road widths at its two ends.
struct Street {
    bool alongX = true;
    float across = 0, lo = 0, hi = 0;
    float widthLo = 0, widthHi = 0;
};

Street StreetOf(const world::Road& road) {
    const auto& roads = world::TheLayout().roads;
    Street s;
    s.alongX = road.alongX();
    s.across = s.alongX ? road.a.y : road.a.x;
    auto lo = [&](const world::Road& r) { return s.alongX ? std::min(r.a.x, r.b.x) : std::min(r.a.y, r.b.y); };
    auto hi = [&](const world::Road& r) { return s.alongX ? std::max(r.a.x, r.b.x) : std::max(r.a.y, r.b.y); };
    s.lo = lo(road);
    s.hi = hi(road);
    s.widthLo = s.widthHi = road.width;
    // Grown by the roads on the same line that touch it, until none does.
    for (bool grew = true; grew;) {
        grew = false;
        for (const world::Road& r : roads) {
            if (r.alongX() != s.alongX || std::fabs((s.alongX ? r.a.y : r.a.x) - s.across) > 0.5f) continue;
            if (lo(r) < s.lo && hi(r) >= s.lo - 1) {
                s.lo = lo(r);
                s.widthLo = r.width;
                grew = true;
            }
            if (hi(r) > s.hi && lo(r) <= s.hi + 1) {
                s.hi = hi(r);
                s.widthHi = r.width;
                grew = true;
            }
        }
    }
    return s;
}

}  // namespace

Route StreetRoute(Vector3 position, Vector3 forward) {
    Route route;
    const world::Road* best = nullptr;
    float bestScore = 1e30f;
    for (const world::Road& r : world::TheLayout().roads) {
        const world::Rect a = r.area();
        const float dx = std::max({a.minX - position.x, 0.0f, position.x - a.maxX});
        const float dz = std::max({a.minZ - position.z, 0.0f, position.z - a.maxZ});
        // Where two roads cross, the one the car heads along.
        const float along = std::fabs(r.alongX() ? forward.x : forward.z);
        const float score = dx * dx + dz * dz + (along < 0.5f ? 1 : 0);
        if (score < bestScore) {
            bestScore = score;
            best = &r;
        }
    }
    if (!best) return route;
    const Street st = StreetOf(*best);
    const float at = st.alongX ? position.x : position.z;
    const float sign = (st.alongX ? forward.x : forward.z) >= 0 ? 1.0f : -1.0f;
    const float lane = world::kLaneWidth / 2;
    // A point `s` along the street, `right` metres right of the travel direction `dir`.
    auto point = [&](float s, float right, float dir) {
        const Vector2 u = st.alongX ? Vector2{1, 0} : Vector2{0, 1};
        const Vector2 d = u * dir;
        const Vector2 r{d.y, -d.x};
        const Vector2 centre = st.alongX ? Vector2{s, st.across} : Vector2{st.across, s};
        const Vector2 q = centre + r * right;
        return Vector3{q.x, world::kRoadTop, q.y};
    };
    auto radius = [&](float width) { return std::clamp(width / 2 - kEdge, 3.5f, 9.0f); };
    // One way from `from` to the end ahead of `dir`, and round into the other way.
    auto leg = [&](float from, float dir) {
        const float end = dir > 0 ? st.hi : st.lo;
        const float r = radius(dir > 0 ? st.widthHi : st.widthLo);
        const float centre = end - dir * (kEndRoom + r);
        const float swingFrom = centre - dir * kSwing;
        for (float s = from; (swingFrom - s) * dir > 0; s += dir * kSpacing)
            route.points.push_back(point(s, lane, dir));
        for (int k = 0; k <= 4; ++k) {
            const float t = static_cast<float>(k) / 4;
            route.points.push_back(point(swingFrom + dir * kSwing * t, lane + (r - lane) * t, dir));
        }
        for (int k = 1; k < 12; ++k) {
            const float a = 3.14159265f * static_cast<float>(k) / 12;
            route.points.push_back(point(centre + dir * r * std::sin(a), r * std::cos(a), dir));
        }
        for (int k = 0; k <= 4; ++k) {
            const float t = static_cast<float>(k) / 4;
            route.points.push_back(point(centre - dir * kSwing * t, r + (lane - r) * t, -dir));
        }
        return centre - dir * kSwing;
    };
    const float back = leg(at + sign * kSpacing, sign);
    leg(back - sign * kSpacing, -sign);
    // Out of the near end's turn, on to where the car started.
    if (!route.points.empty()) {
        const Vector3 p = route.points.back();
        for (float s = (st.alongX ? p.x : p.z) + sign * kSpacing; (at - s) * sign > 0; s += sign * kSpacing)
            route.points.push_back(point(s, lane, sign));
    }
    return route;
}

Route RadarRoute(const RadarCourse& course) {
    Route route;
    for (const CoursePoint& p : CourseLine(course.Line(), kSpacing)) route.points.push_back(p.position);
    return route;
}

Route ParkourRoute(const ParkourCourse& c) {
    Route route;
    route.closed = false;
    const world::Road* road = world::TheLayout().FindRoad(c.road);
    const float half = (road ? road->width : c.width) / 2;
    constexpr float kStep = 5, kCarSide = 1.6f, kApproach = 7;
    const float end = c.checkpoints.back() + 25;
    const int n = static_cast<int>(end / kStep) + 1;
    std::vector<float> offset(static_cast<size_t>(n), 0);
    std::vector<char> fixed(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        const float s = static_cast<float>(i) * kStep;
        // Blocked stretches across the road, from the obstacles abreast or just ahead.
        std::vector<std::pair<float, float>> blocked;
        for (const ParkourCourse::Obstacle& o : c.obstacles)
            if (std::fabs(s - o.at) <= o.length / 2 + kApproach)
                blocked.emplace_back(o.right - o.width / 2 - kCarSide, o.right + o.width / 2 + kCarSide);
        bool onJump = false;
        for (const ParkourCourse::Jump& j : c.jumps) onJump = onJump || (s >= j.at - 15 && s <= j.end() + 5);
        if (onJump) {
            fixed[static_cast<size_t>(i)] = 1;  // over the middle of the jump
            continue;
        }
        if (blocked.empty()) continue;
        // The widest free stretch of the road; the middle when it is free.
        std::sort(blocked.begin(), blocked.end());
        float from = -half + kCarSide, bestWidth = -1, best = 0;
        bool middleFree = true;
        for (const auto& [lo, hi] : blocked) {
            if (lo < 0 && hi > 0) middleFree = false;
            if (lo - from > bestWidth) {
                bestWidth = lo - from;
                best = (from + lo) / 2;
            }
            from = std::max(from, hi);
        }
        if (half - kCarSide - from > bestWidth) best = (from + half - kCarSide) / 2;
        offset[static_cast<size_t>(i)] = middleFree ? 0 : best;
        fixed[static_cast<size_t>(i)] = 1;
    }
    // Between the fixed points the line eases across.
    fixed[0] = 1;
    for (int pass = 0; pass < 400; ++pass)
        for (int i = 1; i + 1 < n; ++i)
            if (!fixed[static_cast<size_t>(i)])
                offset[static_cast<size_t>(i)] =
                    (offset[static_cast<size_t>(i - 1)] + offset[static_cast<size_t>(i + 1)]) / 2;
    for (int i = 1; i < n; ++i)
        route.points.push_back(c.At(static_cast<float>(i) * kStep, offset[static_cast<size_t>(i)]));
    return route;
}

}  // namespace brontavel
