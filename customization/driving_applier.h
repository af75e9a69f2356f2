#pragma once
// The driving applier, one per spawned car, driven by the car's definition. Before the car's
// first frame it writes the car's first-run block when neither it nor the garage controller
// has, reads the car's customization record, applies it with the driving values, sets the
// exhausts' boost flame colour and switches nitro on once "<model>NOS" reaches the target.
// No guard, no sound, no buttons and no per-frame work: the record's plain looks as they are.
#include <string_view>

#include "cars/palettes.h"
#include "cars/definitions.h"
#include "engine/runtime.h"
#include "driving/car_nitro.h"
#include "customization/customization_record.h"
#include "cars/nitro_target.h"

namespace brontavel {

class DrivingApplier : public CustomizationRecord<engine::Component> {
  public:
    // ColorW starts as the definition's configured rim colour: what the first run stores.
    explicit DrivingApplier(const CarDefinition& row);

    FlameColours CN{};  // CN0..CN4
    engine::Ref<ExhaustFlame> Exhaust1, Exhaust2;
    int NOS = 0;  // copy of "<model>NOS"
    int NOSObjetivo = kNitroTarget;
    engine::Ref<CarNitro> CarScript;

    void Start() override;

    // The apply, in its order; also run again by QuitarDisenos.
    void CargarCustomizaciones();
    // The apply by its name: "CargarCustomizaciones", or the car's own name for it
    // ("CargarCuCanAmmizaciones"); false for any other name.
    bool Call(std::string_view operation);

    // ---- operations nothing in the driving scene reaches
    void NextWheel();
    void PrevWheel();
    void NextDesing();
    void PrevDesing();
    void SelectDesing();
    void LoadNormalPaint();
    void QuitarDisenos();  // QuitarDiseños
    void SelectNitroColor();
    void NitroColorN(int k);  // NitroColor<k>, k = 0..4
};

}  // namespace brontavel
