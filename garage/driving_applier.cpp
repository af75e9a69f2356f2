/*
 * Loads one car's customization record from the store and applies it to the spawned car's look,
 * exhaust flame and nitro switch. Start settles the first-run block, reads the record and ends in
 * CargarCustomizaciones, which reads most values again and hands them to the shared look helpers.
 * The plain fields hold saved values and the NOW fields hold what is being shown or stepped
 * through. The profile row decides which parts a car has, so rims, paint and spoilers are skipped
 * where it lacks them.
 */
#include "garage/driving_applier.h"

#include <algorithm>

namespace brontavel {

namespace {

bool InRange(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

// Adds in 64 bits so that a stored value near the int limit cannot overflow, then clamps. Stepping
// stops at the ends and does not wrap: with lo 0 and hi 4, 4 plus 1 stays 4, and a stray 90 comes
// back to 4.
int Step(int value, int delta, int lo, int hi) {
    long long next = static_cast<long long>(value) + delta;
    return static_cast<int>(std::clamp<long long>(next, lo, hi));
}

}  // namespace

// Only the row's address is kept, so the row must outlive this component.
DrivingApplier::DrivingApplier(const CarProfile& row) : ColorW(row.drivingRimColour), row_(&row) {}

int DrivingApplier::StoredInt(std::string_view suffix) const {
    return rt().store().GetInt(row_->Key(suffix));
}

void DrivingApplier::Start() {
    const Capabilities& has = row_->driving;
    auto& store = rt().store();
    look.LookUpShaders(rt());

    const FirstRunBlock& block = row_->drivingFirstRun;
    if (block.present) {
        // A marker of 0 means that the first-run values are still to be written. They must reach
        // the store before the reads below, which then pick them up like any saved record.
        Firts = store.GetInt(row_->MarkerKey());
        if (Firts == 0) {
            // A negative look leaves the rims alone. The look is zero-based and WColorN counts
            // from 1, so look 0 becomes WColorN(1).
            if (block.rimColourLook >= 0) WColorN(block.rimColourLook + 1);
            StoreFirstRunWrites(store, *row_, block, ColorW);
            Firts = 1;
        }
    }
    if (Firts == 1 || !block.present) {
        if (has.rims) {
            ColorW = StoredInt(record::kColorW);
            Wheels = StoredInt(record::kWheels);
        }
        if (has.paint) {
            Color = StoredInt(record::kColor);
            IntTypeColor = StoredInt(record::kIntTypeColor);
            Desing = DesingNOW = StoredInt(record::kDesing);
            DsgnYesNo = StoredInt(record::kDsgnYesNo);
        }
        NitroColor = NitroColorNOW = StoredInt(record::kNitroColor);
        if (has.spoilers) Aleron = AleronNow = StoredInt(record::kAleron);
    }
    if (has.rims) {
        SelectWheels();
        ColorWNOW = StoredInt(record::kColorW);
        WheelsNOW = StoredInt(record::kWheels);
    }
    if (has.paint) ColorNOW = StoredInt(record::kColor);
    // Must be read before CargarCustomizaciones, which compares this copy with the target and does
    // not read the counter itself.
    NOS = store.GetInt(row_->NitroCounterKey());
    if (has.spoilers) AleronNow = StoredInt(record::kAleron);
    CargarCustomizaciones();
}

void DrivingApplier::CargarCustomizaciones() {
    const Capabilities& has = row_->driving;
    // Each step applies only a value inside its range; the later steps still run.
    if (has.rims) {
        ColorWNOW = StoredInt(record::kColorW);
        if (InRange(ColorW, 0, kRimColourCount - 1)) WColorN(ColorW + 1);
        Wheels = WheelsNOW = StoredInt(record::kWheels);
        SelectWheels();
    }
    if (has.paint) {
        Desing = StoredInt(record::kDesing);
        DsgnYesNo = StoredInt(record::kDsgnYesNo);
        // Saved paint is applied only when the record has no design. The finish goes first because
        // ColorN paints with the IntTypeColorNOW that ClickFinish sets.
        if (DsgnYesNo == 0) {
            ColorNOW = StoredInt(record::kColor);
            IntTypeColorNOW = StoredInt(record::kIntTypeColor);
            if (InRange(IntTypeColorNOW, 0, kFinishCount - 1)) ClickFinish(IntTypeColorNOW);
            if (InRange(ColorNOW, 0, kPaintColourCount - 1)) ColorN(ColorNOW + 1);
        }
        LoadDesing();
    }
    NitroColorNOW = StoredInt(record::kNitroColor);
    // A car with a single exhaust passes nullptr for the second one.
    ApplyBoostFlame(CN, NitroColor, Exhaust1, row_->exhaustCount >= 2 ? Exhaust2 : nullptr);
    // Only ever switched on: the driving nitro manager decides the other way.
    if (NOS >= NOSObjetivo)
        if (auto* car = CarScript.get()) car->nitroEnabled = true;
    if (has.spoilers) {
        Aleron = AleronNow = StoredInt(record::kAleron);
        ApplySpoiler(look, Aleron, row_->spoilerCount);
    }
}

void DrivingApplier::SelectWheels() {
    ApplyRimSet(look, WheelsNOW);
}

void DrivingApplier::NextWheel() {
    WheelsNOW = Step(WheelsNOW, 1, 0, kRimSetCount - 1);
    SelectWheels();
}

void DrivingApplier::PrevWheel() {
    WheelsNOW = Step(WheelsNOW, -1, 0, kRimSetCount - 1);
    SelectWheels();
}

void DrivingApplier::WColorN(int k) {
    if (!InRange(k, 1, kRimColourCount)) return;
    ApplyRimColour(look, k - 1);
    ColorWNOW = k - 1;
}

void DrivingApplier::ColorN(int k) {
    if (!InRange(k, 1, kPaintColourCount)) return;
    ColorNOW = k - 1;
    ApplyPaintColour(look, IntTypeColorNOW, ColorNOW);
}

void DrivingApplier::ClickFinish(int finish) {
    IntTypeColorNOW = finish;
    ApplyFinish(look, finish, kDrivingFinish, row_->bodyTexture);
}

// Brings DsgnYesNo into line with Desing. An index outside 0 to kDesignCount changes neither the
// flag nor the material.
void DrivingApplier::LoadDesing() {
    if (Desing == 0) {
        DsgnYesNo = 0;
        ApplyNoDesignMap(look, row_->drivingNoDesign);
    } else if (InRange(Desing, 1, kDesignCount)) {
        DsgnYesNo = 1;
        ApplyDesign(look, Desing);
    }
}

void DrivingApplier::NextDesing() {
    DesingNOW = Step(DesingNOW, 1, 0, kDesignCount);
    SelectDesing();
}

void DrivingApplier::PrevDesing() {
    DesingNOW = Step(DesingNOW, -1, 0, kDesignCount);
    SelectDesing();
}

void DrivingApplier::SelectDesing() {
    // Index 0 stands for no design, so the saved paint has to be put back; this drops any paint
    // previewed since.
    if (DesingNOW == 0) {
        ApplyNoDesignMap(look, row_->drivingNoDesign);
        LoadNormalPaint();
    } else {
        ApplyDesign(look, DesingNOW);
    }
}

void DrivingApplier::LoadNormalPaint() {
    ColorNOW = StoredInt(record::kColor);
    IntTypeColorNOW = StoredInt(record::kIntTypeColor);
    if (InRange(IntTypeColorNOW, 0, kFinishCount - 1)) {
        ClickFinish(IntTypeColorNOW);
        // Finishes 2 and 4, chrome and satin, do not get the normal body texture here.
        const bool carPaint = IntTypeColorNOW != 2 && IntTypeColorNOW != 4;
        if (row_->bodyTexture && carPaint)
            if (auto* m = look.PaintMat.get())
                m->SetTexture(carpaint::kDiffuse, look.NormalCarTexture);
    }
    if (InRange(ColorNOW, 0, kPaintColourCount - 1)) ColorN(ColorNOW + 1);
}

// The zeros go to the store first because CargarCustomizaciones reads both values back from it.
// With DsgnYesNo at 0 it then repaints the saved finish and colour. It does not touch DesingNOW,
// hence the reset here.
void DrivingApplier::QuitarDisenos() {
    rt().store().SetInt(row_->Key(record::kDesing), 0);
    rt().store().SetInt(row_->Key(record::kDsgnYesNo), 0);
    DesingNOW = 0;
    DsgnYesNo = 0;
    CargarCustomizaciones();
}

void DrivingApplier::SelectNitroColor() {
    NitroColorNOW = StoredInt(record::kNitroColor);
}

void DrivingApplier::NitroColorN(int k) {
    if (InRange(k, 0, kFlameColourCount - 1)) NitroColorNOW = k;
}

}  // namespace brontavel
