#pragma once
// Settings of the car physics controller that the game hands over: the control mode and the
// speed units, kept per run for the controller to read, and the car camera's settings.
#include "engine/object.h"

namespace engine {

enum class ControlMode { TouchButtons, Tilt, SteeringWheel };
enum class SpeedUnit { Kmh, Mph };

class CarControllerSettings {
  public:
    ControlMode controlMode = ControlMode::TouchButtons;
    SpeedUnit units = SpeedUnit::Kmh;
};

// On the car camera: its view limits.
class CarCameraSettings : public Component {
  public:
    float minimumThirdPersonFov = 40;  // degrees, the narrowest third-person view
    float maximumThirdPersonFov = 70;
};

}  // namespace engine
