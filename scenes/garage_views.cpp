#include "scenes/garage_views.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "cars/definitions.h"
#include "garage/bloqueo_aleron.h"

namespace brontavel {

namespace {

using engine::Quaternion;
using engine::Vector3;

// How a view is set: aimed at a point from a fixed distance, as far from the point as the
// whole of every roster car needs, where the orbit camera takes over, or at a place of its own
// (`target` is the camera's).
enum class Framing { Fixed, WholeCar, OrbitStart, Place };

struct ViewAim {
    Vector3 target;
    float pitch, yaw;
    Framing framing;
    float distance = 0;  // for Fixed
};

// Points round a car's outline (with a margin for its mirrors, lamps and trim): the tyres,
// the nose, the waist and the tail, the roof over the cabin, a spoiler's wing and a spare
// wheel; and the camera's raise for the car in the orbit.
struct CarHull {
    std::vector<Vector3> points;
    float raise = 0;
};

CarHull HullOf(const CarDefinition& d) {
    constexpr float kMargin = 0.03f;
    const CarBody& b = d.body;
    CarHull h;
    h.raise = d.bigCar ? -BloqueoAleron::kBigCarOffset : 0.0f;
    auto both = [&](float x, float y, float z) {
        h.points.push_back({-x - kMargin, y, z});
        h.points.push_back({x + kMargin, y, z});
    };
    const float front = b.length / 2 + kMargin, back = -b.length / 2 - kMargin;
    for (const bool isFront : {true, false}) {
        const float r = isFront ? b.wheelRadius : b.rearRadius();
        const float x = b.track / 2 + (isFront ? b.tyreWidth : b.rearTyre()) / 2;
        const float z = isFront ? b.frontAxle() : b.rearAxle();
        for (int a = 0; a < 12; ++a) {  // round the tyre
            const float t = static_cast<float>(a) * 3.14159265f / 6;
            both(x, r + (r + kMargin) * std::cos(t), z + (r + kMargin) * std::sin(t));
        }
    }
    const float floor = b.clearance;
    for (const float y : {floor, b.noseHeight + kMargin}) both(b.noseWidth / 2, y, front);
    for (const float z : {b.length / 2 - b.noseTaper, back + b.noseTaper})
        for (const float y : {floor, b.belt + kMargin}) both(b.width / 2, y, z);
    for (const float y : {floor, b.tailHeight + kMargin}) both(b.width / 2, y, back - 0.1f);  // the exhausts' tips
    const float rise = b.height - b.belt;
    const float roofFront = b.windscreenFoot() - rise * TanDegrees(b.rake);
    const float roofBack = b.rearWindowFoot() + rise * TanDegrees(b.rearRake);
    for (const float z : {roofFront, roofBack})
        both(b.width * b.cabinWidth / 2, b.height + kMargin, z);
    if (d.spoilerCount > 0) both(b.width / 2, b.tailHeight + 0.5f, back + 0.3f);
    if (b.spare) both(b.wheelRadius, 0.35f + 2 * b.wheelRadius, back - b.tyreWidth);
    return h;
}

const std::vector<CarHull>& RosterHulls() {
    static const std::vector<CarHull> hulls = [] {
        std::vector<CarHull> out;
        for (int i = 0; i < kRosterSize; ++i)
            if (const CarDefinition* d = RosterAt(i)) out.push_back(HullOf(*d));
        return out;
    }();
    return hulls;
}

float TallestRosterCar() {
    float h = 0;
    for (const CarHull& hull : RosterHulls())
        for (const Vector3& p : hull.points) h = std::max(h, p.y);
    return h;
}

GarageView Placed(Vector3 target, float pitch, float yaw, float distance) {
    const Vector3 forward = Quaternion::Euler(pitch, yaw, 0) * Vector3{0, 0, 1};
    return {target - forward * distance, {pitch, yaw, 0}};
}

// Where the hulls fall on the screen: left, right, bottom and top, -1 to 1; empty when a
// point is behind the camera.
struct Extent {
    float left = 2, right = -2, bottom = 2, top = -2;
    bool behind = false;
};

Extent ExtentOf(const GarageView& view, const CarHull& hull, Extent e = {}) {
    const Quaternion toCamera = Quaternion::Euler(view.euler).Inverse();
    const float f = 1 / std::tan(kGarageFov * 3.14159265f / 360);
    for (const Vector3& p : hull.points) {
        const Vector3 local = toCamera * (p - view.position);
        const Vector3 s{local.x * f / (kNarrowestAspect * local.z), local.y * f / local.z, local.z};
        e.behind = e.behind || s.z <= 0.1f;
        e.left = std::min(e.left, s.x), e.right = std::max(e.right, s.x);
        e.bottom = std::min(e.bottom, s.y), e.top = std::max(e.top, s.y);
    }
    return e;
}

bool InBand(const Extent& e) {
    const ScreenBand band;
    return !e.behind && e.left >= -1 + 2 * band.left && e.right <= 1 - 2 * band.right &&
           e.bottom >= -1 + 2 * band.bottom && e.top <= 1 - 2 * band.top;
}

// The least distance at which `fits` holds, to a centimetre.
template <typename Fits>
float LeastDistance(Fits fits) {
    float near = 1, far = 20;
    while (far - near > 0.01f) {
        const float mid = (near + far) / 2;
        (fits(mid) ? far : near) = mid;
    }
    return far;
}

// At `distance`, the view whose aim moves across and up until the roster's outlines sit in
// the middle of the band.
GarageView Centred(Vector3 target, float pitch, float yaw, float distance) {
    const ScreenBand band;
    const float f = 1 / std::tan(kGarageFov * 3.14159265f / 360);
    GarageView v = Placed(target, pitch, yaw, distance);
    for (int pass = 0; pass < 6; ++pass) {
        Extent all;
        for (const CarHull& hull : RosterHulls()) all = ExtentOf(v, hull, all);
        if (all.behind) break;
        const float dx = (all.left + all.right) / 2 - (band.left - band.right);
        const float dy = (all.bottom + all.top) / 2 - (band.bottom - band.top);
        const Quaternion turn = Quaternion::Euler(v.euler);
        target = target + turn * Vector3{dx * kNarrowestAspect * distance / f, dy * distance / f, 0};
        v = Placed(target, pitch, yaw, distance);
    }
    return v;
}

GarageView WholeCar(Vector3 target, float pitch, float yaw) {
    auto fits = [&](float distance) {
        const GarageView v = Centred(target, pitch, yaw, distance);
        return std::all_of(RosterHulls().begin(), RosterHulls().end(),
                           [&](const CarHull& hull) { return InBand(ExtentOf(v, hull)); });
    };
    return Centred(target, pitch, yaw, LeastDistance(fits));
}

constexpr float kOrbitPitch = 12;
constexpr float kOrbitYaw = 140;  // where the orbit starts

// The views by index: 0 main menu, 1 garage (the orbit's start), 2 the blind-spot detour,
// 3 customize hub, 4 rims, 5 rim paint, 6 nitro flames, 7 spoiler, 8 settings.
std::array<GarageView, kGarageViewCount> MakeViews() {
    const Vector3 middle{0, TallestRosterCar() / 2, 0};
    const ViewAim aims[kGarageViewCount] = {
        {middle, 10, 180, Framing::WholeCar},                  // the car's front
        {{}, kOrbitPitch, kOrbitYaw, Framing::OrbitStart},      // the car's front left
        {{6, 2, 0}, 10, -90, Framing::Place},                   // beside the blind spot, to go round it
        {middle, 15, 235, Framing::WholeCar},                   // front right, the side well in view
        {{-0.9f, 0.45f, 0.9f}, 8, 125, Framing::Fixed, 3.0f},    // front left wheel, the side behind it
        {{-0.9f, 0.45f, -0.9f}, 8, 55, Framing::Fixed, 3.0f},    // rear left wheel, the side ahead of it
        {{0, 0.5f, -2.0f}, 8, 0, Framing::Fixed, 4.0f},          // the tail and its exhausts
        {{0, 1.0f, -1.9f}, 22, 0, Framing::Fixed, 3.0f},         // the spoiler from behind and above
        {{-6, 3, -6}, 20, 45, Framing::Place},                  // the settings: off the rear left
    };
    std::array<GarageView, kGarageViewCount> views{};
    for (int i = 0; i < kGarageViewCount; ++i) {
        const ViewAim& a = aims[i];
        GarageView& v = views[static_cast<size_t>(i)];
        switch (a.framing) {
            case Framing::Fixed: v = Placed(a.target, a.pitch, a.yaw, a.distance); break;
            case Framing::WholeCar: v = WholeCar(a.target, a.pitch, a.yaw); break;
            case Framing::OrbitStart: {
                const GarageOrbit orbit = SearchGarageOrbit();
                v = Placed(orbit.pivot, a.pitch, a.yaw, orbit.distance);
                break;
            }
            case Framing::Place: v = {a.target, {a.pitch, a.yaw, 0}}; break;
        }
    }
    return views;
}

}  // namespace

std::array<GarageView, kGarageViewCount> SearchGarageViews() { return MakeViews(); }

GarageOrbit SearchGarageOrbit() {
    // The pivot's height that lets the camera come nearest, and that distance.
    return [] {
        auto distanceAt = [](Vector3 pivot) {
            return LeastDistance([&](float d) {
                for (float yaw = 0; yaw <= 180; yaw += 10)  // the other side mirrors these
                    for (const CarHull& hull : RosterHulls()) {
                        GarageView v = Placed(pivot, kOrbitPitch, yaw, d);
                        v.position.y += hull.raise;
                        if (!InBand(ExtentOf(v, hull))) return false;
                    }
                return true;
            });
        };
        GarageOrbit best{{0, 0.3f, 0}, distanceAt({0, 0.3f, 0})};
        for (const float y : {0.4f, 0.5f, 0.6f})
            if (const float d = distanceAt({0, y, 0}); d < best.distance) best = {{0, y, 0}, d};
        return best;
    }();
}

}  // namespace brontavel
