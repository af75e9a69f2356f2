/*
 * Builds a car's meshes from the numbers in a CarBody. BuildCar works out an Outline, the shared
 * source of heights and widths along the car, and passes it to LowerBody, then to Cabin or
 * OpenCockpit, then to Details; each appends triangles to the mesh of its material, and the tyres
 * come last. RimMesh and SpoilerMesh return separate meshes in the same car space: left is -x, the
 * ground is y = 0, the nose is +z and z = 0 is mid-length. The query functions build their own
 * Outline, so parts placed by them follow the same surface.
 */
#include "models/car_models.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace brontavel::models {

namespace {

using engine::Vector2;
using engine::Vector3;
using window::Mesh;

constexpr float kPi = 3.14159265f;
constexpr float kStep = 0.1f;        // between the body's stations along z
constexpr float kTumble = 0.08f;     // the sides lean in this much below the top edge
constexpr float kCrown = 0.025f;     // the hood and roof rise this much to the centre line
constexpr float kChin = 0.14f;       // the nose and tail lift off the ground this much
constexpr float kChinLength = 0.35f;
constexpr float kGlassOut = 0.012f;  // the windows stand this far out of the cabin

// Eases from 0 to 1 with no slope at either end, so joined curves show no crease: 0.25 gives
// 0.0625 * 2.5 = 0.156. Input outside 0..1 is clamped.
float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Each triangle gets three vertices of its own with one face normal, which gives flat shading.
// Parts mirrored by negating x have their winding turned round, so the normal's sign does not tell
// outside from inside.
void Tri(Mesh& m, Vector3 a, Vector3 b, Vector3 c) {
    const Vector3 cross = Vector3::Cross(b - a, c - a);
    // The loft code produces collapsed triangles on purpose, where points or stations coincide;
    // they are dropped here, before a cross product of almost no length has to be normalised.
    if (cross.Magnitude() < 1e-9f) return;
    const Vector3 n = cross.Normalized();
    for (const Vector3& p : {a, b, c}) {
        m.indices.push_back(static_cast<std::uint32_t>(m.positions.size()));
        m.positions.push_back(p);
        m.normals.push_back(n);
        // The texture is projected from the side, from z and y alone, so left and right get the
        // same coordinates and x plays no part.
        m.uvs.push_back({p.z * 0.22f + 0.5f, (p.y - 0.25f) * 0.9f});
    }
}

// The corners must go round the edge in order, as the split runs from a to c. If two neighbouring
// corners coincide, one triangle vanishes in Tri and the other remains.
void Quad(Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    Tri(m, a, b, c);
    Tri(m, a, c, d);
}

// A box from `lo` to `hi`.
void Box(Mesh& m, Vector3 lo, Vector3 hi) {
    // Corners 0 to 3 go round the lo.z end and 4 to 7 repeat that order at hi.z, so corner i and
    // corner i + 4 share an edge along z.
    const Vector3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                          {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    Quad(m, p[0], p[1], p[2], p[3]);
    Quad(m, p[4], p[5], p[6], p[7]);
    Quad(m, p[0], p[1], p[5], p[4]);
    Quad(m, p[3], p[2], p[6], p[7]);
    Quad(m, p[0], p[3], p[7], p[4]);
    Quad(m, p[1], p[2], p[6], p[5]);
}

// A square tube `thick` across from a to b.
void Beam(Mesh& m, Vector3 a, Vector3 b, float thick) {
    const Vector3 along = (b - a).Normalized();
    // A nearly vertical beam is crossed with x instead of y, because the cross product with y
    // would shrink towards zero and give no usable side.
    Vector3 side = Vector3::Cross(along, std::fabs(along.y) > 0.9f ? Vector3{1, 0, 0} : Vector3{0, 1, 0});
    side = side.Normalized() * (thick / 2);
    const Vector3 up = Vector3::Cross(side, along).Normalized() * (thick / 2);
    // Both offsets are half the thickness, so opposite faces lie `thick` apart: 0.05 gives offsets
    // of 0.025 each way. Only the four long faces are drawn; the ends stay open.
    const Vector3 ring[4] = {side + up, up - side, -side - up, side - up};
    for (int i = 0; i < 4; ++i) {
        const Vector3 r0 = ring[i], r1 = ring[(i + 1) % 4];
        Quad(m, a + r0, a + r1, b + r1, b + r0);
    }
}

// A disc facing along +z (or -z) at `at`.
void Disc(Mesh& m, Vector3 at, float radius, int segments = 14) {
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        Tri(m, at, at + Vector3{std::cos(a0) * radius, std::sin(a0) * radius, 0},
            at + Vector3{std::cos(a1) * radius, std::sin(a1) * radius, 0});
    }
}

// A flat rectangle facing along z at depth z.
void FrontQuad(Mesh& m, float x0, float x1, float y0, float y1, float z) {
    // x0 may be larger than x1, as it is when a caller mirrors a part with m = -1; only the
    // winding changes.
    Quad(m, {x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z});
}

// A tyre: tread, side walls and a dark hub backing, its axis along x (or z for a spare).
void Tyre(Mesh& m, Vector3 c, float radius, float width, bool alongZ = false) {
    constexpr int kSeg = 20;
    // Gives the point at angle a and radius r, shifted `across` along the axle. With alongZ the
    // wheel's circle lies in x and y, otherwise in z and y.
    auto p = [&](float a, float r, float across) {
        const float u = std::cos(a) * r, v = std::sin(a) * r;
        return alongZ ? Vector3{c.x + u, c.y + v, c.z + across} : Vector3{c.x + across, c.y + v, c.z + u};
    };
    const float half = width / 2;
    for (int i = 0; i < kSeg; ++i) {
        const float a0 = 2 * kPi * static_cast<float>(i) / kSeg, a1 = 2 * kPi * static_cast<float>(i + 1) / kSeg;
        Quad(m, p(a0, radius, -half), p(a1, radius, -half), p(a1, radius, half), p(a0, radius, half));
        for (float s : {-half, half}) {
            // a rounded shoulder, then the wall down to the rim
            Quad(m, p(a0, radius * 0.97f, s * 1.04f), p(a1, radius * 0.97f, s * 1.04f), p(a1, radius, s * 0.9f),
                 p(a0, radius, s * 0.9f));
            Quad(m, p(a0, radius * 0.97f, s * 1.04f), p(a1, radius * 0.97f, s * 1.04f), p(a1, radius * 0.68f, s),
                 p(a0, radius * 0.68f, s));
            // The backing sits inside the wall, at 0.6 of the half width. Its radius share of 0.68
            // is the one RimMesh uses for the rim, so the two must change together.
            Tri(m, p(0, 0, s * 0.6f), p(a0, radius * 0.68f, s * 0.6f), p(a1, radius * 0.68f, s * 0.6f));
        }
    }
}

// The body's outline along z, worked out once from its values.
struct Outline {
    // Held by reference, so the body has to outlive the Outline.
    const CarBody& b;
    float zf, zr, zW, zB;  // nose, tail, windscreen foot, rear window foot
    struct Axle {
        float z, radius, width;
        bool arch;
    } axles[2];

