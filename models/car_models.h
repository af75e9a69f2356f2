#pragma once
// The cars made by code: one generator builds every body from the values of its car's
// definition (cars/definitions.h), with its wheels, rims, spoilers and exhausts, in the car's
// local space (root on the ground, +z forward, +x right).
#include "cars/definitions.h"
#include "window/assets.h"

namespace brontavel::models {

// One body's meshes, each drawn in a colour of its own but the paint.
struct CarMeshes {
    window::Mesh paint;      // the painted panels, in the car's paint material
    window::Mesh glass;      // the windows
    window::Mesh trim;       // black plastic: grille, intakes, wheel wells, floor, seats, cage
    window::Mesh lamps;      // the headlamps
    window::Mesh tailLamps;  // the rear lamps
    window::Mesh chrome;     // exhaust tips, the engine of a hot rod
    window::Mesh tyres;      // the four, and a spare where the body carries one
};
CarMeshes BuildCar(const CarBody& b);

// A wheel 1..4 (front left, front right, rear left, rear right): its centre, tyre and side.
struct WheelPlace {
    engine::Vector3 centre;
    float radius = 0, width = 0;
    bool left = false;
};
WheelPlace WheelAt(const CarBody& b, int wheel);

// The tip of exhaust 1 (left) or 2 (right), where the nitro flame comes out.
engine::Vector3 ExhaustAt(const CarBody& b, int n);

// A point just behind the left or right rear lamp, where its glow shines.
engine::Vector3 TailLampAt(const CarBody& b, bool left);

// The top of the body (nose, hood, deck, tail) on its centre line at z.
float DeckTop(const CarBody& b, float z);
// The plan half-width of the body's sides at z.
float SideAt(const CarBody& b, float z);
// Whether a wheel's tyre reaches into the body's side (so it runs in an arch), or stands out
// in the open beside it.
bool WheelInArch(const CarBody& b, bool front);

// A rim of design 1..10 (0: a plain hub) on a wheel.
window::MeshRef RimMesh(int design, const WheelPlace& w);
// Spoiler 1..3 on the body's tail.
window::MeshRef SpoilerMesh(int n, const CarBody& b);

}  // namespace brontavel::models
