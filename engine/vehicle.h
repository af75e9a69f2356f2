#pragma once
// Car controller pieces that the game reaches: the touch buttons with their held state, the
// device tilt and the on-screen steering wheel.
#include <vector>

#include "engine/object.h"
#include "engine/ui.h"

namespace engine {

// A HUD button the car controller reads: held from pointer down to pointer up. Its input
// value is worked out from the held state at the start of every frame (1 held, 0 not); a
// script may write input later in the frame, and the controller reads it at the end of the
// frame, so a write holds for that frame only.
class TouchButton : public Component, public PointerHandler {
  public:
    bool pressed = false;
    float input = 0;
    void OnPointerDown(const PointerEventData&) override { pressed = true; }
    void OnPointerUp(const PointerEventData&) override { pressed = false; }
    void OnEnable() override;
    void OnDisable() override;
};

// The enabled touch buttons of a run; their inputs are set at the start of each frame.
class TouchButtons {
  public:
    explicit TouchButtons(Runtime& rt);
    void Add(TouchButton& b);
    void Remove(TouchButton& b);

  private:
    std::vector<Ref<TouchButton>> buttons_;
};

// The device's tilt, for the tilt control mode: -1 (full left) to 1 (full right).
struct DeviceTilt {
    float x = 0;
};

// The on-screen steering wheel, for the wheel control mode: -1 (full left) to 1.
class SteeringWheelInput : public Component {
  public:
    float value = 0;
};

}  // namespace engine
