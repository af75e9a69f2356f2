#pragma once
// Lock overlays on the customization tabs the displayed car does not offer, and the orbit
// camera raised for the tallest car.
#include "engine/runtime.h"
#include "cars/definitions.h"

namespace brontavel {

class ChangeCar;
class CameraRotate;

class BloqueoAleron : public engine::Component {
  public:
    // How high the orbit camera's offset goes for a big car, and how fast it gets there.
    static constexpr float kBigCarOffset = -0.5f;
    static constexpr float kOffsetSpeed = 1.5f;

    int CarInt = 0;
    engine::Ref<ChangeCar> NumberScript;
    engine::Ref<engine::GameObject> BloqueAleron, BloquePintura, BloqueVinilos, BloqueLlantas,
        BloquePintarLlantas;
    engine::Ref<CameraRotate> CameraScript;
    bool bigCar = false;

    // Eases the orbit camera's offset, enabled or not.
    void Update() override;
    // Shows the overlays of the car on display; an index outside the roster only clears
    // bigCar.
    void checkCustomsAvailibe();
};

}  // namespace brontavel