    explicit Outline(const CarBody& body)
        : b(body), zf(body.length / 2), zr(-body.length / 2), zW(body.windscreenFoot()), zB(body.rearWindowFoot()) {
        axles[0] = {b.frontAxle(), b.wheelRadius, b.tyreWidth, false};
        axles[1] = {b.rearAxle(), b.rearRadius(), b.rearTyre(), false};
        // A wheel counts as arched when the tyre's inner face lies more than 0.02 inside the body:
        // a track of 1.6 and a tyre of 0.2 put that face at 0.7, so a side of 0.85 gives an arch.
        // BaseSide is used because Side itself depends on this flag.
        for (Axle& a : axles) a.arch = b.track / 2 - a.width / 2 < BaseSide(a.z) - 0.02f;
    }

    float archRadius(const Axle& a) const { return a.radius + b.archGap; }

    // Half-width in plan without the flares.
    float BaseSide(float z) const {
        // The flare is left out here so that Side can add it over the wheels and come back to the
        // full half-width.
        const float full = b.width / 2 - b.flare;
        const float t = std::clamp((zf - z) / b.noseTaper, 0.0f, 1.0f);
        // Widens from the nose quickly at first and levels off after noseTaper, which must be
        // above zero. The cap below holds a nose that is wider than the body to the body's width.
        float s = b.noseWidth / 2 + (full - b.noseWidth / 2) * (1 - (1 - t) * (1 - t));
        s = std::min(s, full);
        const float tail = z - zr;
        // The last 0.35 before the tail draws in, by 0.07 at the very end and by 0.07 * 0.25 =
        // 0.0175 halfway.
        if (tail < 0.35f) s -= 0.07f * (1 - tail / 0.35f) * (1 - tail / 0.35f);
        return s;
    }
    float Side(float z) const {
        float s = BaseSide(z);
        for (const Axle& a : axles) {
            if (!a.arch) continue;
            const float reach = archRadius(a) + 0.3f, d = std::fabs(z - a.z);
            // The flare is whole at the axle and fades to nothing at `reach`; halfway there cos
            // squared of 45 degrees leaves half of it. Where both axles reach the same z the
            // flares add up, which is why the result is capped at half the width.
            if (d < reach) s += b.flare * std::pow(std::cos(kPi / 2 * d / reach), 2.0f);
        }
        return std::min(s, b.width / 2);
    }
    // The centre line's top, crown not counted.
    float Top(float z) const {
        // The profile runs from nose to tail through a short drop, the hood, a level belt between
        // the window feet, the deck and a last drop. The order of the tests keeps each divisor
        // above zero for z on the body. Callers that need the real surface add kCrown.
        const float noseEnd = zf - 0.16f, tailEnd = zr + std::min(0.12f, b.deck * 0.6f);
        if (z >= noseEnd) return Lerp(b.noseHeight, b.noseHeight - 0.07f, (z - noseEnd) / (zf - noseEnd));
        if (z >= zW) {
            const float t = (noseEnd - z) / (noseEnd - zW);
            // The hood climbs fastest at the nose and arrives level at the windscreen: from 0.7 to
            // 0.9, the halfway point has 0.75 of the rise, so 0.85.
            return Lerp(b.noseHeight, b.belt, t * (2 - t));
        }
        if (z >= zB) return b.belt;
        if (z >= tailEnd) return Lerp(b.belt, b.tailHeight, Smooth((zB - z) / (zB - tailEnd)));
        return Lerp(b.tailHeight, b.tailHeight - 0.08f, (tailEnd - z) / (tailEnd - zr));
    }
    // The fenders' line: over an arch it rides above the wheel.
    float Edge(float z) const {
        float e = Top(z);
        for (const Axle& a : axles) {
            if (!a.arch) continue;
            const float r = archRadius(a) + 0.13f, d = std::fabs(z - a.z);
            // The fender follows a circle about the wheel's centre, 0.13 larger than the arch.
            // With a wheel radius of 0.33 and a gap of 0.05, r is 0.51 and the line peaks at 0.33
            // + 0.51 + 0.02 = 0.86, unless the top is already higher.
            if (d < r) e = std::max(e, a.radius + std::sqrt(r * r - d * d) + 0.02f);
        }
        return e;
    }
    float Floor(float z) const {
        const float front = zf - z, back = z - zr;
        float lift = 0;
        // The lift grows with the square of the distance into the last 0.35, so halfway it is 0.14
        // * 0.25 = 0.035 and it starts without a kink.
        if (front < kChinLength) lift = kChin * (1 - front / kChinLength) * (1 - front / kChinLength);
        if (back < kChinLength) lift = std::max(lift, kChin * (1 - back / kChinLength) * (1 - back / kChinLength));
        return b.clearance + lift;
    }
    // The sides' bottom edge: the floor, lifted over the arches.
    float Bottom(float z) const {
        float y = Floor(z);
        for (const Axle& a : axles) {
            if (!a.arch) continue;
            const float r = archRadius(a), d = std::fabs(z - a.z);
            if (d < r) y = std::max(y, a.radius + std::sqrt(r * r - d * d));
        }
        // Keeps at least 0.06 of side under the edge, so the lower line cannot cross the upper
        // one. Over an axle the two circles already leave 0.13 + 0.02 = 0.15.
        return std::min(y, Edge(z) - 0.06f);
    }
    // Half-width of the floor between the wheel wells, set by the wider tyre for both axles: a
    // track of 1.6 and a tyre of 0.25 give 0.8 - 0.125 - 0.04 = 0.635.
    float Inner() const {
        const float widest = std::max(b.tyreWidth, b.rearTyre());
        return std::max(0.15f, b.track / 2 - widest / 2 - 0.04f);
    }

