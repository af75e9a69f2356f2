/*
 * Shows lock overlays for the displayed car and eases the camera's vertical offset;
 * checkCustomsAvailibe sets bigCar, and Update steers by it every frame.
 */
#include "garage/bloqueo_aleron.h"

#include "engine/scene_util.h"
#include "garage/change_car.h"
#include "garage/manager_menu.h"

namespace brontavel {

using engine::Show;

void BloqueoAleron::checkCustomsAvailibe() {
    // Without a carousel, the last CarInt stays in use.
    if (auto* carousel = NumberScript.get()) CarInt = carousel->Carint;
    const CarDefinition* car = RosterAt(CarInt);
    if (!car) {
        bigCar = false;
        return;
    }
    // The tabs follow what the car's garage controller offers.
    const TabLocks locks = TabLocksOf(*car);
    Show(BloqueAleron, locks.spoiler);
    Show(BloquePintura, locks.paintAndDesign);
    Show(BloqueVinilos, locks.paintAndDesign);
    Show(BloqueLlantas, locks.rims);
    Show(BloquePintarLlantas, locks.rims);
    bigCar = locks.bigCar;
}

void BloqueoAleron::Update() {
    auto* camera = CameraScript.get();
    if (!camera) return;
    float step = kOffsetSpeed * rt().time().deltaTime;
    float& y = camera->targetOffset.y;
    // A 0.02 s frame moves 0.03; the last step may pass the bound by less than one step.
    if (bigCar && y > kBigCarOffset)
        y -= step;
    else if (!bigCar && y < 0)
        y += step;
}

}  // namespace brontavel
