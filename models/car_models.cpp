#include "models/car_models.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace brontavel::models {

namespace {

using engine::Vector2;
using engine::Vector3;
using window::Mesh;

constexpr float kPi = 3.14159265f;
constexpr float kHalfTrack = 0.8f, kFrontAxle = 1.35f, kRearAxle = -1.3f;

void Tri(Mesh& m, Vector3 a, Vector3 b, Vector3 c) {
    const Vector3 n = Vector3::Cross(b - a, c - a).Normalized();
    for (const Vector3& p : {a, b, c}) {
        m.indices.push_back(static_cast<std::uint32_t>(m.positions.size()));
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.uvs.push_back({p.z * 0.22f + 0.5f, (p.y - 0.25f) * 0.9f});
    }
}

void QuadTo(Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    Tri(m, a, b, c);
    Tri(m, a, c, d);
}

// A side profile (z, y), in order around, pushed out to +-halfWidth; the sides are fans from
// the centre, so the profile must be seen whole from its centre.
void Extrude(Mesh& m, const std::vector<Vector2>& profile, float halfWidth, float topInset = 0) {
    Vector2 c{0, 0};
    for (const Vector2& p : profile) c = c + p;
    c = c * (1.0f / static_cast<float>(profile.size()));
    const size_t n = profile.size();
    for (size_t i = 0; i < n; ++i) {
        const Vector2 a = profile[i], b = profile[(i + 1) % n];
        // a narrower top: the inset grows with height above the profile's centre
        auto w = [&](const Vector2& p) { return halfWidth - (p.y > c.y ? topInset * (p.y - c.y) : 0); };
        Tri(m, {w(c), c.y, c.x}, {w(a), a.y, a.x}, {w(b), b.y, b.x});
        Tri(m, {-w(c), c.y, c.x}, {-w(b), b.y, b.x}, {-w(a), a.y, a.x});
        QuadTo(m, {w(a), a.y, a.x}, {-w(a), a.y, a.x}, {-w(b), b.y, b.x}, {w(b), b.y, b.x});
    }
}

Vector3 WheelPlace(int wheel, float radius) {
    const bool left = wheel == 1 || wheel == 3;
    const bool front = wheel <= 2;
    return {left ? -kHalfTrack : kHalfTrack, radius, front ? kFrontAxle : kRearAxle};
}

}  // namespace

BodyShape ShapeOf(std::string_view model) {
    BodyShape s;
    const std::string m(model);
    if (m == "GT86" || m == "MX5" || m == "Skyline" || m == "M3" || m == "M4") {
        s.length = 4.3f, s.roof = 1.3f, s.cabinFront = 0.33f, s.cabinBack = 0.85f;
        s.roofFront = 0.47f, s.roofBack = 0.7f;
        if (m == "MX5") s.open = true, s.length = 3.95f;
    } else if (m == "Challenger" || m == "Mustang" || m == "Camaro" || m == "Viper") {
        s.length = 4.7f, s.width = 1.92f, s.belt = 1.0f, s.noseHeight = 0.82f, s.roof = 1.36f;
        s.cabinFront = 0.38f, s.cabinBack = 0.86f, s.roofFront = 0.5f, s.roofBack = 0.72f;
        if (m == "Viper") s.belt = 0.9f, s.noseHeight = 0.65f, s.roof = 1.22f, s.cabinFront = 0.45f;
    } else if (m == "GTR" || m == "Porsche911") {
        s.length = 4.5f, s.roof = 1.3f, s.cabinFront = 0.3f, s.cabinBack = 0.92f;
        s.roofFront = 0.45f, s.roofBack = 0.65f, s.tailHeight = 0.95f;
        if (m == "Porsche911") s.noseHeight = 0.6f, s.tailHeight = 0.8f, s.cabinBack = 0.95f;
    } else if (m == "R8" || m == "F458" || m == "SVJ" || m == "Bugatti" || m == "Regera" ||
               m == "STO") {
        s.length = 4.5f, s.width = 1.98f, s.belt = 0.85f, s.noseHeight = 0.55f, s.tailHeight = 0.9f;
        s.roof = 1.15f, s.cabinFront = 0.25f, s.cabinBack = 0.7f, s.roofFront = 0.4f, s.roofBack = 0.55f;
        if (m == "Bugatti") s.roof = 1.2f, s.noseHeight = 0.65f;
        if (m == "STO") s.tailHeight = 1.0f;
    } else if (m == "Cayenne" || m == "Wrangler") {
        s.length = 4.6f, s.width = 1.95f, s.sill = 0.45f, s.belt = 1.25f, s.noseHeight = 1.05f;
        s.tailHeight = 1.2f, s.roof = 1.85f, s.cabinFront = 0.3f, s.cabinBack = 0.97f;
        s.roofFront = 0.42f, s.roofBack = 0.95f;
        if (m == "Wrangler") s.length = 4.2f, s.noseHeight = 1.2f, s.cabinFront = 0.4f, s.roofFront = 0.45f, s.open = true;
    } else if (m == "HotRod" || m == "CanAm") {
        s.length = 4.0f, s.belt = 0.9f, s.noseHeight = 0.85f, s.tailHeight = 0.8f, s.roof = 1.35f;
        s.cabinFront = 0.45f, s.cabinBack = 0.8f, s.roofFront = 0.5f, s.roofBack = 0.75f, s.open = true;
        if (m == "CanAm") s.width = 1.6f, s.belt = 0.8f, s.noseHeight = 0.6f;
    } else if (m == "Golf" || m == "Mini") {
        s.length = m == "Mini" ? 3.8f : 4.25f, s.belt = 1.0f, s.noseHeight = 0.85f, s.tailHeight = 1.0f;
        s.roof = 1.45f, s.cabinFront = 0.3f, s.cabinBack = 1.0f, s.roofFront = 0.45f, s.roofBack = 0.97f;
    }
    return s;
}