    // The stations along z, rear to front, the arches' ends and tops among them.
    std::vector<float> Stations(float from, float to) const {
        std::vector<float> z;
        // Rounding up keeps the steps no longer than kStep: a span of 4.25 gets 43 steps of about
        // 0.099. At least one step is made, so both ends are always present.
        const int n = std::max(1, static_cast<int>(std::ceil((to - from) / kStep)));
        for (int i = 0; i <= n; ++i) z.push_back(from + (to - from) * static_cast<float>(i) / static_cast<float>(n));
        for (const Axle& a : axles)
            for (float d : {-archRadius(a), -archRadius(a) * 0.5f, 0.0f, archRadius(a) * 0.5f, archRadius(a)})
                if (a.z + d > from && a.z + d < to) z.push_back(a.z + d);
        // The arch points were appended after the even steps, and callers join neighbours, so the
        // order must be restored. Points may coincide; Cabin skips such slices and LowerBody
        // leaves them to Tri.
        std::sort(z.begin(), z.end());
        return z;
    }
};

// The lower body: a loft of cross-sections, painted sides and top, black floor and wells.
void LowerBody(const Outline& o, CarMeshes& out) {
    struct Section {
        float z;
        Vector2 p[10];  // the right half, from the floor's centre round to the top's
    };
    const float inner = o.Inner();
    auto section = [&](float z) {
        Section s;
        s.z = z;
        const float side = o.Side(z), bottom = o.Bottom(z), floor = o.Floor(z);
        const float edge = o.Edge(z), top = o.Top(z) + kCrown;
        // The floor stays 0.05 inside the side even on a narrow nose. This also keeps the clamp
        // for p[3] valid, since std::clamp needs its low bound no higher than its high one.
        const float in = std::min(inner, side - 0.05f);
        // The cladding is a strip 0.14 high, held 0.1 below the edge where an arch leaves little
        // side. Without cladding it equals the bottom, so p[4] and p[5] coincide and that segment
        // draws nothing.
        const float clad = o.b.cladding ? std::min(bottom + 0.14f, edge - 0.1f) : bottom;
        const float shoulder = Lerp(bottom, edge, 0.86f);
        s.p[0] = {0, floor};
        s.p[1] = {in, floor};
        s.p[2] = {in, bottom};
        s.p[3] = {std::clamp(o.b.track / 2, in, side), bottom};  // over the tyre's middle
        s.p[4] = {side, bottom};
        s.p[5] = {side, std::max(clad, bottom)};
        // The two max calls keep the points in rising order, so a squeezed side collapses to
        // nothing instead of folding over itself.
        s.p[6] = {side, std::max(shoulder, clad)};
        s.p[7] = {side - kTumble, edge};
        s.p[8] = {side * 0.55f, std::max(top - kCrown * 0.2f, Lerp(top, edge, 0.3f))};
        // Normally this point lies just under the centre line. Over an arch the edge can be higher
        // than the top, and then it rises too: a top of 0.80 and an edge of 0.86 give 0.818, which
        // leads the hood up into the fender.
        s.p[9] = {0, top};
        return s;
    };
    // Segments 0..3 black (floor, well wall, arch liner), 4 the cladding, then paint.
    auto meshOf = [&](int k) -> Mesh& {
        if (k <= 3) return out.trim;
        if (k == 4) return o.b.cladding ? out.trim : out.paint;
        return out.paint;
    };
    std::vector<Section> rows;
    for (float z : o.Stations(o.zr, o.zf)) rows.push_back(section(z));
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        const Section &a = rows[i], &c = rows[i + 1];
        for (int k = 0; k < 9; ++k)
            for (float m : {-1.0f, 1.0f}) {
                // Every section has the same ten points, so point j of one row joins point j of
                // the next; m mirrors the half section.
                auto at = [&](const Section& s, int j) { return Vector3{m * s.p[j].x, s.p[j].y, s.z}; };
                Quad(meshOf(k), at(a, k), at(a, k + 1), at(c, k + 1), at(c, k));
            }
    }
    // The nose and tail faces.
    for (const Section* s : {&rows.front(), &rows.back()}) {
        std::vector<Vector3> ring;
        for (int j = 0; j <= 9; ++j) ring.push_back({s->p[j].x, s->p[j].y, s->z});
        // The mirrored half runs back from 8 to 1, leaving out 0 and 9 because they lie on the
        // centre line and would be doubled. The 18 points are then closed by a fan from their
        // average.
        for (int j = 8; j >= 1; --j) ring.push_back({-s->p[j].x, s->p[j].y, s->z});
        Vector3 c{0, 0, 0};
        for (const Vector3& p : ring) c = c + p;
        c = c * (1.0f / static_cast<float>(ring.size()));
        for (size_t j = 0; j < ring.size(); ++j) Tri(out.paint, c, ring[j], ring[(j + 1) % ring.size()]);
    }
}

