/*
 * Each frame eases a speed reading toward the car's, picks the view direction, places the camera
 * and then eases the lens. The direction must be settled before the yaw is built from it, and the
 * smoothed speed before the chase field of view. Without a car the frame ends right after the
 * hook, leaving the pose as it was.
 */
#include "engine/car_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime.h"

namespace engine {

CarController* CarCamera::player() const {
    if (CarController* c = target.get()) return c;
    return const_cast<CarCamera*>(this)->rt().Get<ActivePlayerCar>().car.get();
}

float CarCamera::ChaseFieldOfView(float speed) const {
    // Full width is reached at 150 km/h; with the default limits 75 km/h gives 40 + 30 * 0.5 = 55
    // degrees.
    float s = std::clamp(std::fabs(speed) / 150.0f, 0.0f, 1.0f);
    return minimumThirdPersonFov + (maximumThirdPersonFov - minimumThirdPersonFov) * s;
}

void CarCamera::LateUpdate() {
    BeforeCameraUpdate();
    CarController* car = player();
    if (!car) return;
    const float dt = rt().time().deltaTime;
    // The clamp stops frames longer than 0.2 s from overshooting the target.
    const float ease = std::clamp(dt * 5, 0.0f, 1.0f);
    smoothedSpeed += (car->speed() - smoothedSpeed) * ease;
    // Reversing looks back; the camera puts the view forward again when it set it.
    if (car->reversing() && car->speed() > 2 && direction == 1) {
        direction = -1;
        // Marks the flip as the camera's own, so a direction of -1 set elsewhere is not undone
        // below.
        reverseView_ = true;
    } else if (reverseView_ && !car->reversing()) {
        direction = 1;
        reverseView_ = false;
    }

    const Transform& ct = car->transform();
    const float yaw = ct.eulerAngles().y + (direction == 1 ? 0.0f : 180.0f);
    Transform& me = transform();
    if (cameraMode == 2) {
        Quaternion r = ct.rotation();
        me.SetPosition(ct.TransformPoint({1.3f, 0.45f, 1.9f}));
        me.SetRotation(r * Quaternion::Euler(3, 195, 0));
    } else {
        Quaternion view = Quaternion::Euler(0, yaw, 0);
        me.SetPosition(ct.position() + view * Vector3{0, TPSHeight, -TPSDistance});
        me.SetRotation(Quaternion::Euler(TPSPitchAngle, yaw, 0));
        targetFieldOfView = ChaseFieldOfView(smoothedSpeed);
    }
    if (auto* cam = GetComponent<Camera>()) {
        float want = cameraMode == 2 ? minimumThirdPersonFov : targetFieldOfView;
        cam->fieldOfView += (want - cam->fieldOfView) * ease;
    }
}

}  // namespace engine
