#pragma once
// Low-poly car bodies made from a few parameterised templates, the ten rim designs, the
// spoilers and the tyres, in a car's local space (root on the ground, +z forward).
#include <string_view>

#include "window/assets.h"

namespace brontavel::models {

struct BodyShape {
    float length = 4.3f, width = 1.8f;
    float sill = 0.3f;         // the body's bottom
    float belt = 0.95f;        // the top of the lower body
    float noseHeight = 0.7f;   // the front's top
    float tailHeight = 0.9f;   // the rear's top
    float roof = 1.35f;        // the cabin's top
    float cabinFront = 0.15f;  // where the windscreen starts, from the front (share of length)
    float cabinBack = 0.75f;   // where the rear window ends
    float roofFront = 0.35f, roofBack = 0.62f;
    bool open = false;         // no roof (roadsters, hot rods)
};

// The shape of a roster model (a sensible coupe for any other name).
BodyShape ShapeOf(std::string_view model);
// The painted body, and its glass and lights.
window::MeshRef BodyMesh(const BodyShape& s);
window::MeshRef GlassMesh(const BodyShape& s);
window::MeshRef LightsMesh(const BodyShape& s);
// A rim of design 1..10 (0: a plain disc) at wheel 1..4 (front left, front right, rear left,
// rear right), and the tyre around it.
window::MeshRef RimMesh(int design, int wheel, float radius);
window::MeshRef TyreMesh(int wheel, float radius);
// Spoiler 1..3 on a body.
window::MeshRef SpoilerMesh(int n, const BodyShape& s);

}  // namespace brontavel::models