// The closed cabin: painted pillars and roof, the windows set into it.
void Cabin(const Outline& o, CarMeshes& out) {
    const CarBody& b = o.b;
    const float footF = o.Top(o.zW) + kCrown, footB = o.Top(o.zB) + kCrown;
    // The rake is measured from upright, so the roof's front edge lies behind the foot by rise
    // times tangent: a rise of 0.5 at 60 degrees gives 0.87. The rear edge is found the same way,
    // going forward.
    const float roofF = o.zW - (b.height - footF) * TanDegrees(b.rake);
    const float roofB = o.zB + (b.height - footB) * TanDegrees(b.rearRake);
    const float roofHalf = b.cabinWidth * (b.width / 2 - b.flare);
    // The cabin starts 0.02 below the body's centre line, so that the two overlap and no gap
    // shows.
    auto base = [&](float z) { return o.Top(z) + kCrown - 0.02f; };
    auto top = [&](float z) {
        // In front of the roof the line falls straight to the base at the windscreen's foot, so
        // one function describes both slopes and the flat roof between them.
        if (z > roofF) return Lerp(b.height, base(z), (z - roofF) / (o.zW - roofF));
        if (z < roofB) return Lerp(b.height, base(z), (roofB - z) / (roofB - o.zB));
        return b.height;
    };
    // Half-width at height y, going from just inside the body's edge at the base to roofHalf at
    // the roof. `grow` moves the result outwards for the glass; the 0.01 floor avoids dividing by
    // zero where there is no height.
    auto half = [&](float z, float y, float grow) {
        const float bottom = o.Side(z) - kTumble - 0.03f;
        const float t = std::clamp((y - base(z)) / std::max(0.01f, b.height - base(z)), 0.0f, 1.0f);
        return Lerp(bottom, roofHalf, t) + grow;
    };
    std::vector<float> zs = o.Stations(o.zB, o.zW);
    // The roof's ends have to be stations themselves, or a slice would cut across the crease and
    // flatten it.
    zs.push_back(roofF);
    zs.push_back(roofB);
    std::sort(zs.begin(), zs.end());
    for (size_t i = 0; i + 1 < zs.size(); ++i) {
        const float z0 = zs[i], z1 = zs[i + 1];
        if (z1 - z0 < 1e-4f) continue;
        const float t0 = top(z0), t1 = top(z1), b0 = base(z0), b1 = base(z1);
        for (float m : {-1.0f, 1.0f})
            Quad(out.paint, {m * half(z0, b0, 0), b0, z0}, {m * half(z1, b1, 0), b1, z1},
                 {m * half(z1, t1, 0), t1, z1}, {m * half(z0, t0, 0), t0, z0});
        // The strip follows top(), so it paints the slopes under the front and rear glass as well
        // as the roof.
        Quad(out.paint, {-half(z0, t0, 0), t0, z0}, {half(z0, t0, 0), t0, z0}, {half(z1, t1, 0), t1, z1},
             {-half(z1, t1, 0), t1, z1});
    }
    // The windows: a band over the top at each end, and one down each side.
    auto band = [&](float from, float to, float inset) {
        for (size_t i = 0; i + 1 < zs.size(); ++i) {
            // Each slice is cut to the wanted range, so the glass can start and stop between
            // stations. `inset` leaves painted pillars beside it.
            const float z0 = std::max(zs[i], from), z1 = std::min(zs[i + 1], to);
            if (z1 - z0 < 1e-4f) continue;
            const float t0 = top(z0) + kGlassOut, t1 = top(z1) + kGlassOut;
            const float h0 = half(z0, t0, 0) - inset, h1 = half(z1, t1, 0) - inset;
            Quad(out.glass, {-h0, t0, z0}, {h0, t0, z0}, {h1, t1, z1}, {-h1, t1, z1});
        }
    };
    band(roofF + 0.03f, o.zW - 0.05f, 0.06f);  // the windscreen
    // A rear end this close to upright has too little length along z for a band, so it stays
    // painted.
    if (roofB - o.zB > 0.12f) band(o.zB + 0.05f, roofB - 0.03f, 0.08f);
    const float sideFrom = o.zB + std::min(0.3f, (o.zW - o.zB) * 0.12f), sideTo = o.zW - 0.1f;
    // Long side windows are split in the middle. For short ones -100 lies far behind the car, so
    // the pillar test below never matches.
    const float pillar = (sideTo - sideFrom) > 1.5f ? (sideFrom + sideTo) / 2 : -100;  // a B pillar
    for (size_t i = 0; i + 1 < zs.size(); ++i) {
        const float z0 = std::max(zs[i], sideFrom), z1 = std::min(zs[i + 1], sideTo);
        // Slices that touch the pillar are left out whole, so the painted gap is at least 0.1 wide
        // and runs on to the next stations.
        if (z1 - z0 < 1e-4f || (z0 < pillar + 0.05f && z1 > pillar - 0.05f)) continue;
        const float lo0 = base(z0) + 0.06f, lo1 = base(z1) + 0.06f;
        const float hi0 = top(z0) - 0.05f, hi1 = top(z1) - 0.05f;
        // Near the slopes' feet the wall is too low for a window, so the side glass ends there and
        // the paint remains.
        if (hi0 - lo0 < 0.1f || hi1 - lo1 < 0.1f) continue;
        for (float m : {-1.0f, 1.0f})
            Quad(out.glass, {m * half(z0, lo0, kGlassOut), lo0, z0}, {m * half(z1, lo1, kGlassOut), lo1, z1},
                 {m * half(z1, hi1, kGlassOut), hi1, z1}, {m * half(z0, hi0, kGlassOut), hi0, z0});
    }
    // The mirrors.
    for (float m : {-1.0f, 1.0f}) {
        // The mirrors stand 0.1 out from the cabin's side as it is 0.25 behind the windscreen's
        // foot.
        const float x = m * (half(o.zW - 0.25f, footF, 0) + 0.1f), y = footF + 0.12f;
        Box(out.paint, {x - 0.07f, y - 0.04f, o.zW - 0.3f}, {x + 0.07f, y + 0.05f, o.zW - 0.22f});
    }
}

