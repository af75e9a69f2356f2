/*
 * Assembles cars and their customization interface at run time, for a garage and for driving. Both
 * kinds of car go through one shape builder, which creates body, wheels and spoilers and fills a
 * look set owned by the garage controller or the driving applier. The garage half also fills the
 * category panels and copies the resulting handles into each non-null controller, so the
 * controllers share one set of widgets. The driving half layers looks onto a physics car when
 * there is one, and registers builders as templates so that a car is put together from its model
 * path.
 */
#include "scenes/garage_car.h"

#include <memory>
#include <string>

#include "cars/car_assets.h"
#include "customization/members.h"
#include "engine/animator.h"
#include "engine/material.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "driving/car_nitro.h"
#include "engine/vehicle.h"
#include "garage/manager_menu.h"
#include "scenes/build_helpers.h"
#include "scenes/physics_car.h"
#include "scenes/race_templates.h"

namespace brontavel {

namespace {

using engine::GameObject;

// Returns the new renderer so that a caller can go on to set shape-specific fields, as the body
// does with its mesh name.
engine::MeshRenderer& Renderer(GameObject& o, engine::MeshRenderer::Shape shape,
                               engine::MaterialRef material) {
    auto& r = o.AddComponent<engine::MeshRenderer>();
    r.shape = shape;
    r.materials.push_back(std::move(material));
    return r;
}

// Body, rims and spoilers of a car object, and the look set that points at them.
void BuildCarShape(GameObject& car, const CarDefinition& row, bool rims, CarLook& look) {
    engine::Runtime& rt = car.rt();
    const CarTextures& tex = rt.Get<CarAssets>().For(row);
    // Must precede the materials below, which are constructed from look.CarPaintShader.
    look.LookUpShaders(rt);
    look.m_Normal = tex.matcapNormal;
    look.m_Metal = tex.matcapMetal;
    look.NormalCarTexture = tex.body;
    look.ReflectionCity = tex.reflection;
    look.Textura = tex.designs;
    look.m_wheel = tex.wheels;
    const CarPalettes& palettes = rt.Get<CarPalettes>();
    look.C = palettes.RimArray();
    look.PC = palettes.PaintArray();

    // The model string names the car's mesh and both its materials, and it is also the key part of
    // the template path.
    const std::string model(row.model);
    // New materials are made on each call, so two cars of one model don't share them. Within a
    // car, the body and all spoilers share PaintMat and every wheel shares WheelMat, so one change
    // to a material shows on all its parts.
    look.PaintMat = std::make_shared<engine::Material>(model + "Paint", look.CarPaintShader);
    look.PaintMat->SetTexture(carpaint::kDiffuse, tex.body);
    look.WheelMat = std::make_shared<engine::Material>(model + "Wheels", look.CarPaintShader);

    auto& body = car.CreateChild("Body");
    Renderer(body, engine::MeshRenderer::Shape::Mesh, look.PaintMat).meshName = model;

    auto& wheels = car.CreateChild("Wheels");
    // Without rims the look set's Llantas slots are left as they were, and only these plain wheels
    // exist under "Wheels".
    if (!rims) {
        // Plain wheels; the car offers no rim choice.
        for (int wheel = 1; wheel <= kWheelsPerSet; ++wheel)
            Renderer(wheels.CreateChild("Wheel" + std::to_string(wheel)),
                     engine::MeshRenderer::Shape::Cylinder, look.WheelMat);
    } else {
        // Every set is built up front and only set 1 starts active, so changing rims is a matter
        // of switching objects on and off.
        for (int set = 1; set <= kRimSetCount; ++set)
            for (int wheel = 1; wheel <= kWheelsPerSet; ++wheel) {
                auto& rim = wheels.CreateChild(RimObjectName(set, wheel));
                Renderer(rim, engine::MeshRenderer::Shape::Cylinder, look.WheelMat);
                rim.SetActive(set == 1);
                // Sets and wheels count from 1 but slots from 0, set by set. With four wheels to a
                // set, set 3 wheel 2 lands in slot 2 * 4 + 1 = 9.
                look.Llantas[static_cast<size_t>((set - 1) * kWheelsPerSet + wheel - 1)] = &rim;
            }
    }

    // Bounded by the car's own count and by the size of the Aleron array, so a larger count in the
    // table cannot write past the end. "Aleron3" goes to slot 2, and slots beyond the count are
    // not touched.
    for (int n = 1; n <= row.spoilerCount && n <= kMaxSpoilers; ++n) {
        auto& spoiler = car.CreateChild("Aleron" + std::to_string(n));
        Renderer(spoiler, engine::MeshRenderer::Shape::Box, look.PaintMat);
        spoiler.SetActive(false);
        look.Aleron[static_cast<size_t>(n - 1)] = &spoiler;
    }
}

// The text starts empty; the counter's value has to be written by whoever holds the handle.
engine::Text& Counter(GameObject& parent, std::string name) {
    auto& t = build::UiText(parent, std::move(name), "");
    t.gameObject().AddComponent<engine::Animator>();
    return t;
}

// The button starts disabled. The price label becomes a direct child under priceName, which is how
// the paint and spoiler panels find it again.
engine::Button& BuyButton(GameObject& parent, std::string name, std::string priceName,
                          std::string price) {
    auto& b = build::UiButton(parent, std::move(name));
    b.interactable = false;
    build::UiText(b.gameObject(), std::move(priceName), std::move(price));
    return b;
}

// Relies on UiButton having put an Image on the button's own object, since that is what gets
// coloured.
engine::Button& Swatch(GameObject& parent, std::string name, engine::Color colour) {
    auto& b = build::UiButton(parent, std::move(name));
    b.gameObject().GetComponent<engine::Image>()->color = colour;
    return b;
}

}  // namespace

CustomizationController& BuildGarageCar(GameObject& carObject, const CarDefinition& row) {
    // The controller comes first because the look set that BuildCarShape fills lives inside it.
    CustomizationController& c = AddCustomization(carObject, row);
    BuildCarShape(carObject, row, row.garage.rims, c.look);
    // Both exhausts are made whatever the row's exhaustCount, unlike on the driving car, so both
    // controller fields are always set.
    for (int n = 1; n <= 2; ++n) {
        auto& exhaust = carObject.CreateChild("Exhaust" + std::to_string(n));
        exhaust.AddComponent<engine::ParticleSystem>();
        exhaust.SetActive(false);
        (n == 1 ? c.Exhaust1 : c.Exhaust2) = &exhaust;
    }
    return c;
}

namespace {

// The contents of each category panel, in the order the panels are filled.
void RimsPanel(GameObject& p, CustomizationUi& ui) {
    ui.BPrevWheel = &build::UiButton(p, "BPrevWheel");
    ui.BNextWheel = &build::UiButton(p, "BNextWheel");
    ui.TextNumberWheel = &Counter(p, "TextNumberWheel");
    ui.ComprarLlanta = &BuyButton(p, "ComprarLlanta", "PriceLlanta", "$ 250");
}

void RimPaintPanel(GameObject& p, CustomizationUi& ui, const CarPalettes& palettes) {
    const RimColours colours = palettes.RimArray();
    // Names count from 1 and slots from 0: "BW1" shows colours[0].
    for (int k = 0; k < kRimColourCount; ++k)
        ui.BW[static_cast<size_t>(k)] =
            &Swatch(p, "BW" + std::to_string(k + 1), colours[static_cast<size_t>(k)]);
    ui.ComprarPinturaLlantas =
        &BuyButton(p, "ComprarPinturaLlantas", "PricePinturaLlantas", "$ 150");
}

void PaintPanel(GameObject& p, CustomizationUi& ui, const CarPalettes& palettes) {
    ui.Brillo = &build::UiButton(p, "Brillo");
    ui.Metalizada = &build::UiButton(p, "Metalizada");
    ui.Cromada = &build::UiButton(p, "Cromada");
    ui.Mate = &build::UiButton(p, "Mate");
    ui.Satinado = &build::UiButton(p, "Satinado");
    const PaintColours colours = palettes.PaintArray();
    for (int k = 0; k < kPaintColourCount; ++k) {
        auto& swatch = Swatch(p, "BP" + std::to_string(k + 1), colours[static_cast<size_t>(k)]);
        ui.BP[static_cast<size_t>(k)] = &swatch;
        auto& overlay = build::UiObject(swatch.gameObject(), "IB" + std::to_string(k + 1))
                            .AddComponent<engine::Image>();
        // The finishes change only the overlay's alpha: in the swatch's own colour, the
        // swatch shows the paint the body takes in every finish.
        const engine::Color c = colours[static_cast<size_t>(k)];
        overlay.color = {c.r, c.g, c.b, overlay.color.a};
        // The overlay lies over its swatch, so it must let clicks through to the button.
        overlay.raycastTarget = false;
        ui.IB[static_cast<size_t>(k)] = &overlay;
    }
    auto& buy = BuyButton(p, "ComprarPintura", "PricePaint", "$ 150");
    ui.ComprarPintura = &buy;
    // The name must match the one given to BuyButton above, because the result of Find is used
    // directly.
    ui.PricePaint =
        buy.gameObject().transform().Find("PricePaint")->gameObject().GetComponent<engine::Text>();
    // Shown over the paint panel while a design is on.
    auto& notice = build::UiObject(p, "PanelPintarConVinilo");
    // Both buttons are children of the notice, so they appear and disappear with it.
    ui.PanelPintarConVinilo = &notice;
    ui.QuitarVinilo2 = &build::UiButton(notice, "QuitarVinilo2");
    ui.CancelarNoPintar = &build::UiButton(notice, "CancelarNoPintar");
    notice.SetActive(false);
}

void DesignPanel(GameObject& p, CustomizationUi& ui) {
    ui.BPrevDesing = &build::UiButton(p, "BPrevDesing");
    ui.BNextDesing = &build::UiButton(p, "BNextDesing");
    ui.TextNumberDesing = &Counter(p, "TextNumberDesing");
    ui.ComprarDiseno = &BuyButton(p, "ComprarDiseño", "PriceDiseño", "$ 250");
    ui.BQuitarDiseno = &build::UiButton(p, "BQuitarDiseño");
    ui.BQuitarDiseno->gameObject().SetActive(false);
}

void NitroPanel(GameObject& p, CustomizationUi& ui, const CarPalettes& palettes) {
    const FlameColours colours = palettes.FlameArray();
    // Names count from 0 here, unlike the paint and rim swatches, so "NColor3" is slot 3.
    for (int k = 0; k < kFlameColourCount; ++k) {
        auto& b = Swatch(p, "NColor" + std::to_string(k), colours[static_cast<size_t>(k)]);
        ui.NColor[static_cast<size_t>(k)] = &b;
        ui.NitroImage[static_cast<size_t>(k)] =
            &build::UiObject(b.gameObject(), "NitroImage" + std::to_string(k))
                 .AddComponent<engine::Image>();
    }
    ui.ComprarColorNitro = &BuyButton(p, "ComprarColorNitro", "PriceColorNitro", "$ 200");
}

void SpoilerPanel(GameObject& p, CustomizationUi& ui) {
    ui.BPrevAleron = &build::UiButton(p, "BPrevAleron");
    ui.BNextAleron = &build::UiButton(p, "BNextAleron");
    auto& buy = BuyButton(p, "ComprarAleron", "PriceAleron", "$ 300");
    ui.ComprarAleron = &buy;
    ui.PriceAleron =
        buy.gameObject().transform().Find("PriceAleron")->gameObject().GetComponent<engine::Text>();
}

}  // namespace

CustomizationUi BuildCustomizationUi(const CustomizationPanels& panels, const GarageLinks& links,
                                     std::span<CustomizationController* const> controllers) {
    CustomizationUi ui;
    // The runtime is taken from whichever panel was given, so the panels are expected to belong to
    // the same one.
    engine::Runtime* rt = nullptr;
    for (GameObject* p :
         {panels.rims, panels.paint, panels.rimPaint, panels.design, panels.nitro, panels.spoiler})
        if (p) rt = &p->rt();
    // With no panel at all there is no runtime to read palettes from; the result is empty and the
    // controllers stay unwired.
    if (!rt) return ui;
    const CarPalettes& palettes = rt->Get<CarPalettes>();
    if (panels.rims) RimsPanel(*panels.rims, ui);
    if (panels.rimPaint) RimPaintPanel(*panels.rimPaint, ui, palettes);
    if (panels.paint) PaintPanel(*panels.paint, ui, palettes);
    if (panels.design) DesignPanel(*panels.design, ui);
    if (panels.nitro) NitroPanel(*panels.nitro, ui, palettes);
    if (panels.spoiler) SpoilerPanel(*panels.spoiler, ui);
    // Comes after the panels are filled, because wiring copies the handles as they stand at that
    // moment. Null entries in the list are skipped.
    for (CustomizationController* c : controllers)
        if (c) WireCustomization(*c, ui, links);
    return ui;
}

// Every field is assigned unconditionally, so wiring again replaces earlier handles, and a panel
// that was not built hands over its empty ones. A widget added to CustomizationUi needs its own
// line here to reach the controllers.
void WireCustomization(CustomizationController& c, const CustomizationUi& ui,
                       const GarageLinks& links) {
    c.ChangeCarObj = links.carousel;
    c.MenuController = links.menu;
    c.TextCoins = links.coins;

    c.BNextWheel = ui.BNextWheel;
    c.BPrevWheel = ui.BPrevWheel;
    c.ComprarLlanta = ui.ComprarLlanta;
    c.TextNumberWheel = ui.TextNumberWheel;
    c.BW = ui.BW;
    c.ComprarPinturaLlantas = ui.ComprarPinturaLlantas;
    c.Brillo = ui.Brillo;
    c.Metalizada = ui.Metalizada;
    c.Cromada = ui.Cromada;
    c.Mate = ui.Mate;
    c.Satinado = ui.Satinado;
    c.ComprarPintura = ui.ComprarPintura;
    c.PricePaint = ui.PricePaint;
    c.BP = ui.BP;
    c.IB = ui.IB;
    c.ComprarDiseno = ui.ComprarDiseno;
    c.BNextDesing = ui.BNextDesing;
    c.BPrevDesing = ui.BPrevDesing;
    c.BQuitarDiseno = ui.BQuitarDiseno;
    c.TextNumberDesing = ui.TextNumberDesing;
    c.PanelPintarConVinilo = ui.PanelPintarConVinilo;
    c.QuitarVinilo2 = ui.QuitarVinilo2;
    c.CancelarNoPintar = ui.CancelarNoPintar;
    c.NColor = ui.NColor;
    c.NitroImage = ui.NitroImage;
    c.ComprarColorNitro = ui.ComprarColorNitro;
    c.BNextAleron = ui.BNextAleron;
    c.BPrevAleron = ui.BPrevAleron;
    c.ComprarAleron = ui.ComprarAleron;
    c.PriceAleron = ui.PriceAleron;
}

DrivingApplier& BuildDrivingCar(GameObject& root, const CarDefinition& row) {
    // A physics car already carries the nitro fields and its exhausts: the applier takes them.
    auto* nitro = root.GetComponent<CarNitro>();
    auto& car = nitro ? *nitro : root.AddComponent<CarNitro>();
    DrivingApplier& applier = AddDrivingApplier(root, row);
    // Uses the driving rim flag, where the garage car uses the garage one, so a model may have rim
    // sets in one scene and plain wheels in the other.
    BuildCarShape(root, row, row.driving.rims, applier.look);
    applier.CN = root.rt().Get<CarPalettes>().FlameArray();
    applier.CarScript = &car;
    // The applier has two exhaust fields, hence the cap. A car with one exhaust leaves Exhaust2
    // unset.
    for (int n = 1; n <= row.exhaustCount && n <= 2; ++n) {
        const std::string name = "Exhaust" + std::to_string(n);
        engine::Transform* found = root.transform().Find(name);
        // An exhaust already on the car is reused by name, as is a flame component on it, so no
        // duplicate is added beside it.
        auto& exhaust = found ? found->gameObject() : root.CreateChild(name);
        auto* existing = exhaust.GetComponent<ExhaustFlame>();
        auto& flame = existing ? *existing : exhaust.AddComponent<ExhaustFlame>();
        (n == 1 ? applier.Exhaust1 : applier.Exhaust2) = &flame;
    }
    return applier;
}

void BuildPlayerCar(GameObject& root, int rosterIndex) {
    // Runs before the looks so that BuildDrivingCar finds the nitro component and exhausts already
    // there and does not add its own.
    BuildPhysicsCar(root, rosterIndex);
    if (const CarDefinition* row = CustomizableAt(rosterIndex)) {
        BuildDrivingCar(root, *row);
    } else {
        // Until the car has its looks: a plain body.
        auto& body = root.CreateChild("Body");
        body.transform().SetLocalPosition({0, 0.8f, 0});
        body.transform().SetLocalScale({1.9f, 0.8f, 4.4f});
        auto& r = body.AddComponent<engine::MeshRenderer>();
        r.shape = engine::MeshRenderer::Shape::Box;
    }
    // Both branches above create a child called "Body", which this look-up depends on. The tag
    // goes on that child, not on the root.
    root.transform().Find("Body")->gameObject().SetTag("Player");
    AddRaceTracker(root);
}

// For the model "GT86" this gives "Cars/GT86". Models must be distinct, since the path is the only
// thing telling templates apart.
std::string DrivingTemplatePath(const CarDefinition& row) {
    return "Cars/" + std::string(row.model);
}

void RegisterDrivingCarTemplates(engine::Runtime& rt) {
    auto& resources = rt.Get<engine::Resources>();
    // Each index below kRosterSize must have a definition, as the pointer is dereferenced here.
    // The builder captures the index by value because it runs after this loop has ended.
    for (int i = 0; i < kRosterSize; ++i)
        resources.RegisterTemplate(DrivingTemplatePath(*RosterAt(i)),
                                   {"Player", [i](GameObject& root) { BuildPlayerCar(root, i); }});
    // Customizable cars outside the roster: their looks and applier only.
    for (const CarDefinition& row : CustomizableCars()) {
        // Membership is decided by address, not by content, so RosterAt must point into the same
        // table that CustomizableCars iterates. A copied row would count as outside the roster and
        // be registered under a path already in use.
        bool inRoster = false;
        for (int i = 0; i < kRosterSize; ++i)
            inRoster = inRoster || RosterAt(i) == &row;
        if (inRoster) continue;
        // The builder keeps this pointer, so the table must outlive the registered templates.
        const CarDefinition* p = &row;
        resources.RegisterTemplate(DrivingTemplatePath(row), {"Player", [p](GameObject& root) {
                                                                  // No physics car is built first here, so
                                                                  // BuildDrivingCar adds the nitro component and the
                                                                  // exhausts itself.
                                                                  BuildDrivingCar(root, *p);
                                                              }});
    }
}

}  // namespace brontavel
