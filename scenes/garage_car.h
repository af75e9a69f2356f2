#pragma once
// Builders for the customizable cars: the 3D contents of a garage car object with its garage
// customization controller, the customization panels' contents wired to the controllers, and
// the driving car templates with their appliers.
//
// In the menu scene, for every car the customization family serves:
//
//     auto& car = cars.CreateChild("Car" + std::to_string(i));   // COCHEAHORA = i
//     if (const CarDefinition* row = CustomizableAt(i)) {
//         CustomizationController& c = BuildGarageCar(car, *row);
//         menu.carScripts[i] = &c;
//         controllers.push_back(&c);
//     } else { ...placeholder controller... }
//
// then, once the six category panels exist (they may stay inactive):
//
//     CustomizationUi ui = BuildCustomizationUi(
//         {&panelLlantas, &panelPintura, &panelPinturaLlantas, &panelDiseno, &panelNitroColor,
//          &panelAleron},
//         {&menuRoot /* carries ChangeCar */, &menu, &coinsText}, controllers);
//
// For the driving scene, RegisterDrivingCarTemplates(rt) once per run puts "Cars/<model>"
// into Resources; rt.Instantiate(*resources.LoadTemplate("Cars/GT86")) gives "Player(Clone)".
#include <array>
#include <span>
#include <string>

#include "cars/palettes.h"
#include "cars/definitions.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "customization/customization_controller.h"
#include "customization/driving_applier.h"

namespace brontavel {

class ManagerMenu;

// The body (renderer with the paint material), the 40 rim objects "Llantas101".."Llantas1004"
// under "Wheels" (set 1 shown), the spoilers "Aleron1".. (hidden), the exhaust flames
// "Exhaust1", "Exhaust2" with particle systems (hidden until the nitro-colour zone), and the
// car's garage controller with its look set. Returns the controller.
CustomizationController& BuildGarageCar(engine::GameObject& carObject, const CarDefinition& row);

// The six category panels to fill (objects of the menu scene).
struct CustomizationPanels {
    engine::GameObject* rims = nullptr;      // PanelLlantas, zone 3
    engine::GameObject* paint = nullptr;     // PanelPintura, zone 4
    engine::GameObject* rimPaint = nullptr;  // PanelPinturaLlantas, zone 5
    engine::GameObject* design = nullptr;    // PanelDiseño, zone 6
    engine::GameObject* nitro = nullptr;     // PanelNitroColor, zone 7
    engine::GameObject* spoiler = nullptr;   // PanelAleron, zone 8
};

// What every controller is linked to.
struct GarageLinks {
    engine::GameObject* carousel = nullptr;  // the object carrying ChangeCar
    ManagerMenu* menu = nullptr;
    engine::Text* coins = nullptr;  // the balance text purchases write
};

// The panels' contents, named as the controllers' fields.
struct CustomizationUi {
    // rims
    engine::Ref<engine::Button> BNextWheel, BPrevWheel, ComprarLlanta;
    engine::Ref<engine::Text> TextNumberWheel;
    // rim colour
    std::array<engine::Ref<engine::Button>, kRimColourCount> BW{};
    engine::Ref<engine::Button> ComprarPinturaLlantas;
    // paint
    engine::Ref<engine::Button> Brillo, Metalizada, Cromada, Mate, Satinado, ComprarPintura;
    engine::Ref<engine::Text> PricePaint;
    std::array<engine::Ref<engine::Button>, kPaintColourCount> BP{};
    std::array<engine::Ref<engine::Image>, kPaintColourCount> IB{};
    // design
    engine::Ref<engine::Button> ComprarDiseno, BNextDesing, BPrevDesing, BQuitarDiseno;
    engine::Ref<engine::Text> TextNumberDesing;
    engine::Ref<engine::GameObject> PanelPintarConVinilo;
    engine::Ref<engine::Button> QuitarVinilo2, CancelarNoPintar;
    // nitro colour
    std::array<engine::Ref<engine::Button>, kFlameColourCount> NColor{};
    std::array<engine::Ref<engine::Image>, kFlameColourCount> NitroImage{};
    engine::Ref<engine::Button> ComprarColorNitro;
    // spoiler
    engine::Ref<engine::Button> BNextAleron, BPrevAleron, ComprarAleron;
    engine::Ref<engine::Text> PriceAleron;
};

// Creates the panels' contents (swatches coloured from the palette table, arrows, counters,
// buy buttons and price texts) and wires every controller given to them and to the links.
// A panel left null gets no contents.
CustomizationUi BuildCustomizationUi(const CustomizationPanels& panels, const GarageLinks& links,
                                     std::span<CustomizationController* const> controllers);
// Wires one more controller to contents already built.
void WireCustomization(CustomizationController& controller, const CustomizationUi& ui,
                       const GarageLinks& links);

// The driving looks of a car: body, rims, spoilers, exhausts and the car's applier with its
// look set and palettes, on root (named "Player", so the copy is "Player(Clone)"). On a
// physics car the applier takes its nitro fields and exhausts.
DrivingApplier& BuildDrivingCar(engine::GameObject& root, const CarDefinition& row);
// The complete player car of a roster index: the physics car (BuildPhysicsCar) with, for a
// customizable car, its looks and applier, else a plain body; the body is tagged "Player".
void BuildPlayerCar(engine::GameObject& root, int rosterIndex);
// "Cars/<model>".
std::string DrivingTemplatePath(const CarDefinition& row);
// Registers "Cars/<model>" in the run's Resources: the player car of every roster index, and
// the looks and applier of customizable cars outside the roster.
void RegisterDrivingCarTemplates(engine::Runtime& rt);

}  // namespace brontavel
