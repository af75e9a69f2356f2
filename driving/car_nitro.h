#pragma once
// The game's side of a car's nitro: whether the player may use it (set by the car's applier
// and the driving nitro unlock) and the flame colour each exhaust shows while it boosts (the
// saved nitro colour). The car physics controller reads both.
#include "engine/color.h"
#include "engine/object.h"

namespace brontavel {

// On the car's root, beside its car physics controller.
class CarNitro : public engine::Component {
  public:
    bool nitroEnabled = false;  // nitro can be used
};

// On each exhaust of the car.
class ExhaustFlame : public engine::Component {
  public:
    engine::Color boostFlameColor = engine::Color::White();
};

}  // namespace brontavel
