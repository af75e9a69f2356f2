#pragma once
// Car controller pieces that the game reaches: the touch buttons with their held state.
#include "engine/object.h"
#include "engine/ui.h"

namespace engine {

// A HUD button the car controller reads: held from pointer down to pointer up.
class TouchButton : public Component, public PointerHandler {
  public:
    bool pressed = false;
    void OnPointerDown(const PointerEventData&) override { pressed = true; }
    void OnPointerUp(const PointerEventData&) override { pressed = false; }
    void OnDisable() override { pressed = false; }
};

}  // namespace engine
