#pragma once
// The driving applier, one per spawned car, driven by the car's profile row. Before the car's
// first frame it writes the car's first-run block when neither it nor the garage controller
// has, reads the car's customization record, applies it with the driving values, sets the
// exhausts' boost flame colour and switches nitro on once "<model>NOS" reaches the target.
// No guard, no sound, no buttons and no per-frame work.
#include <array>

#include "cars/palettes.h"
#include "cars/profiles.h"
#include "engine/runtime.h"
#include "engine/vehicle.h"
#include "garage/looks.h"
#include "garage/nitro_target.h"

namespace brontavel {

class DrivingApplier : public engine::Component {
  public:
    explicit DrivingApplier(const CarProfile& row);
    const CarProfile& profile() const { return *row_; }

    int Firts = 0;  // copy of "Firts<prefix>"
    int Wheels = 0, WheelsNOW = 0;
    int ColorW = 0;  // configured rim colour: what the first run stores
    int ColorWNOW = 0;
    int IntTypeColor = 0, IntTypeColorNOW = 0, Color = 0, ColorNOW = 0;
    int Desing = 0, DesingNOW = 0, DsgnYesNo = 0;
    int NitroColor = 0, NitroColorNOW = 0;
    FlameColours CN{};  // CN0..CN4
    engine::Ref<engine::CarExhaust> Exhaust1, Exhaust2;
    int NOS = 0;  // copy of "<model>NOS"
    int NOSObjetivo = kNitroTarget;
    engine::Ref<engine::CarController> CarScript;
    int Aleron = 0, AleronNow = 0;

    // Materials, textures, rim and spoiler objects, rim and paint palettes.
    CarLook look;

    void Start() override;

    // The apply, in its order; also run again by QuitarDisenos.
    void CargarCustomizaciones();

    // ---- the operations of the apply and those nothing in the driving scene reaches
    void SelectWheels();
    void NextWheel();
    void PrevWheel();
    void WColorN(int k);  // WColor<k>, k = 1..15
    void ColorN(int k);   // Color<k>, k = 1..30
    void ClickBrillo() { ClickFinish(0); }
    void ClickMetalizada() { ClickFinish(1); }
    void ClickCromado() { ClickFinish(2); }
    void ClickMate() { ClickFinish(3); }
    void ClickSatinado() { ClickFinish(4); }
    void LoadDesing();
    void NextDesing();
    void PrevDesing();
    void SelectDesing();
    void LoadNormalPaint();
    void QuitarDisenos();  // QuitarDiseños
    void SelectNitroColor();
    void NitroColorN(int k);  // NitroColor<k>, k = 0..4

  private:
    void ClickFinish(int finish);
    int StoredInt(std::string_view suffix) const;

    const CarProfile* row_;
};

}  // namespace brontavel
