#pragma once
// The car controller's dashboard input: its view of the player car for a dashboard, read live
// from the active player car (the values of the last fixed step).
#include "engine/car.h"

namespace engine {

class CarDashboardInput : public Component {
  public:
    // The active player car while it can be controlled and is not driven by a script, else
    // null.
    CarController* activeCar() const;
    float KPH() const;          // speed, km/h
    float Gear() const;         // gear index: 0 first forward gear; reverse reads 0
    bool IsInNeutral() const;
    bool IsChangingGear() const;
    int Direction() const;      // 1 in a forward gear (or neutral), -1 in reverse
};

}  // namespace engine
