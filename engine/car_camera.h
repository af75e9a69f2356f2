#pragma once
// The car camera: a third-person chase view (mode 0) and a wheel view (mode 2) of the player
// car (the active player car unless a target is set). The chase view sits behind and above
// the car, turned 180 degrees when the view direction is not 1; its field of view eases
// toward a target that grows with the smoothed speed. Works in LateUpdate, after the cars.
#include "engine/car.h"
#include "engine/car_controller.h"
#include "engine/render.h"

namespace engine {

class CarCamera : public CarCameraSettings {
  public:
    int cameraMode = 0;  // 0 chase, 2 wheel view
    int direction = 1;   // 1 looking forward, -1 backward
    Ref<CarController> target;  // empty: the active player car
    float TPSDistance = 6.5f;
    float TPSHeight = 2.0f;
    float TPSPitchAngle = 7;  // degrees
    float smoothedSpeed = 0;  // km/h
    float targetFieldOfView = 40;

    CarController* player() const;
    void LateUpdate() override;

  protected:
    // Runs every frame before the camera's own work.
    virtual void BeforeCameraUpdate() {}
    // The target field of view of the chase view for a smoothed speed (km/h).
    virtual float ChaseFieldOfView(float speed) const;

  private:
    bool reverseView_ = false;  // the view direction the camera itself set for reversing
};

}  // namespace engine
