#pragma once
// The garage camera's nine views ("CameraViews/View0" .. "View8") and the orbit camera's
// distance, set for the roster's bodies: the car stands at the origin facing +z. The views
// that show the whole car keep every roster body inside the middle of the screen, clear of
// the title strip, the row of buttons and the arrows at the sides, at any aspect from 4:3 up.
#include <array>

#include "engine/math.h"

namespace brontavel {

struct GarageView {
    engine::Vector3 position;
    engine::Vector3 euler;  // pitch, yaw, roll in degrees
};

inline constexpr int kGarageViewCount = 9;
inline constexpr float kGarageFov = 60;          // the menu camera's, vertical
inline constexpr float kNarrowestAspect = 4.0f / 3.0f;

// The middle of the screen a whole car is framed in, as shares of its width and height.
struct ScreenBand {
    float left = 0.08f, right = 0.08f, top = 0.15f, bottom = 0.18f;
};

// The views and the orbit as the roster's bodies need them (`garage_views_table.cpp`, which a
// test holds to the search below).
const std::array<GarageView, kGarageViewCount>& GarageViews();
// What the orbit camera turns about and its distance from it: every roster car stays whole in
// the band as it turns round (the big car seen from its higher offset).
struct GarageOrbit {
    engine::Vector3 pivot;
    float distance = 0;
};
const GarageOrbit& TheGarageOrbit();

// The search that works them out from the bodies' outlines: tens of millions of steps, so the
// game reads the table and a test runs the search.
std::array<GarageView, kGarageViewCount> SearchGarageViews();
GarageOrbit SearchGarageOrbit();

}  // namespace brontavel
