#pragma once
// Car controller pieces that the game reaches: the touch buttons with their held state, the
// car controller's nitro switch and its exhausts' boost flame colour.
#include "engine/color.h"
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

// The car controller of a car, player or AI. Only what the game sets on it lives here.
class CarController : public Component {
  public:
    bool nitroEnabled = false;  // nitro can be used
};

// One exhaust of a car controller: the flame it shows while nitro boosts.
class CarExhaust : public Component {
  public:
    Color boostFlameColor = Color::White();
};

}  // namespace engine
