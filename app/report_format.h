#pragma once
// How the runner's reports write numbers, vectors, angles and colours.
#include <string>

#include "engine/color.h"
#include "engine/math.h"

namespace brontavel {

// Three decimals at most, in the shortest form ("0.65", "-3.5", "40").
std::string Num(float v);

// One decimal place, never "-0.0".
std::string OneDecimal(float v);

// "X Y Z", each as Num writes it.
std::string Vec(engine::Vector3 v);

// Euler angles in degrees, 0 up to 360 (a hair below 360 reads 0).
std::string Angles(engine::Vector3 v);

// "R G B A", each as Num writes it.
std::string Colour(engine::Color c);

}  // namespace brontavel