// An open cockpit: the windscreen in its frame, a black tub with two seats; a roll bar or a
// tube cage over it where the body has one.
void OpenCockpit(const Outline& o, CarMeshes& out) {
    const CarBody& b = o.b;
    const float foot = o.Top(o.zW) + kCrown;
    const float run = (b.height - foot) * TanDegrees(b.rake);
    // The tub is 1.45 long at most and takes no more than 80% of the opening, so 2.0 gives 1.45
    // and 1.5 gives 1.2. It also ends at least 0.1 ahead of the rear foot.
    const float back = std::max(o.zB + 0.1f, o.zW - std::min(1.45f, (o.zW - o.zB) * 0.8f));
    const float tubHalf = o.Side((o.zW + back) / 2) - kTumble - 0.06f;
    // the tub's opening, seats and dashboard
    const float floor = o.Top((o.zW + back) / 2) + kCrown + 0.004f;
    Quad(out.trim, {-tubHalf, floor, o.zW - 0.05f}, {tubHalf, floor, o.zW - 0.05f}, {tubHalf, floor, back},
         {-tubHalf, floor, back});
    // The backrest is limited to 70% of the height under the windscreen's top, so a low car's
    // seats do not stick out above it.
    const float seatZ = back + 0.22f, seatBack = std::min(0.45f, (b.height - floor) * 0.7f);
    for (float m : {-1.0f, 1.0f}) {
        const float x = m * std::min(0.36f, tubHalf * 0.55f);
        Box(out.trim, {x - 0.22f, floor, seatZ - 0.08f}, {x + 0.22f, floor + seatBack, seatZ + 0.04f});
        Box(out.trim, {x - 0.22f, floor, seatZ}, {x + 0.22f, floor + 0.1f, seatZ + 0.45f});
    }
    Box(out.trim, {-tubHalf, floor, o.zW - 0.32f}, {tubHalf, floor + 0.14f, o.zW - 0.05f});
    const float screenHalf = o.Side(o.zW) - kTumble - 0.08f;
    const Vector3 lf{-screenHalf, foot, o.zW}, rf{screenHalf, foot, o.zW};
    const Vector3 lt{-screenHalf, b.height, o.zW - run}, rt{screenHalf, b.height, o.zW - run};
    if (b.roof == Roof::Cage) {
        // posts up the windscreen's line, rails back over the seats, a hoop and rear posts
        const float rail = std::min(screenHalf, 0.62f);
        const float topBack = back - 0.1f;
        const Vector3 tf[2] = {{-rail, b.height, o.zW - run}, {rail, b.height, o.zW - run}};
        const Vector3 tb[2] = {{-rail, b.height, topBack}, {rail, b.height, topBack}};
        const float rearFoot = o.Top(o.zB) + kCrown;
        // For each side this draws the windscreen post, the roof rail, the rear post, the hoop's
        // leg and a waist rail; the cross members follow once after the loop.
        for (int i = 0; i < 2; ++i) {
            const float m = i == 0 ? -1.0f : 1.0f;
            Beam(out.trim, {m * screenHalf, foot, o.zW}, tf[i], 0.05f);
            Beam(out.trim, tf[i], tb[i], 0.05f);
            Beam(out.trim, tb[i], {m * (tubHalf + 0.02f), rearFoot, o.zB + 0.05f}, 0.05f);
            Beam(out.trim, {m * rail, b.height - 0.02f, topBack}, {m * tubHalf, floor, topBack}, 0.05f);
            Beam(out.trim, {m * tubHalf, floor + 0.35f, o.zW - 0.1f}, {m * tubHalf, floor + 0.35f, topBack}, 0.04f);
        }
        Beam(out.trim, tf[0], tf[1], 0.05f);
        Beam(out.trim, tb[0], tb[1], 0.05f);
        Beam(out.trim, {-rail, b.height - 0.01f, (o.zW - run + topBack) / 2},
             {rail, b.height - 0.01f, (o.zW - run + topBack) / 2}, 0.04f);
        // A caged body ends here, so it gets neither glass nor a painted frame.
        return;
    }
    Quad(out.glass, lf, rf, rt, lt);
    Beam(out.paint, lf, lt, 0.05f);
    Beam(out.paint, rf, rt, 0.05f);
    Beam(out.paint, lt, rt, 0.05f);
    if (b.roof == Roof::RollBar) {
        // a hoop behind the seats, and rails forward to the windscreen's top
        const float hoopZ = back + 0.05f, x = tubHalf;
        // The hoop sits 0.02 under the windscreen's top, so the forward rails climb slightly. Two
        // stays then run from its corners down to the rear foot.
        const Vector3 l{-x, b.height - 0.02f, hoopZ}, r{x, b.height - 0.02f, hoopZ};
        Beam(out.trim, {-x, floor, hoopZ}, l, 0.08f);
        Beam(out.trim, {x, floor, hoopZ}, r, 0.08f);
        Beam(out.trim, l, r, 0.08f);
        Beam(out.trim, l, lt, 0.07f);
        Beam(out.trim, r, rt, 0.07f);
        Beam(out.trim, {-x, b.height - 0.02f, hoopZ}, {-x, o.Top(o.zB) + kCrown, o.zB}, 0.07f);
        Beam(out.trim, {x, b.height - 0.02f, hoopZ}, {x, o.Top(o.zB) + kCrown, o.zB}, 0.07f);
    }
}

