#pragma once
// Lock overlays on the customization tabs the displayed car does not offer, and the orbit
// camera raised for the tallest car.
#include <array>

#include "engine/runtime.h"
#include "cars/roster.h"

namespace brontavel {

class ChangeCar;
class CameraRotate;

// Which tabs a car keeps locked. Paint and design go together, as do rims and rim paint;
// the nitro-colour tab is never locked.
struct TabLocks {
    bool spoiler;
    bool paintAndDesign;
    bool rims;
    bool bigCar;  // the orbit camera sits higher
};

// By roster index; follows what each car's garage controller offers.
inline constexpr std::array<TabLocks, kRosterSize> kTabLocks{{
    {false, false, false, false},  // Skyline
    {false, false, false, false},  // GT86
    {false, false, false, false},  // M3
    {false, false, false, false},  // Challenger
    {true, false, false, false},   // Mustang
    {true, false, false, false},   // Camaro
    {false, false, false, false},  // M4
    {true, false, false, false},   // Viper
    {true, false, false, false},   // GTR
    {true, false, false, false},   // R8
    {false, false, false, false},  // Porsche911
    {false, false, false, false},  // F458
    {true, false, false, false},   // SVJ
    {false, false, false, false},  // Bugatti
    {true, false, false, false},   // Regera
    {true, true, true, false},     // STO
    {true, true, true, false},     // CanAm
    {true, false, true, false},    // HotRod
    {true, false, false, false},   // Cayenne
    {true, false, true, true},     // Wrangler
}};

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
