#pragma once
// The customization record of one car, shared by its garage controller and its driving
// applier: the saved values and their previews, the car's look set, the record keys built from
// the car definition, and the steps both families run alike. The look operations here are the
// plain ones; the garage controller overrides them to act only for the displayed car, update
// its panels and play its sounds.
//
// Record values are kept twice: the saved copy (`Wheels`, what the store holds) and the
// preview (`WheelsNOW`, `AleronNow`, what the car shows).
#include <string_view>

#include "cars/definitions.h"
#include "engine/runtime.h"
#include "garage/customization_base.h"
#include "customization/looks.h"

namespace brontavel {

// Which of the definition's values a record uses: capabilities, first-run block, finish values and
// the map while no design is on.
enum class RecordScene : unsigned char { Garage, Driving };

// ComponentBase: engine::Component for the applier, GarageCarController for the controller.
template <typename ComponentBase>
class CustomizationRecord : public ComponentBase {
  public:
    const CarDefinition& profile() const { return *row_; }

    int Firts = 0;  // copy of "Firts<prefix>"
    int Wheels = 0, WheelsNOW = 0;
    int ColorW = 0, ColorWNOW = 0;
    int IntTypeColor = 0, IntTypeColorNOW = 0, Color = 0, ColorNOW = 0;
    int Desing = 0, DesingNOW = 0, DsgnYesNo = 0;
    int NitroColor = 0, NitroColorNOW = 0;
    int Aleron = 0, AleronNow = 0;

    // Materials, textures, rim and spoiler objects, rim and paint palettes.
    CarLook look;

    // Rim set WheelsNOW on the wheels.
    virtual void SelectWheels();
    virtual void WColorN(int k);  // WColor<k>, k = 1..15
    virtual void ColorN(int k);   // Color<k>, k = 1..30
    void ClickBrillo() { ClickFinish(0); }
    void ClickMetalizada() { ClickFinish(1); }
    void ClickCromado() { ClickFinish(2); }
    void ClickMate() { ClickFinish(3); }
    void ClickSatinado() { ClickFinish(4); }
    // The saved design, or the scene's no-design map for none; sets DsgnYesNo.
    virtual void LoadDesing();

  protected:
    CustomizationRecord(const CarDefinition& row, RecordScene scene) : row_(&row), scene_(scene) {}

    // Finish f (0..4) as the preview, with the scene's finish values.
    virtual void ClickFinish(int finish);

    // Looks the shaders up, writes the scene's first-run block while the marker reads 0, then
    // reads the record (a car without a block has no marker to wait for).
    void StartRecord();
    // The rims and paint steps of the apply; each applies only a value inside its range.
    void LoadRimsAndPaint();
    // The saved finish and colour as the previews. With `bodyMap`, a car-paint finish also
    // gets the body texture back as diffuse on a row with one.
    void LoadSavedPaint(bool bodyMap);
    // Stores "no design" and clears both design values.
    void ClearDesign();

    int StoredInt(std::string_view suffix) const;
    void StoreInt(std::string_view suffix, int value);

    static bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }
    // One arrow step, kept inside lo..hi.
    static int Step(int value, int delta, int lo, int hi);

    // What the record's scene offers: an operation of a group the car lacks does nothing.
    const Capabilities& Has() const;

    const CarDefinition* row_;

  private:
    const FirstRunBlock& FirstRun() const;
    void ReadRecord();

    RecordScene scene_;
};

extern template class CustomizationRecord<engine::Component>;
extern template class CustomizationRecord<GarageCarController>;

}  // namespace brontavel