// Lamps, grille, intakes, scoop and the other things on the body.
void Details(const Outline& o, CarMeshes& out) {
    const CarBody& b = o.b;
    const float faceTop = o.Top(o.zf) + kCrown, faceBottom = o.Floor(o.zf);
    // Flat parts are stacked in front of the nose face so that none shares its plane: the grille
    // at 0.004, the intakes at 0.006 and the lamps at 0.008. Lamps therefore cover a wide grille.
    const float nose = o.Side(o.zf), z = o.zf + 0.006f;
    const bool narrow = b.noseWidth < 1.0f;  // a narrow nose between open wheels
    float lampH = b.lamps == Lamps::Round ? 0.17f : b.lamps == Lamps::Square ? 0.13f : 0.07f;
    const float lampW = b.lamps == Lamps::Round ? 0.17f : b.lamps == Lamps::Square ? 0.28f : 0.36f;
    // A lamp takes at most 40% of the face: a face 0.3 high cuts a round lamp from 0.17 to 0.12.
    // The position below uses the cut height, so this must come first.
    lampH = std::min(lampH, (faceTop - faceBottom) * 0.4f);
    const float lampY = faceTop - 0.04f - lampH / 2;
    // the grille between the lamps
    const float grilleHalf = b.grille * nose;
    const float grilleTop = narrow ? faceTop - 0.04f : lampY + lampH / 2;
    // The grille is half the face high but at least 0.12, and its bottom is held 0.04 above the
    // chin.
    const float grilleBottom = std::max(faceBottom + 0.04f, grilleTop - std::max(0.12f, (faceTop - faceBottom) * 0.5f));
    FrontQuad(out.trim, -grilleHalf, grilleHalf, grilleBottom, grilleTop, z - 0.002f);
    if (narrow) {
        // lamps on stalks beside the nose
        for (float m : {-1.0f, 1.0f}) {
            const Vector3 at{m * (nose + 0.18f), faceTop - 0.1f, o.zf - 0.12f};
            Box(out.chrome, at - Vector3{0.1f, 0.1f, 0.12f}, at + Vector3{0.1f, 0.1f, 0});
            Disc(out.lamps, at + Vector3{0, 0, 0.005f}, 0.085f);
            Beam(out.chrome, at - Vector3{0, 0, 0.06f}, {m * (nose - 0.02f), faceTop - 0.16f, o.zf - 0.18f}, 0.03f);
        }
    } else {
        for (float m : {-1.0f, 1.0f}) {
            // The lamp's outer edge stays 0.07 in from the nose's side, whatever its width.
            const float x = m * (nose - 0.07f - lampW / 2);
            if (b.lamps == Lamps::Round)
                Disc(out.lamps, {x, lampY, z + 0.002f}, lampH / 2);
            else
                FrontQuad(out.lamps, x - lampW / 2, x + lampW / 2, lampY - lampH / 2, lampY + lampH / 2, z + 0.002f);
        }
    }
    if (b.intakes) {
        for (float m : {-1.0f, 1.0f})
            FrontQuad(out.trim, m * (nose - 0.1f), m * (nose - 0.1f - std::min(0.4f, nose * 0.45f)), faceBottom + 0.03f,
                      faceBottom + std::min(0.14f, (faceTop - faceBottom) * 0.35f), z);
        // ahead of the rear wheels, on mid-engined cars
        const auto& rear = o.axles[1];
        if (b.hood < 1.3f && rear.arch) {
            // The side intake begins 0.06 ahead of the arch opening and runs 0.55 forward, so it
            // does not cut into the wheel well. It stands 0.004 out from the paint.
            const float z0 = rear.z + o.archRadius(rear) + 0.06f, z1 = z0 + 0.55f;
            for (float m : {-1.0f, 1.0f}) {
                const float y0 = o.Bottom(z0) + 0.1f, y1 = Lerp(o.Bottom(z0), o.Edge(z0), 0.75f);
                const float x0 = m * (o.Side(z0) + 0.004f), x1 = m * (o.Side(z1) + 0.004f);
                Quad(out.trim, {x0, y0, z0}, {x1, y0 + 0.04f, z1}, {x1, y1, z1}, {x0, y1, z0});
            }
        }
    }
    if (b.scoop) {
        // The scoop is placed by the hood's length, 45% of it but no more than 0.75 ahead of the
        // windscreen; its black mouth lies 0.002 in front of the box.
        const float zc = o.zW + std::min(0.75f, b.hood * 0.45f), y = o.Top(zc) + kCrown;
        Box(out.paint, {-0.28f, y - 0.02f, zc - 0.35f}, {0.28f, y + 0.07f, zc + 0.3f});
        FrontQuad(out.trim, -0.24f, 0.24f, y + 0.005f, y + 0.06f, zc + 0.302f);
    }
    if (b.engine) {
        // the block up through the hood, its air cleaner and pipes
        const float z0 = o.zW + 0.3f, z1 = std::min(o.zf - 0.3f, o.zW + 1.05f), y = o.Top((z0 + z1) / 2) + kCrown;
        Box(out.chrome, {-0.22f, y - 0.1f, z0}, {0.22f, y + 0.2f, z1});
        Box(out.trim, {-0.12f, y + 0.2f, z0 + 0.15f}, {0.12f, y + 0.36f, z1 - 0.15f});
        for (float m : {-1.0f, 1.0f})
            for (int k = 0; k < 3; ++k) {
                // Dividing k by 2 puts the three pipes at the front, middle and back of the block,
                // each 0.1 in from its ends.
                const float zk = Lerp(z0 + 0.1f, z1 - 0.1f, static_cast<float>(k) / 2);
                Beam(out.chrome, {m * 0.22f, y + 0.02f, zk}, {m * (o.Side(zk) + 0.08f), b.clearance + 0.2f, zk - 0.2f},
                     0.045f);
            }
    }
    // the axles of wheels in the open, drawn with the tyres
    for (const auto& a : o.axles)
        if (!a.arch) {
            // The tyre's inner face, where the axle ends. The second pair of beams ties each hub
            // to the body's lower side a little further back.
            const float hub = b.track / 2 - a.width / 2;
            Beam(out.tyres, {-hub, a.radius, a.z}, {hub, a.radius, a.z}, 0.07f);
            for (float m : {-1.0f, 1.0f})
                Beam(out.tyres, {m * hub, a.radius, a.z},
                     {m * (o.Side(a.z) - 0.05f), o.Floor(a.z) + 0.08f, a.z - a.radius * 0.6f}, 0.05f);
        }
    // the tail: its lamps, the exhausts and a spare
    const float tailTop = o.Top(o.zr) + kCrown, tailBottom = o.Floor(o.zr), tail = o.Side(o.zr);
    const float zt = o.zr - 0.006f;
    const float th = b.lamps == Lamps::Slim ? 0.08f : 0.13f;
    // TailLampAt repeats this sum and the choice of `th`, so a change here must be made there too.
    const float ty = tailTop - 0.05f - th / 2;
    if (b.lightBar) FrontQuad(out.tailLamps, -(tail - 0.05f), tail - 0.05f, ty - th / 2, ty + th / 2, zt - 0.001f);
    for (float m : {-1.0f, 1.0f}) {
        // The light bar replaces the separate lamps on both sides.
        if (b.lightBar) break;
        if (b.lamps == Lamps::Round) {
            Disc(out.tailLamps, {m * (tail - 0.14f), ty, zt}, std::min(0.075f, th / 2 + 0.01f));
            // The second round lamp needs the width of a normal tail, so cars with a narrow nose
            // get one a side.
            if (!narrow) Disc(out.tailLamps, {m * (tail - 0.33f), ty, zt}, std::min(0.075f, th / 2 + 0.01f));
        } else {
            const float w = b.lamps == Lamps::Slim ? std::min(0.5f, tail * 0.55f) : 0.26f;
            FrontQuad(out.tailLamps, m * (tail - 0.06f), m * (tail - 0.06f - w), ty - th / 2, ty + th / 2, zt);
        }
    }
    // Intakes together with a hood shorter than the deck mark the engine as behind the seats; such
    // a car gets full-width vents and a glazed cover instead of the small rear panel.
    const bool midEngine = b.intakes && b.hood < b.deck;
    if (midEngine) {
        // the engine's vents across the tail, its cover glazed on the deck
        FrontQuad(out.trim, -(tail - 0.08f), tail - 0.08f, tailBottom + 0.03f, ty - th / 2 - 0.03f, zt + 0.001f);
        const float z0 = o.zB - 0.06f, z1 = o.zB - b.deck * 0.6f;
        const float y0 = o.Top(z0) + kCrown + 0.006f, y1 = o.Top(z1) + kCrown + 0.006f;
        const float w0 = o.Side(z0) * 0.42f, w1 = o.Side(z1) * 0.42f;
        Quad(out.glass, {-w0, y0, z0}, {w0, y0, z0}, {w1, y1, z1}, {-w1, y1, z1});
    } else {
        FrontQuad(out.trim, -tail * 0.35f, tail * 0.35f, tailBottom + 0.03f, std::min(ty - th, tailBottom + 0.16f),
                  zt + 0.001f);
    }
    for (int n = 1; n <= 2; ++n) {
        const Vector3 tip = ExhaustAt(b, n);
        // The tip lies 0.1 behind the tail and the box runs 0.22 forward from it, so the last 0.12
        // is buried in the body.
        Box(out.chrome, tip - Vector3{0.045f, 0.045f, 0.0f}, tip + Vector3{0.045f, 0.045f, 0.22f});
    }
    if (b.spare) {
        const float r = b.rearRadius() * 0.92f;
        // The spare hangs halfway up the tail, raised if needed to clear its bottom by 0.05. Its
        // bulging wall reaches 0.125 forward of its centre, which leaves about 0.035 to the tail.
        Tyre(out.tyres, {0, std::max(tailBottom + r + 0.05f, (tailTop + tailBottom) / 2), o.zr - 0.16f}, r, 0.24f, true);
    }
}

}  // namespace

