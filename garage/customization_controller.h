#pragma once
// The garage customization controller, one per garage car object, driven by the car's
// profile row. It previews rims, rim colour, paint and finish, designs, nitro flame colour
// and spoilers on its car, enables the panels' buy buttons, stores what the player buys in
// the car's customization record and re-applies the saved record on request.
//
// Every controller that has started listens to the same panel buttons; the operations that a
// button reaches act only while the carousel shows this controller's car (Carint equals
// COCHEAHORA). Record values are kept twice: the saved copy (`Wheels`, what the store holds)
// and the preview (`WheelsNOW`, `AleronNow`, what the car shows).
#include <array>

#include "cars/palettes.h"
#include "cars/profiles.h"
#include "engine/particles.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "garage/customization_base.h"
#include "garage/looks.h"

namespace brontavel {

class ChangeCar;
class ManagerMenu;

class CustomizationController : public GarageCarController {
  public:
    // Prices in coins.
    static constexpr int kRimColourPrice = 150;
    static constexpr int kRimPrice = 250;
    static constexpr int kDesignPrice = 250;
    static constexpr int kFlamePrice = 200;
    static constexpr int kSpoilerPrice = 300;

    explicit CustomizationController(const CarProfile& row);
    const CarProfile& profile() const { return *row_; }

    // ---- links
    engine::Ref<engine::GameObject> ChangeCarObj;  // carries the carousel
    engine::Ref<ChangeCar> ChangeScript;           // taken from ChangeCarObj at start
    engine::Ref<ManagerMenu> MenuController;
    int Firts = 0;  // copy of "Firts<prefix>"
    int coins = 0;  // balance copy
    engine::Ref<engine::Text> TextCoins;

    // ---- rims
    int Wheels = 0, WheelsNOW = 0;
    engine::Ref<engine::Button> BNextWheel, BPrevWheel, ComprarLlanta;
    engine::Ref<engine::Text> TextNumberWheel;  // with an animator

    // ---- rim colour
    int ColorW = 0, ColorWNOW = 0;
    engine::Ref<engine::Button> ComprarPinturaLlantas;
    std::array<engine::Ref<engine::Button>, kRimColourCount> BW{};  // BW1..BW15; images: C

    // ---- paint
    engine::Ref<engine::Button> Brillo, Metalizada, Cromada, Mate, Satinado;
    int IntTypeColor = 0, IntTypeColorNOW = 0, Color = 0, ColorNOW = 0;
    engine::Ref<engine::Button> ComprarPintura;
    engine::Ref<engine::Text> PricePaint;
    std::array<engine::Ref<engine::Button>, kPaintColourCount> BP{};  // BP1..BP30; images: PC
    std::array<engine::Ref<engine::Image>, kPaintColourCount> IB{};   // finish overlays

    // ---- design
    engine::Ref<engine::Button> ComprarDiseno, BNextDesing, BPrevDesing, BQuitarDiseno;
    engine::Ref<engine::Text> TextNumberDesing;  // with an animator
    engine::Ref<engine::GameObject> PanelPintarConVinilo;
    engine::Ref<engine::Button> QuitarVinilo2, CancelarNoPintar;
    int Desing = 0, DesingNOW = 0, DsgnYesNo = 0;

    // ---- nitro colour
    std::array<engine::Ref<engine::Button>, kFlameColourCount> NColor{};  // images: flames
    int NitroColor = 0, NitroColorNOW = 0;
    engine::Ref<engine::Button> ComprarColorNitro;
    std::array<engine::Ref<engine::Image>, kFlameColourCount> NitroImage{};  // saved marker
    FlameColours nitroColor{};             // nitro0color..nitro4color
    engine::Color colorNitro{0, 0, 0, 0};  // the last flame colour applied
    engine::Ref<engine::GameObject> Exhaust1, Exhaust2;
    bool oneTime = false;  // the flame objects are shown
    engine::Ref<engine::ParticleSystem> settings1, settings2;

    // ---- spoiler
    int Aleron = 0, AleronNow = 0;
    engine::Ref<engine::Button> BNextAleron, BPrevAleron, ComprarAleron;
    engine::Ref<engine::Text> PriceAleron;

    // ---- materials, textures, rim and spoiler objects, rim and paint palettes
    CarLook look;

    // ---- callbacks
    void Start() override;
    void Update() override;

    // ---- called by the menu and the carousel
    void CargarCustomizaciones() override;
    void UpdateCoins() override;

    // ---- previews (the button ones act only for the displayed car)
    void NextWheel();
    void PrevWheel();
    void SelectWheels();
    void WColorN(int k);  // WColor<k>, k = 1..15
    void ColorN(int k);   // Color<k>, k = 1..30
    void ClickBrillo() { ClickFinish(0); }
    void ClickMetalizada() { ClickFinish(1); }
    void ClickCromado() { ClickFinish(2); }
    void ClickMate() { ClickFinish(3); }
    void ClickSatinado() { ClickFinish(4); }
    void actualizarColor();
    void NextDesing();
    void PrevDesing();
    void SelectDesing();
    void LoadDesing();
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
    bool OwnCarShown() const;
    void ClickFinish(int finish);
    void FirstRun();
    void ReadRecord();
    void Bind(const engine::Ref<engine::Button>& button, void (CustomizationController::*op)());
    void BindIndexed(const engine::Ref<engine::Button>& button,
                     void (CustomizationController::*op)(int), int k);
    void Pay(int price);
    void StoreCoins();
    void MarkSavedFlame();
    void Play(const char* clip);
    int StoredInt(std::string_view suffix) const;
    void StoreInt(std::string_view suffix, int value);

    const CarProfile* row_;
};

}  // namespace brontavel
