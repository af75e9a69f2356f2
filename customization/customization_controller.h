#pragma once
// The garage customization controller, one per garage car object, driven by the car's
// definition. It previews rims, rim colour, paint and finish, designs, nitro flame colour
// and spoilers on its car, enables the panels' buy buttons, stores what the player buys in
// the car's customization record and re-applies the saved record on request.
//
// Every controller that has started listens to the same panel buttons; the operations that a
// button reaches act only while the carousel shows this controller's car (Carint equals
// COCHEAHORA). The record values, the look set and the plain looks come from
// CustomizationRecord; the overrides here add the guard, the panels and the sounds.
#include <array>

#include "cars/palettes.h"
#include "cars/definitions.h"
#include "engine/particles.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "garage/customization_base.h"
#include "customization/customization_record.h"

namespace brontavel {

class ChangeCar;
class ManagerMenu;

class CustomizationController : public CustomizationRecord<GarageCarController> {
  public:
    // Prices in coins.
    static constexpr int kRimColourPrice = 150;
    static constexpr int kRimPrice = 250;
    static constexpr int kDesignPrice = 250;
    static constexpr int kFlamePrice = 200;
    static constexpr int kSpoilerPrice = 300;

    explicit CustomizationController(const CarDefinition& row);

    // ---- links
    engine::Ref<engine::GameObject> ChangeCarObj;  // carries the carousel
    engine::Ref<ChangeCar> ChangeScript;           // taken from ChangeCarObj at start
    engine::Ref<ManagerMenu> MenuController;
    int coins = 0;  // balance copy, for the buy buttons; purchases charge the store's
    engine::Ref<engine::Text> TextCoins;

    // ---- rims
    engine::Ref<engine::Button> BNextWheel, BPrevWheel, ComprarLlanta;
    engine::Ref<engine::Text> TextNumberWheel;  // with an animator

    // ---- rim colour
    engine::Ref<engine::Button> ComprarPinturaLlantas;
    std::array<engine::Ref<engine::Button>, kRimColourCount> BW{};  // BW1..BW15; images: C

    // ---- paint
    engine::Ref<engine::Button> Brillo, Metalizada, Cromada, Mate, Satinado;
    engine::Ref<engine::Button> ComprarPintura;
    engine::Ref<engine::Text> PricePaint;
    std::array<engine::Ref<engine::Button>, kPaintColourCount> BP{};  // BP1..BP30; images: PC
    std::array<engine::Ref<engine::Image>, kPaintColourCount> IB{};   // finish overlays

    // ---- design
    engine::Ref<engine::Button> ComprarDiseno, BNextDesing, BPrevDesing, BQuitarDiseno;
    engine::Ref<engine::Text> TextNumberDesing;  // with an animator
    engine::Ref<engine::GameObject> PanelPintarConVinilo;
    engine::Ref<engine::Button> QuitarVinilo2, CancelarNoPintar;

    // ---- nitro colour
    std::array<engine::Ref<engine::Button>, kFlameColourCount> NColor{};  // images: flames
    engine::Ref<engine::Button> ComprarColorNitro;
    std::array<engine::Ref<engine::Image>, kFlameColourCount> NitroImage{};  // saved marker
    FlameColours nitroColor{};             // nitro0color..nitro4color
    engine::Color colorNitro{0, 0, 0, 0};  // the last flame colour applied
    engine::Ref<engine::GameObject> Exhaust1, Exhaust2;
    bool oneTime = false;  // the flame objects are shown
    engine::Ref<engine::ParticleSystem> settings1, settings2;

    // ---- spoiler
    engine::Ref<engine::Button> BNextAleron, BPrevAleron, ComprarAleron;
    engine::Ref<engine::Text> PriceAleron;

    // ---- callbacks
    void Start() override;
    void Update() override;

    // ---- called by the menu and the carousel
    void CargarCustomizaciones() override;
    void UpdateCoins() override;

    // ---- previews (the button ones act only for the displayed car)
    void NextWheel();
    void PrevWheel();
    void SelectWheels() override;
    void WColorN(int k) override;
    void ColorN(int k) override;
    void actualizarColor();
    void NextDesing();
    void PrevDesing();
    void SelectDesing();
    void LoadDesing() override;
    void LoadNormalPaint();
    void NitroColorN(int k);  // NitroColor<k>, k = 0..4
    void changeNitroColor();
    void SelectNitroColor();
    void NextAleron();
    void PrevAleron();
    void SelectAleron();

    // ---- purchases and the rest
    void ComprarPintarLlantas();
    void ComprarLlantas();
    void ComprarPintar();
    void ComprarDesing();
    void ComprarNitroColor();
    void ComprarAlerones();
    void QuitarDisenos();  // QuitarDiseños: removes the design, free
    void BackEnMenu();
    void CalcularPrecios();
    void SendSpendEvent(int price);

  private:
    using Record = CustomizationRecord<GarageCarController>;

    bool OwnCarShown() const;
    void ClickFinish(int finish) override;
    // An arrow press: the preview stepped inside 0..last; a change is shown and heard.
    void Arrow(int& preview, int delta, int last, void (CustomizationController::*select)());
    void Bind(const engine::Ref<engine::Button>& button, void (CustomizationController::*op)());
    void BindIndexed(const engine::Ref<engine::Button>& button,
                     void (CustomizationController::*op)(int), int k);
    void Pay(int price);
    void StoreCoins();
    void MarkSavedFlame();
    void Play(const char* clip);
};

}  // namespace brontavel