// Wheels 1 and 2 are the front pair and 3 and 4 the rear, with the odd ones on the left. The
// centre is as high as the radius, so every tyre stands on y = 0.
WheelPlace WheelAt(const CarBody& b, int wheel) {
    const bool front = wheel <= 2, left = wheel == 1 || wheel == 3;
    const float r = front ? b.wheelRadius : b.rearRadius();
    return {{left ? -b.track / 2 : b.track / 2, r, front ? b.frontAxle() : b.rearAxle()},
            r,
            front ? b.tyreWidth : b.rearTyre(),
            left};
}

engine::Vector3 ExhaustAt(const CarBody& b, int n) {
    const Outline o(b);
    const float half = o.Side(o.zr);
    // Number 1 is on the left and any other on the right. The pipes sit 0.45 from the centre, or
    // closer on a narrow tail: a half-width of 0.6 gives 0.32.
    const float x = std::min(0.45f, half - 0.28f) * (n == 1 ? -1.0f : 1.0f);
    return {x, o.Floor(o.zr) + 0.09f, o.zr - 0.1f};
}

engine::Vector3 TailLampAt(const CarBody& b, bool left) {
    const Outline o(b);
    const float th = b.lamps == Lamps::Slim ? 0.08f : 0.13f;
    const float y = o.Top(o.zr) + kCrown - 0.05f - th / 2;
    // 0.14 is the centre of the outer round lamp in Details. The other shapes share 0.2, close to
    // the square lamp's centre at 0.06 + 0.13 = 0.19.
    const float x = o.Side(o.zr) - (b.lamps == Lamps::Round ? 0.14f : 0.2f);
    return {left ? -x : x, y, o.zr - 0.05f};
}

// Adds the crown that Top leaves out, so a part placed at this height meets the paint on the
// centre line. Each call works out a whole Outline again.
float DeckTop(const CarBody& b, float z) { return Outline(b).Top(z) + kCrown; }
float SideAt(const CarBody& b, float z) { return Outline(b).Side(z); }
bool WheelInArch(const CarBody& b, bool front) { return Outline(b).axles[front ? 0 : 1].arch; }

