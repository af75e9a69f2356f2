#pragma once
// A car's handling as the car controller's tuning, and the link that lets the game's nitro
// fields drive the controller's nitro.
#include <cstdint>
#include <utility>
#include <vector>

#include "cars/definitions.h"
#include "driving/car_nitro.h"
#include "engine/car.h"

namespace brontavel {

engine::CarTuning TuningFrom(const Handling& h);

// On the car's root beside the controller: each fixed step the controller's nitro follows
// CarNitro::nitroEnabled, and each exhaust's boost colour its ExhaustFlame's colour.
class NitroLink : public engine::Component {
  public:
    void FixedUpdate() override;

  private:
    // What it links, found again only when the car's object tree changed.
    void Gather();
    std::uint64_t gatheredAt_ = 0;
    engine::Ref<engine::CarController> car_;
    engine::Ref<CarNitro> nitro_;
    std::vector<std::pair<engine::Ref<ExhaustFlame>, engine::Ref<engine::CarExhaust>>> flames_;
};

}  // namespace brontavel