namespace {

// z of a share of the length from the front.
float Z(const BodyShape& s, float share) { return s.length / 2 - share * s.length; }

}  // namespace

window::MeshRef BodyMesh(const BodyShape& s) {
    auto m = std::make_shared<Mesh>();
    const float f = s.length / 2, r = -s.length / 2;
    // lower body: nose, bonnet up to the windscreen, deck to the tail
    std::vector<Vector2> lower = {{r, s.sill},  {f - 0.15f, s.sill},      {f, s.sill + 0.2f},
                                  {f, s.noseHeight - 0.05f}, {f - 0.2f, s.noseHeight},
                                  {Z(s, s.cabinFront), s.belt}, {Z(s, s.cabinBack), s.belt},
                                  {r + 0.05f, s.tailHeight}, {r, s.tailHeight - 0.15f}};
    Extrude(*m, lower, s.width / 2);
    if (!s.open) {
        std::vector<Vector2> cabin = {{Z(s, s.cabinBack), s.belt - 0.02f}, {Z(s, s.cabinFront), s.belt - 0.02f},
                                      {Z(s, s.roofFront), s.roof}, {Z(s, s.roofBack), s.roof}};
        Extrude(*m, cabin, s.width / 2 - 0.08f, 0.35f);
    }
    return m;
}

window::MeshRef GlassMesh(const BodyShape& s) {
    auto m = std::make_shared<Mesh>();
    if (s.open) {  // a windscreen only
        const float z0 = Z(s, s.cabinFront), z1 = z0 - 0.25f, w = s.width / 2 - 0.15f;
        QuadTo(*m, {-w, s.belt, z0}, {w, s.belt, z0}, {w, s.belt + 0.35f, z1}, {-w, s.belt + 0.35f, z1});
        return m;
    }
    const float lift = 0.06f, top = s.roof - 0.07f;
    // a band a touch larger than the cabin, from above the belt to below the roof
    auto lerp = [](Vector2 a, Vector2 b, float t) { return a + (b - a) * t; };
    const Vector2 bb{Z(s, s.cabinBack), s.belt}, bf{Z(s, s.cabinFront), s.belt};
    const Vector2 tf{Z(s, s.roofFront), s.roof}, tb{Z(s, s.roofBack), s.roof};
    const float t0 = lift / (s.roof - s.belt), t1 = (top - s.belt) / (s.roof - s.belt);
    std::vector<Vector2> band = {lerp(bb, tb, t0), lerp(bf, tf, t0), lerp(bf, tf, t1), lerp(bb, tb, t1)};
    const float halfW = s.width / 2 - 0.08f + 0.012f;
    Extrude(*m, band, halfW, 0.35f);
    return m;
}

window::MeshRef LightsMesh(const BodyShape& s) {
    auto m = std::make_shared<Mesh>();
    const float f = s.length / 2 + 0.01f, y = s.noseHeight - 0.15f, w = s.width / 2 - 0.12f;
    for (float side : {-1.0f, 1.0f}) {
        const float x0 = side * w, x1 = side * (w - 0.35f);
        QuadTo(*m, {x0, y, f}, {x1, y, f}, {x1, y + 0.1f, f}, {x0, y + 0.1f, f});
    }
    return m;
}