CarMeshes BuildCar(const CarBody& b) {
    CarMeshes out;
    const Outline o(b);
    LowerBody(o, out);
    // Every roof other than Hard goes to OpenCockpit, which tells the open kinds apart itself.
    if (b.roof == Roof::Hard)
        Cabin(o, out);
    else
        OpenCockpit(o, out);
    Details(o, out);
    for (int w = 1; w <= 4; ++w) {
        const WheelPlace p = WheelAt(b, w);
        Tyre(out.tyres, p.centre, p.radius, p.width);
    }
    return out;
}

window::MeshRef RimMesh(int design, const WheelPlace& w) {
    auto m = std::make_shared<Mesh>();
    const Vector3 c = w.centre;
    const float out = w.left ? -1.0f : 1.0f;
    // The rim sits 0.02 inside the tyre's outer face, in front of the dark backing: for a width of
    // 0.2 they lie at 0.08 and 0.06 from the centre.
    const float face = c.x + out * (w.width / 2 - 0.02f), rr = w.radius * 0.68f;
    auto at = [&](float ang, float rad, float dx) {
        return Vector3{face + dx, c.y + std::sin(ang) * rad, c.z + std::cos(ang) * rad};
    };
    if (design <= 0) {  // a plain hub
        for (int i = 0; i < 12; ++i) {
            const float a0 = 2 * kPi * static_cast<float>(i) / 12, a1 = 2 * kPi * static_cast<float>(i + 1) / 12;
            Tri(*m, {face + out * 0.02f, c.y, c.z}, at(a0, rr, 0), at(a1, rr, 0));
        }
        return m;
    }
    // design k: 3 + k spokes (a split pair from 6 on), a ring, a hub
    const int spokes = design <= 5 ? 3 + design : design - 1;
    const float spokeW = design <= 5 ? 0.22f : 0.1f;
    for (int i = 0; i < 16; ++i) {  // the ring
        const float a0 = 2 * kPi * static_cast<float>(i) / 16, a1 = 2 * kPi * static_cast<float>(i + 1) / 16;
        Quad(*m, at(a0, rr, 0), at(a1, rr, 0), at(a1, rr * 0.85f, out * 0.01f), at(a0, rr * 0.85f, out * 0.01f));
    }
    for (int k = 0; k < spokes; ++k) {
        const float a = 2 * kPi * static_cast<float>(k) / static_cast<float>(spokes);
        for (float split : design <= 5 ? std::vector<float>{0} : std::vector<float>{-0.09f, 0.09f}) {
            const float s = a + split;
            // The spoke narrows in angle yet broadens in length, as the radius grows: a single one
            // is 0.22 * 1.2 * 0.2 = 0.053 of rr at the root and 0.22 * 0.5 * 0.86 = 0.095 at the
            // ring. Its end passes just under the ring's inner edge at 0.85.
            Quad(*m, at(s - spokeW * 0.6f, rr * 0.2f, out * 0.03f), at(s + spokeW * 0.6f, rr * 0.2f, out * 0.03f),
                 at(s + spokeW * 0.25f, rr * 0.86f, out * 0.01f), at(s - spokeW * 0.25f, rr * 0.86f, out * 0.01f));
        }
    }
    for (int i = 0; i < 8; ++i) {
        const float a0 = 2 * kPi * static_cast<float>(i) / 8, a1 = 2 * kPi * static_cast<float>(i + 1) / 8;
        // The hub reaches 0.22 of the rim's radius and so covers the spokes' roots, which start at
        // 0.2.
        Tri(*m, {face + out * 0.04f, c.y, c.z}, at(a0, rr * 0.22f, out * 0.03f), at(a1, rr * 0.22f, out * 0.03f));
    }
    return m;
}

window::MeshRef SpoilerMesh(int n, const CarBody& b) {
    auto m = std::make_shared<Mesh>();
    const Outline o(b);
    // The wing stands 0.3 ahead of the tail, or at half the deck where that is shorter: a deck of
    // 0.4 gives 0.2.
    const float z = o.zr + std::min(0.3f, b.deck * 0.5f), base = DeckTop(b, z);
    const float lift = n == 1 ? 0.03f : n == 2 ? 0.2f : 0.38f;
    const float depth = n == 1 ? 0.18f : 0.3f;
    const float half = o.Side(z) - (n == 3 ? 0.02f : 0.12f);
    // the wing, its leading edge a touch lower
    const float y = base + lift;
    // The corners follow the order used in Box, so the same six faces close the wing. The trailing
    // edge is 0.06 higher than the leading one and the wing is 0.03 thick.
    const Vector3 p[8] = {{-half, y, z + depth / 2},        {half, y, z + depth / 2},
                          {half, y + 0.06f, z - depth / 2}, {-half, y + 0.06f, z - depth / 2},
                          {-half, y + 0.03f, z + depth / 2}, {half, y + 0.03f, z + depth / 2},
                          {half, y + 0.09f, z - depth / 2}, {-half, y + 0.09f, z - depth / 2}};
    Quad(*m, p[0], p[1], p[2], p[3]);
    Quad(*m, p[4], p[5], p[6], p[7]);
    Quad(*m, p[0], p[1], p[5], p[4]);
    Quad(*m, p[3], p[2], p[6], p[7]);
    Quad(*m, p[0], p[3], p[7], p[4]);
    Quad(*m, p[1], p[2], p[6], p[5]);
    if (n >= 2) {
        // The stands are set at 60% of the half span, and their feet go 0.02 into the deck because
        // it falls away from the centre line.
        for (float x : {-half * 0.6f, half * 0.6f})
            Box(*m, {x - 0.03f, base - 0.02f, z - 0.05f}, {x + 0.03f, y + 0.02f, z + 0.05f});
        if (n == 3)  // end plates
            for (float x : {-half, half})
                Box(*m, {x - 0.01f, y - 0.08f, z - depth / 2 - 0.02f}, {x + 0.01f, y + 0.14f, z + depth / 2});
    }
    return m;
}

}  // namespace brontavel::models
