#pragma once
// Components that the world's objects carry for the driving scripts.
#include "engine/math.h"
#include "engine/object.h"

namespace brontavel {

// A straight road: its centre line, width and lanes (both directions together).
class RoadSegment : public engine::Component {
  public:
    engine::Vector3 from{}, to{};
    float width = 0;
    int lanes = 0;
};

// Marks a volume a car falls into; it has no fields and does nothing.
class CarFall : public engine::Component {};

}  // namespace brontavel