window::MeshRef RimMesh(int design, int wheel, float radius) {
    auto m = std::make_shared<Mesh>();
    const Vector3 c = WheelPlace(wheel, radius);
    const float out = (wheel == 1 || wheel == 3) ? -1.0f : 1.0f;
    const float face = c.x + out * 0.12f, rr = radius * 0.68f;
    auto at = [&](float ang, float rad, float dx) {
        return Vector3{face + dx, c.y + std::sin(ang) * rad, c.z + std::cos(ang) * rad};
    };
    if (design <= 0) {  // a plain hub
        for (int i = 0; i < 12; ++i) {
            const float a0 = 2 * kPi * static_cast<float>(i) / 12, a1 = 2 * kPi * static_cast<float>(i + 1) / 12;
            Tri(*m, {face, c.y, c.z}, at(a0, rr, 0), at(a1, rr, 0));
        }
        return m;
    }
    // design k: 3 + k spokes (a split pair from 6 on), a ring, a hub
    const int spokes = design <= 5 ? 3 + design : design - 1;
    const float spokeW = design <= 5 ? 0.22f : 0.1f;
    for (int i = 0; i < 16; ++i) {  // the ring
        const float a0 = 2 * kPi * static_cast<float>(i) / 16, a1 = 2 * kPi * static_cast<float>(i + 1) / 16;
        QuadTo(*m, at(a0, rr, 0), at(a1, rr, 0), at(a1, rr * 0.85f, out * 0.01f), at(a0, rr * 0.85f, out * 0.01f));
    }
    for (int k = 0; k < spokes; ++k) {
        const float a = 2 * kPi * static_cast<float>(k) / static_cast<float>(spokes);
        for (float split : design <= 5 ? std::vector<float>{0} : std::vector<float>{-0.09f, 0.09f}) {
            const float b = a + split;
            QuadTo(*m, at(b - spokeW * 0.6f, rr * 0.2f, out * 0.03f), at(b + spokeW * 0.6f, rr * 0.2f, out * 0.03f),
                   at(b + spokeW * 0.25f, rr * 0.86f, out * 0.01f), at(b - spokeW * 0.25f, rr * 0.86f, out * 0.01f));
        }
    }
    for (int i = 0; i < 8; ++i) {
        const float a0 = 2 * kPi * static_cast<float>(i) / 8, a1 = 2 * kPi * static_cast<float>(i + 1) / 8;
        Tri(*m, {face + out * 0.04f, c.y, c.z}, at(a0, rr * 0.22f, out * 0.03f), at(a1, rr * 0.22f, out * 0.03f));
    }
    return m;
}

window::MeshRef TyreMesh(int wheel, float radius) {
    auto m = std::make_shared<Mesh>();
    const Vector3 c = WheelPlace(wheel, radius);
    const float half = 0.12f;
    constexpr int kSeg = 18;
    for (int i = 0; i < kSeg; ++i) {
        const float a0 = 2 * kPi * static_cast<float>(i) / kSeg, a1 = 2 * kPi * static_cast<float>(i + 1) / kSeg;
        auto p = [&](float a, float rad, float x) {
            return Vector3{c.x + x, c.y + std::sin(a) * rad, c.z + std::cos(a) * rad};
        };
        QuadTo(*m, p(a0, radius, -half), p(a1, radius, -half), p(a1, radius, half), p(a0, radius, half));
        for (float x : {-half, half}) {
            QuadTo(*m, p(a0, radius, x), p(a1, radius, x), p(a1, radius * 0.7f, x), p(a0, radius * 0.7f, x));
            Tri(*m, {c.x + x * 0.9f, c.y, c.z}, p(a0, radius * 0.7f, x * 0.9f), p(a1, radius * 0.7f, x * 0.9f));
        }
    }
    return m;
}

window::MeshRef SpoilerMesh(int n, const BodyShape& s) {
    auto m = std::make_shared<Mesh>();
    const float r = -s.length / 2 + 0.25f, base = s.tailHeight;
    const float lift = n == 1 ? 0.04f : n == 2 ? 0.18f : 0.35f;
    const float depth = n == 1 ? 0.2f : 0.3f, half = s.width / 2 - (n == 3 ? 0.02f : 0.15f);
    std::vector<Vector2> wing = {{r - depth / 2, base + lift}, {r + depth / 2, base + lift + 0.03f},
                                 {r + depth / 2, base + lift + 0.07f}, {r - depth / 2, base + lift + 0.06f}};
    Extrude(*m, wing, half);
    if (n >= 2)
        for (float x : {-0.5f, 0.5f}) {
            std::vector<Vector2> post = {{r - 0.05f, base - 0.02f}, {r + 0.05f, base - 0.02f},
                                         {r + 0.05f, base + lift}, {r - 0.05f, base + lift}};
            Mesh p;
            Extrude(p, post, 0.03f);
            for (auto& v : p.positions) v.x += x;
            const auto off = static_cast<std::uint32_t>(m->positions.size());
            m->positions.insert(m->positions.end(), p.positions.begin(), p.positions.end());
            m->normals.insert(m->normals.end(), p.normals.begin(), p.normals.end());
            m->uvs.insert(m->uvs.end(), p.uvs.begin(), p.uvs.end());
            for (auto i : p.indices) m->indices.push_back(i + off);
        }
    return m;
}

}  // namespace brontavel::models
