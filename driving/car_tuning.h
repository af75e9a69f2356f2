#pragma once
// A car's handling as the car controller's tuning, and the link that lets the game's nitro
// fields drive the controller's nitro.
#include "cars/definitions.h"
#include "engine/car.h"

namespace brontavel {

engine::CarTuning TuningFrom(const Handling& h);

// On the car's root beside the controller: each fixed step the controller's nitro follows
// CarNitro::nitroEnabled, and each exhaust's boost colour its ExhaustFlame's colour.
class NitroLink : public engine::Component {
  public:
    void FixedUpdate() override;
};

}  // namespace brontavel
