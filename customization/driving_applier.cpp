/*
 * Puts a car's saved customization on the spawned car: Start fills the record and its previews,
 * then CargarCustomizaciones carries them on to rims, paint, flames, nitro and spoiler. Rim, paint
 * and spoiler work is skipped on a car whose driving capabilities lack that group. The arrow
 * operations change a preview and show it without storing it here.
 */
#include "customization/driving_applier.h"

namespace brontavel {

DrivingApplier::DrivingApplier(const CarDefinition& row)
    : CustomizationRecord(row, RecordScene::Driving) {
    ColorW = row.drivingRimColour;
}

void DrivingApplier::Start() {
    const Capabilities& has = row_->driving;
    StartRecord();
    // Some cars put the reflection map on the paint before anything else is applied.
    if (row_->applyReflectionFirst)
        if (auto* m = look.PaintMat.get())
            m->SetCubemap(carpaint::kReflectionMap, look.ReflectionCity);
    if (has.rims) {
        SelectWheels();
        ColorWNOW = StoredInt(record::kColorW);
        WheelsNOW = StoredInt(record::kWheels);
    }
    if (has.paint) ColorNOW = StoredInt(record::kColor);
    // Read before the apply, which compares this copy with NOSObjetivo; a later apply does not
    // read the counter again.
    NOS = rt().store().GetInt(row_->NitroCounterKey());
    if (has.spoilers) AleronNow = StoredInt(record::kAleron);
    CargarCustomizaciones();
}

void DrivingApplier::CargarCustomizaciones() {
    // Each step applies only a value inside its range; the later steps still run.
    LoadRimsAndPaint();
    NitroColorNOW = StoredInt(record::kNitroColor);
    // With fewer than two exhausts a null takes the second place, and the flame look passes over
    // it.
    ApplyBoostFlame(CN, NitroColor, Exhaust1, row_->exhaustCount >= 2 ? Exhaust2 : nullptr);
    // Only ever switched on: the driving nitro manager decides the other way.
    if (NOS >= NOSObjetivo)
        if (auto* car = CarScript.get()) car->nitroEnabled = true;
    if (row_->driving.spoilers) {
        Aleron = AleronNow = StoredInt(record::kAleron);
        // With a spoilerCount of 3, a stored 4 leaves the spoiler objects as they stand.
        ApplySpoiler(look, Aleron, row_->spoilerCount);
    }
}

bool DrivingApplier::Call(std::string_view operation) {
    if (operation != "CargarCustomizaciones" && operation != row_->drivingApplyName) return false;
    CargarCustomizaciones();
    return true;
}

void DrivingApplier::NextWheel() {
    if (!row_->driving.rims) return;
    WheelsNOW = Step(WheelsNOW, 1, 0, kRimSetCount - 1);
    SelectWheels();
}

void DrivingApplier::PrevWheel() {
    if (!row_->driving.rims) return;
    WheelsNOW = Step(WheelsNOW, -1, 0, kRimSetCount - 1);
    SelectWheels();
}

void DrivingApplier::NextDesing() {
    if (!row_->driving.paint) return;
    // 0 means no design, so the top is kDesignCount itself, not one less as for the zero-based rim
    // sets.
    DesingNOW = Step(DesingNOW, 1, 0, kDesignCount);
    SelectDesing();
}

void DrivingApplier::PrevDesing() {
    if (!row_->driving.paint) return;
    DesingNOW = Step(DesingNOW, -1, 0, kDesignCount);
    SelectDesing();
}

// Unlike the garage, the no-design map goes on before the saved paint.
void DrivingApplier::SelectDesing() {
    if (!row_->driving.paint) return;
    if (DesingNOW == 0) {
        ApplyNoDesignMap(look, row_->drivingNoDesign);
        // A design leaves its own shader, matcap and colour on the material, so the saved finish
        // and colour must be put back too.
        LoadNormalPaint();
    } else {
        ApplyDesign(look, DesingNOW);
    }
}

void DrivingApplier::LoadNormalPaint() {
    LoadSavedPaint(true);
}

void DrivingApplier::QuitarDisenos() {
    if (!row_->driving.paint) return;
    // Cleared first, so that the apply below finds no design to put on.
    ClearDesign();
    CargarCustomizaciones();
}

void DrivingApplier::SelectNitroColor() {
    NitroColorNOW = StoredInt(record::kNitroColor);
}

void DrivingApplier::NitroColorN(int k) {
    if (InRange(k, 0, kFlameColourCount - 1)) NitroColorNOW = k;
}

}  // namespace brontavel
