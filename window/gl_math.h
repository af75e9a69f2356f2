/*
 * Builds the transforms that take a point from a model's own space to the world, then into the
 * view of a camera or light, and on to clip space. Products apply right to left, so a caller
 * writes projection * view * model. Both view builders negate the forward row to turn the engine's
 * left-handed axes into GL's.
 */
#pragma once
// Column-major 4x4 matrices for the renderer.
#include <array>
#include <cmath>

#include "engine/math.h"

namespace window {

struct Mat4 {
    std::array<float, 16> m{};  // column-major: m[col * 4 + row]

    static Mat4 Identity() {
        Mat4 r;
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
        return r;
    }
    float& at(int row, int col) { return m[static_cast<size_t>(col * 4 + row)]; }
    float at(int row, int col) const { return m[static_cast<size_t>(col * 4 + row)]; }

    // The result applies b first, then a, so a translation times a scale scales before it moves.
    friend Mat4 operator*(const Mat4& a, const Mat4& b) {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += a.at(row, k) * b.at(k, c);
                r.at(row, c) = s;
            }
        return r;
    }
    // Treats p as having w = 1 and ignores the bottom row, so it fits model and view matrices but
    // not a perspective one.
    engine::Vector3 Point(engine::Vector3 p) const {
        return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
                at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
                at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
    }

    // Translation, rotation and scale, applied scale first.
    static Mat4 TRS(engine::Vector3 t, engine::Quaternion q, engine::Vector3 s) {
        Mat4 r = Identity();
        const engine::Vector3 x = q * engine::Vector3{1, 0, 0};
        const engine::Vector3 y = q * engine::Vector3{0, 1, 0};
        const engine::Vector3 z = q * engine::Vector3{0, 0, 1};
        // A column is a rotated axis times its scale: scale (2, 1, 1) without rotation gives a
        // first column of (2, 0, 0).
        r.at(0, 0) = x.x * s.x, r.at(1, 0) = x.y * s.x, r.at(2, 0) = x.z * s.x;
        r.at(0, 1) = y.x * s.y, r.at(1, 1) = y.y * s.y, r.at(2, 1) = y.z * s.y;
        r.at(0, 2) = z.x * s.z, r.at(1, 2) = z.y * s.z, r.at(2, 2) = z.z * s.z;
        r.at(0, 3) = t.x, r.at(1, 3) = t.y, r.at(2, 3) = t.z;
        return r;
    }
    // The engine's cameras look along +z with +y up (left-handed); GL's view looks along -z.
    static Mat4 View(engine::Vector3 eye, engine::Quaternion q) {
        const engine::Vector3 x = q * engine::Vector3{1, 0, 0};
        const engine::Vector3 y = q * engine::Vector3{0, 1, 0};
        const engine::Vector3 z = q * engine::Vector3{0, 0, 1};
        Mat4 r = Identity();
        // rows: right, up, -forward
        const engine::Vector3 rows[3] = {x, y, -z};
        // The last column holds minus the eye's position along each row, so the eye itself lands
        // on the origin.
        for (int i = 0; i < 3; ++i) {
            r.at(i, 0) = rows[i].x, r.at(i, 1) = rows[i].y, r.at(i, 2) = rows[i].z;
            r.at(i, 3) = -engine::Vector3::Dot(rows[i], eye);
        }
        return r;
    }
    static Mat4 Perspective(float fovYDeg, float aspect, float nearZ, float farZ) {
        // Half the angle in radians: 90 degrees give tan(45) = 1, so f = 1. The angle must lie
        // between 0 and 180, both excluded.
        const float f = 1.0f / std::tan(fovYDeg * 3.14159265f / 360.0f);
        Mat4 r;
        r.at(0, 0) = f / aspect;
        r.at(1, 1) = f;
        r.at(2, 2) = (farZ + nearZ) / (nearZ - farZ);
        r.at(2, 3) = 2 * farZ * nearZ / (nearZ - farZ);
        // w becomes -z, the distance ahead, and the divide by it makes far things smaller.
        r.at(3, 2) = -1;
        return r;
    }
    static Mat4 Ortho(float l, float r_, float b, float t, float n, float f) {
        Mat4 r = Identity();
        r.at(0, 0) = 2 / (r_ - l);
        r.at(1, 1) = 2 / (t - b);
        r.at(2, 2) = -2 / (f - n);
        r.at(0, 3) = -(r_ + l) / (r_ - l);
        r.at(1, 3) = -(t + b) / (t - b);
        r.at(2, 3) = -(f + n) / (f - n);
        return r;
    }
    // Looking from eye along dir (a light's view).
    static Mat4 LookAlong(engine::Vector3 eye, engine::Vector3 dir) {
        engine::Vector3 f = dir.Normalized();
        // A nearly vertical dir is almost parallel to +y and their cross product would shrink
        // towards zero, so +z serves as up instead.
        engine::Vector3 up = std::fabs(f.y) > 0.99f ? engine::Vector3{0, 0, 1} : engine::Vector3{0, 1, 0};
        engine::Vector3 s = engine::Vector3::Cross(up, f).Normalized();  // right (left-handed)
        engine::Vector3 u = engine::Vector3::Cross(f, s);
        Mat4 r = Identity();
        const engine::Vector3 rows[3] = {s, u, -f};
        for (int i = 0; i < 3; ++i) {
            r.at(i, 0) = rows[i].x, r.at(i, 1) = rows[i].y, r.at(i, 2) = rows[i].z;
            r.at(i, 3) = -engine::Vector3::Dot(rows[i], eye);
        }
        return r;
    }
};

}  // namespace window
