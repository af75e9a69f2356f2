#pragma once
// Components that the world's objects carry for the driving scripts.
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics.h"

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

// On a zone's entry volume: the player car's trigger entering it opens the zone's scene
// beside the open ones, unless it is open already.
class ZoneSceneOpener : public engine::Component {
  public:
    std::string sceneName;
    void OnTriggerEnter(engine::Collider& other) override;

  private:
    bool requested_ = false;
};

}  // namespace brontavel
