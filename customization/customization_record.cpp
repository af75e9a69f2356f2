/*
 * Keeps one car's customization choices in step between the key-value store, the members and the
 * look on the model, for both garage and driving scenes. StartRecord comes first: it looks up
 * shaders, handles the first run and reads the record. LoadRimsAndPaint later applies it through
 * virtual steps that a derived class may extend.
 */
#include "customization/customization_record.h"

#include <algorithm>

namespace brontavel {

template <typename B>
const Capabilities& CustomizationRecord<B>::Has() const {
    return scene_ == RecordScene::Garage ? row_->garage : row_->driving;
}

template <typename B>
const FirstRunBlock& CustomizationRecord<B>::FirstRun() const {
    return scene_ == RecordScene::Garage ? row_->garageFirstRun : row_->drivingFirstRun;
}

// The row builds the key from the suffix, so the same suffix serves different cars.
template <typename B>
int CustomizationRecord<B>::StoredInt(std::string_view suffix) const {
    return this->rt().store().GetInt(row_->Key(suffix));
}

template <typename B>
void CustomizationRecord<B>::StoreInt(std::string_view suffix, int value) {
    this->rt().store().SetInt(row_->Key(suffix), value);
}

// Adds in long long so the sum cannot overflow, then clamps: 0 with delta -1 and lo 0 stays 0.
template <typename B>
int CustomizationRecord<B>::Step(int value, int delta, int lo, int hi) {
    long long next = static_cast<long long>(value) + delta;
    return static_cast<int>(std::clamp<long long>(next, lo, hi));
}

template <typename B>
void CustomizationRecord<B>::StartRecord() {
    look.LookUpShaders(this->rt());
    const FirstRunBlock& block = FirstRun();
    if (block.present) {
        auto& store = this->rt().store();
        Firts = store.GetInt(row_->MarkerKey());
        if (Firts == 0) {
            if (block.rimColourLook >= 0 && ApplyRimColour(look, block.rimColourLook))
                ColorWNOW = block.rimColourLook;
            StoreFirstRunWrites(store, *row_, block, ColorW);
            Firts = 1;
        }
    }
    // Firts is 1 after an earlier run or after the block above. With a block present, another
    // nonzero marker leaves the record unread.
    if (Firts == 1 || !block.present) ReadRecord();
}

// Design, flame and spoiler previews are set here too; rim and paint previews wait for the load
// methods.
template <typename B>
void CustomizationRecord<B>::ReadRecord() {
    const Capabilities& has = Has();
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

template <typename B>
void CustomizationRecord<B>::LoadRimsAndPaint() {
    const Capabilities& has = Has();
    if (has.rims) {
        ColorWNOW = StoredInt(record::kColorW);
        // Uses the saved copy ColorW, so ReadRecord or a later refresh must have run.
        if (InRange(ColorW, 0, kRimColourCount - 1)) WColorN(ColorW + 1);
        Wheels = WheelsNOW = StoredInt(record::kWheels);
        SelectWheels();
    }
    if (has.paint) {
        Desing = StoredInt(record::kDesing);
        DsgnYesNo = StoredInt(record::kDsgnYesNo);
        // Saved paint is loaded here when no design is on; LoadDesing follows so that the design
        // or no-design map goes on last.
        if (DsgnYesNo == 0) LoadSavedPaint(false);
        LoadDesing();
    }
}

template <typename B>
void CustomizationRecord<B>::LoadSavedPaint(bool bodyMap) {
    if (!Has().paint) return;
    ColorNOW = StoredInt(record::kColor);
    IntTypeColorNOW = StoredInt(record::kIntTypeColor);
    if (InRange(IntTypeColorNOW, 0, kFinishCount - 1)) {
        // The finish goes before the colour, because ColorN applies the colour according to
        // IntTypeColorNOW.
        ClickFinish(IntTypeColorNOW);
        const bool carPaint = IntTypeColorNOW != 2 && IntTypeColorNOW != 4;
        if (bodyMap && row_->bodyTexture && carPaint)
            if (auto* m = look.PaintMat.get())
                m->SetTexture(carpaint::kDiffuse, look.NormalCarTexture);
    }
    if (InRange(ColorNOW, 0, kPaintColourCount - 1)) ColorN(ColorNOW + 1);
}

template <typename B>
void CustomizationRecord<B>::ClearDesign() {
    if (!Has().paint) return;
    StoreInt(record::kDesing, 0);
    StoreInt(record::kDsgnYesNo, 0);
    // Cleared here because LoadDesing may keep the preview on some cars. Desing itself is left for
    // the caller's reload.
    DesingNOW = 0;
    DsgnYesNo = 0;
}

template <typename B>
void CustomizationRecord<B>::SelectWheels() {
    if (Has().rims) ApplyRimSet(look, WheelsNOW);
}

template <typename B>
void CustomizationRecord<B>::WColorN(int k) {
    if (!Has().rims || !InRange(k, 1, kRimColourCount)) return;
    ApplyRimColour(look, k - 1);
    ColorWNOW = k - 1;
}

template <typename B>
void CustomizationRecord<B>::ColorN(int k) {
    if (!Has().paint || !InRange(k, 1, kPaintColourCount)) return;
    ColorNOW = k - 1;
    ApplyPaintColour(look, IntTypeColorNOW, ColorNOW);
}

template <typename B>
void CustomizationRecord<B>::ClickFinish(int finish) {
    if (!Has().paint) return;
    IntTypeColorNOW = finish;
    const FinishValues& values = scene_ == RecordScene::Garage ? kGarageFinish : kDrivingFinish;
    ApplyFinish(look, finish, values, row_->bodyTexture);
}

// Derives DsgnYesNo from Desing; a negative Desing changes nothing.
template <typename B>
void CustomizationRecord<B>::LoadDesing() {
    if (!Has().paint) return;
    if (Desing == 0) {
        DsgnYesNo = 0;
        ApplyNoDesignMap(
            look, scene_ == RecordScene::Garage ? row_->garageNoDesign : row_->drivingNoDesign);
    } else if (Desing > 0) {
        // A design past the last counts as on, with nothing to put on the car.
        DsgnYesNo = 1;
        ApplyDesign(look, Desing);
    }
}

// The template bodies live in this source file, so another base class needs its own instantiation
// here to link.
template class CustomizationRecord<engine::Component>;
template class CustomizationRecord<GarageCarController>;

}  // namespace brontavel
