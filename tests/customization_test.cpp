// The garage customization controller on a small garage built in code: the menu with its
// carousel, the six category panels, the sound bank and one customizable car per definition.
// Every test runs over the customizable cars.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <iterator>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cars/definitions.h"
#include "cars/palettes.h"
#include "customization/customization_controller.h"
#include "customization/driving_applier.h"
#include "engine/analytics.h"
#include "engine/audio.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "garage/change_car.h"
#include "garage/manager_menu.h"
#include "scenes/garage_car.h"
#include "shell/sounds_effects.h"
#include "tests/harness.h"
#include "tests/car_look.h"

using brontavel::testing::ShownRimSet;
using brontavel::testing::ShownSpoiler;

namespace {

using namespace brontavel;
using engine::Color;
using engine::GameObject;

// A power of two, so that sums of frames are exact in binary: five frames are exactly 0.3125 s.
constexpr float kDt = 1.0f / 16;

using brontavel::testing::RecordingStore;
using brontavel::testing::Writes;
using Operation = void (CustomizationController::*)();

// A garage for a single car, set up in two steps. The constructor makes just the runtime and its
// store, so a test can seed saved values or spawn the driven car first; Build then adds the menu,
// the panels and the car. The definition is kept by reference and has to outlive the fixture.
struct Garage {
    explicit Garage(const CarDefinition& r) : row(r) {
        auto s = std::make_unique<RecordingStore>();
        // The raw pointer is taken before the store moves into the options. The runtime owns it
        // from then on, so it is usable just as long as rt lives.
        store = s.get();
        engine::RuntimeOptions options;
        options.store = std::move(s);
        rt = std::make_unique<engine::Runtime>(std::move(options));
    }

    // Builds the garage with the car on display; its controller starts in the first frame.
    void Build() {
        auto& bank = rt->CreateObject("SoundsEffects");
        bank.AddComponent<engine::AudioSource>();
        bank.AddComponent<SoundsEffects>();

        menuObject = &rt->CreateObject("ManagerMenu");
        menu = &menuObject->AddComponent<ManagerMenu>();
        carousel = &menuObject->AddComponent<ChangeCar>();
        menu->changeCar = carousel;
        // The carousel has to point at this car before the first tick: the controller's operations
        // act only while its car is the one on display, as the guard test shows by changing this
        // index.
        carousel->Carint = row.GarageIndex();

        auto& canvas = rt->CreateObject("Canvas");
        coinsText = &canvas.CreateChild("TextCoins").AddComponent<engine::Text>();
        CustomizationPanels panels;
        panels.rims = &canvas.CreateChild("PanelLlantas");
        panels.paint = &canvas.CreateChild("PanelPintura");
        panels.rimPaint = &canvas.CreateChild("PanelPinturaLlantas");
        panels.design = &canvas.CreateChild("PanelDiseño");
        panels.nitro = &canvas.CreateChild("PanelNitroColor");
        panels.spoiler = &canvas.CreateChild("PanelAleron");

        carObject = &rt->CreateObject("Car" + std::to_string(row.GarageIndex()));
        c = &BuildGarageCar(*carObject, row);
        // The builder takes a list of controllers, so the buttons could serve several cars; here
        // the list has one entry. The panels, menu and car must exist by now because the builder
        // is handed their addresses.
        CustomizationController* list[] = {c};
        ui = BuildCustomizationUi(panels, {menuObject, menu, coinsText}, list);
        // The menu's slots reach roster cars only.
        if (row.OnRoster()) menu->carScripts[static_cast<size_t>(row.rosterIndex)] = c;
        rt->Tick(kDt);
        // Past the sound bank's start-up silence.
        Frames(5);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            rt->Tick(kDt);
    }
    // Returns false when no press took place, for example on a disabled buy button or on an arrow
    // hidden at the end of its range. Tests therefore use the result both to require a press and
    // to prove that one is impossible.
    bool Click(const std::string& name) { return engine::Click(*rt, name); }
    // The reference is tested first because a car without a category may have no such button; that
    // counts as not usable, so tests can ask without checking the car's categories.
    bool Usable(const engine::Ref<engine::Button>& b) const { return b && b->IsUsable(); }
    // Writing the store alone is not enough: the controller keeps its own copy of the balance,
    // which UpdateCoins refreshes, and the buy buttons take their new state in the frame that
    // follows.
    void SetCoins(int coins) {
        rt->store().SetInt("coins", coins);
        c->UpdateCoins();
        Frames(1);
    }
    int Stored(std::string_view suffix) const { return rt->store().GetInt(row.Key(suffix)); }
    void Store(std::string_view suffix, int v) { rt->store().SetInt(row.Key(suffix), v); }
    std::vector<std::string> Played() const {
        std::vector<std::string> out;
        for (auto& p : rt->Get<engine::Audio>().played())
            out.push_back(p.clip);
        return out;
    }
    const std::deque<engine::AnalyticsEvent>& Events() const {
        return rt->Get<engine::Analytics>().events();
    }
    // A roster index that differs from this car's own: 1 for the car at index 0, otherwise 0.
    int OtherCar() const { return row.rosterIndex == 0 ? 1 : 0; }
    // The saved record back on the car, as the player gets it: leaving a category for a roster
    // car; for a car outside the roster, which the menu never reaches, its own re-apply.
    void Reapply() {
        if (row.OnRoster()) {
            menu->ZonaMenu = 6;
            menu->ClickBack();
        } else {
            c->CargarCustomizaciones();
        }
        Frames(1);
    }

    const CarDefinition& row;
    // Records the writes in order. Tests remember writes.size() at some point and compare what was
    // added after it.
    RecordingStore* store = nullptr;
    std::unique_ptr<engine::Runtime> rt;
    GameObject* menuObject = nullptr;
    ManagerMenu* menu = nullptr;
    ChangeCar* carousel = nullptr;
    engine::Text* coinsText = nullptr;
    GameObject* carObject = nullptr;
    CustomizationController* c = nullptr;
    CustomizationUi ui;
};

// What the player sees of the car, for before/after comparisons.
struct Look {
    std::string paintShader;
    Color paintColour, albedo, wheelColour, flame;
    engine::TextureRef diffuse, matcap, mainTexture, wheelTexture;
    float reflection = 0, metallic = 0, smoothness = 0;
    std::vector<bool> rims, spoilers;

    // Only what the paint's current shader reads: the others keep old values by design.
    static Look Of(const CarLook& look, const engine::Ref<engine::ParticleSystem>& flame) {
        Look l;
        const engine::Material& paint = *look.PaintMat;
        l.paintShader = paint.shader() ? paint.shader()->name : "";
        // The paint colour property tells the two shader families apart. Reading both sets would
        // make looks differ over values that are no longer drawn, for example after a finish was
        // previewed and dropped.
        if (paint.HasProperty(carpaint::kPaintColor)) {
            l.paintColour = paint.GetColor(carpaint::kPaintColor);
            l.diffuse = paint.GetTexture(carpaint::kDiffuse);
            l.matcap = paint.GetTexture(carpaint::kMatCap);
            l.reflection = paint.GetFloat(carpaint::kReflection);
        } else {
            l.albedo = paint.GetColor(engine::Shaders::kColor);
            l.mainTexture = paint.GetTexture(engine::Shaders::kMainTex);
            l.metallic = paint.GetFloat(engine::Shaders::kMetallic);
            l.smoothness = paint.GetFloat(engine::Shaders::kGlossiness);
        }
        l.wheelColour = look.WheelMat->GetColor(carpaint::kPaintColor);
        l.wheelTexture = look.WheelMat->GetTexture(carpaint::kDiffuse);
        for (auto& rim : look.Llantas)
            l.rims.push_back(rim && rim->activeSelf());
        for (auto& spoiler : look.Aleron)
            l.spoilers.push_back(spoiler && spoiler->activeSelf());
        if (flame) l.flame = flame->main.startColor;
        return l;
    }
    // Compares member by member and without tolerance, so the floats have to be the very same
    // values. That works here because they are set from tables and not computed along the way.
    bool operator==(const Look&) const = default;
};

// Reads the flame from the first exhaust's particle system only; the second one is checked on its
// own in the round trip test.
Look LookOf(const Garage& g) {
    return Look::Of(g.c->look, g.c->settings1);
}

// ---- first run, whichever class starts first

// The first look in the garage, 0-based; -1 where the car has no such choice.
struct FirstLook {
    int rimSet, rimColour, finish, colour, spoiler;
};

// One car's expected first run from both sides. The writes are ordered lists of key and value and
// are compared as such, so swapping two writes in a block fails the test even if the stored result
// is the same.
struct FirstRunCase {
    const char* model;
    Writes garageFirst;   // a fresh store, the garage controller starts first
    FirstLook look;       // what the garage then shows
    Writes drivingFirst;  // a fresh store, the driving applier starts first
};

// A choice missing from a block reads as 0: the Skyline's block has no rim set, so its look
// expects set 0. The marker is mostly written last, but the R8 writes it first. The CanAm's
// entries use the Golf's keys, so these two cars share one record and a change to either key set
// touches both.
const FirstRunCase kFirstRuns[] = {
    {"GT86",
     {{"GT86Wheels", 3},
      {"GT86ColorW", 2},
      {"GT86IntTypeColor", 1},
      {"GT86Color", 13},
      {"GT86Aleron", 1},
      {"FirtsGT86", 1}},
     {3, 2, 1, 13, 1},
     {{"GT86ColorW", 8}, {"FirtsGT86", 1}}},
    {"Skyline",
     {{"SkylineIntTypeColor", 1},
      {"SkylineColor", 6},
      {"SkylineColorW", 1},
      {"SkylineNOS", 1},
      {"FirtsSkyline", 1}},
     {0, 1, 1, 6, 0},
     {{"SkylineColorW", 8}, {"FirtsSkyline", 1}}},
    {"M3",
     {{"M3Wheels", 6}, {"M3IntTypeColor", 1}, {"M3Color", 2}, {"FirtsM3", 1}},
     {6, 0, 1, 2, 0},
     {{"M3ColorW", 8}, {"FirtsM3", 1}}},
    {"Challenger",
     {{"ChallengerWheels", 7},
      {"ChallengerColorW", 1},
      {"ChallengerColor", 13},
      {"FirtsChallenger", 1}},
     {7, 1, 0, 13, 0},
     {{"ChallengerColorW", 8}, {"FirtsChallenger", 1}}},
    {"Mustang",
     {{"MustangWheels", 1}, {"MustangColorW", 2}, {"MustangColor", 14}, {"FirtsMustang", 1}},
     {1, 2, 0, 14, -1},
     {{"MustangColorW", 8}, {"FirtsMustang", 1}}},
    {"Camaro",
     {{"CamaroWheels", 9}, {"CamaroColorW", 2}, {"CamaroColor", 11}, {"FirtsCamaro", 1}},
     {9, 2, 0, 11, -1},
     {{"CamaroColorW", 8}, {"FirtsCamaro", 1}}},
    {"M4",
     {{"M4Wheels", 4}, {"M4ColorW", 2}, {"M4Color", 12}, {"FirtsM4", 1}},
     {4, 2, 0, 12, 0},
     {{"M4ColorW", 8}, {"FirtsM4", 1}}},
    {"Viper",
     {{"ViperIntTypeColor", 1}, {"ViperColor", 5}, {"FirtsViper", 1}},
     {0, 0, 1, 5, -1},
     {{"ViperColorW", 8}, {"FirtsViper", 1}}},
    {"GTR",
     {{"GTRWheels", 1}, {"GTRColorW", 1}, {"FirtsGTR", 1}},
     {1, 1, 0, 0, -1},
     {{"GTRColorW", 8}, {"FirtsGTR", 1}}},
    {"R8",
     {{"FirtsR8", 1}, {"R8Color", 20}, {"R8IntTypeColor", 1}},
     {0, 0, 1, 20, -1},
     {{"R8ColorW", 8}, {"FirtsR8", 1}}},
    {"Porsche911",
     {{"Porsche911ColorW", 2},
      {"Porsche911Color", 11},
      {"Porsche911Aleron", 1},
      {"FirtsPorsche911", 1}},
     {0, 2, 0, 11, 1},
     {{"Porsche911ColorW", 8}, {"FirtsPorsche911", 1}}},
    {"F458",
     {{"F458Wheels", 8}, {"F458ColorW", 2}, {"F458Color", 14}, {"FirtsF458", 1}},
     {8, 2, 0, 14, 0},
     {{"F458ColorW", 8}, {"FirtsF458", 1}}},
    {"SVJ",
     {{"SVJWheels", 2}, {"SVJColorW", 2}, {"SVJColor", 11}, {"FirtsSVJ", 1}},
     {2, 2, 0, 11, -1},
     {{"SVJColorW", 8}, {"FirtsSVJ", 1}}},
    {"Bugatti",
     {{"BugattiWheels", 3},
      {"BugattiColorW", 2},
      {"BugattiIntTypeColor", 1},
      {"BugattiColor", 6},
      {"FirtsBugatti", 1}},
     {3, 2, 1, 6, 0},
     {{"BugattiColorW", 8}, {"FirtsBugatti", 1}}},
    {"Regera",
     {{"RegeraColorW", 1}, {"RegeraColor", 8}, {"FirtsRegera", 1}},
     {0, 1, 0, 8, -1},
     {{"RegeraColorW", 8}, {"FirtsRegera", 1}}},
    // The STO's garage has no block and no marker; its applier writes the marker alone.
    {"STO", {}, {-1, -1, -1, -1, -1}, {{"FirtsSTO", 1}}},
    {"CanAm",
     {{"GolfWheels", 7}, {"GolfColorW", 1}, {"GolfColor", 14}, {"FirtsGolf", 1}},
     {-1, -1, -1, -1, -1},
     {{"FirtsGolf", 1}}},
    {"HotRod",
     {{"HotRodColorW", 1}, {"HotRodColor", 4}, {"FirtsHotRod", 1}},
     {-1, -1, 0, 4, -1},
     {{"HotRodColorW", 1}, {"HotRodColor", 4}, {"FirtsHotRod", 1}}},
    {"Cayenne",
     {{"CayenneWheels", 1}, {"CayenneColor", 20}, {"FirtsCayenne", 1}},
     {1, 0, 0, 20, -1},
     {{"CayenneWheels", 1}, {"CayenneColor", 20}, {"CayenneColorW", 8}, {"FirtsCayenne", 1}}},
    {"Wrangler",
     {{"WranglerColorW", 1},
      {"WranglerIntTypeColor", 1},
      {"WranglerColor", 14},
      {"FirtsWrangler", 1}},
     {-1, -1, 1, 14, -1},
     {{"WranglerColorW", 1},
      {"WranglerIntTypeColor", 1},
      {"WranglerColor", 14},
      {"FirtsWrangler", 1}}},
    {"MX5",
     {{"MX5ColorW", 1}, {"MX5IntTypeColor", 1}, {"MX5Color", 14}, {"FirtsMX5", 1}},
     {0, 1, 1, 14, 0},
     {{"MX5ColorW", 8}, {"FirtsMX5", 1}}},
    {"Golf",
     {{"GolfWheels", 7}, {"GolfColorW", 1}, {"GolfColor", 14}, {"FirtsGolf", 1}},
     {7, 1, 0, 14, -1},
     {{"GolfColorW", 8}, {"FirtsGolf", 1}}},
    {"Mini",
     {{"MiniWheels", 3}, {"MiniColor", 20}, {"FirtsMini", 1}},
     {3, 0, 0, 20, -1},
     {{"MiniColorW", 8}, {"FirtsMini", 1}}},
};

// The value a block leaves under a key: what it writes there, else what an absent key reads.
int WrittenOr(const Writes& block, const std::string& key, int absent = 0) {
    for (const auto& [k, v] : block)
        if (k == key) return v;
    return absent;
}

// Returns null for a model without a case, which the tests turn into a fatal assertion before they
// use it. CaseOf below returns a reference instead and so needs an entry to fall back on.
const FirstRunCase* FirstRunOf(const CarDefinition& row) {
    for (const FirstRunCase& fc : kFirstRuns)
        if (row.model == fc.model) return &fc;
    return nullptr;
}

// ---- each car's own values, as the player meets them

struct CarCase {
    // What differs from car to car once it is in the garage. The values are written out here and
    // not read from the definition, so a wrong value in the definition shows up as a failure.
    const char* model;
    int spoilers;            // 0: no spoiler tab
    int designThreshold;     // the balance from which a design can be bought (it costs 250)
    bool flameReset;         // leaving a panel also drops an unbought flame colour
    NoDesignMap garageMap;   // the paint's diffuse texture without a design, in the garage
    NoDesignMap drivingMap;  // and on the driven car
};

constexpr NoDesignMap kBody = NoDesignMap::BodyTexture;
constexpr NoDesignMap kCleared = NoDesignMap::Cleared;
constexpr NoDesignMap kKept = NoDesignMap::Kept;

// The Camaro is the odd one in the design column: with 1199 coins its buy button stays off, and
// with 1200 the purchase goes through, costs 250 and leaves 950. The other cars need just the
// price itself. The Wrangler is the one car whose garage keeps the current map when no design is
// on, and several tests branch on that.
const CarCase kCars[] = {
    {"GT86", 3, 250, false, kBody, kBody},
    {"Skyline", 2, 250, false, kCleared, kKept},
    {"M3", 2, 250, false, kCleared, kKept},
    {"Challenger", 3, 250, false, kBody, kBody},
    {"Mustang", 0, 250, true, kCleared, kCleared},
    {"Camaro", 0, 1200, true, kCleared, kKept},
    {"M4", 2, 250, true, kBody, kBody},
    {"Viper", 0, 250, false, kCleared, kKept},
    {"GTR", 0, 250, false, kCleared, kKept},
    {"R8", 0, 250, false, kCleared, kKept},
    {"Porsche911", 2, 250, false, kBody, kBody},
    {"F458", 2, 250, false, kCleared, kKept},
    {"SVJ", 0, 250, false, kBody, kBody},
    {"Bugatti", 2, 250, false, kCleared, kKept},
    {"Regera", 0, 250, false, kBody, kBody},
    {"STO", 0, 250, false, kCleared, kKept},
    {"CanAm", 0, 250, false, kCleared, kKept},
    {"HotRod", 0, 250, false, kBody, kBody},
    {"Cayenne", 0, 250, false, kBody, kBody},
    {"Wrangler", 0, 250, false, kKept, kKept},
    {"MX5", 2, 250, false, kBody, kBody},
    {"Golf", 0, 250, false, kCleared, kCleared},
    {"Mini", 0, 250, false, kCleared, kCleared},
};

const CarCase& CaseOf(const CarDefinition& row) {
    for (const CarCase& k : kCars)
        if (row.model == k.model) return k;
    // A non-fatal failure, because a function that returns a value cannot use the ASSERT macros.
    // The first case is returned so that the caller has something valid to go on with while the
    // test is already marked as failed.
    ADD_FAILURE() << "no case for " << row.model;
    return kCars[0];
}

TEST(CustomizationCars, EveryServedCarHasItsCaseAndEveryCaseIsServed) {
    std::vector<std::string> served, cases;
    for (const CarDefinition& row : CustomizableCars())
        served.emplace_back(row.model);
    for (const CarCase& k : kCars)
        cases.emplace_back(k.model);
    // Both lists are sorted since the order of the cars does not matter here. Comparing lists and
    // not sets also catches a model that is entered twice.
    std::sort(served.begin(), served.end());
    std::sort(cases.begin(), cases.end());
    EXPECT_EQ(served, cases);
    // Compares sizes only; that a given car has its first-run entry is asserted by the two
    // first-run tests through FirstRunOf.
    EXPECT_EQ(std::size(kFirstRuns), std::size(kCars));
    EXPECT_EQ(served.size(), CarDefinitions().size()) << "the family serves every car";
}

// The record writes: "coins" and the nitro counters of other code are left out.
Writes RecordWrites(const RecordingStore& s, size_t from = 0) {
    Writes out;
    // from is a number of writes counted earlier, so the result holds what came after that moment,
    // in order. With the default 0 it covers the store's whole life, including values a test
    // seeded itself.
    for (size_t i = from; i < s.writes.size(); ++i)
        if (s.writes[i].first != "coins") out.push_back(s.writes[i]);
    return out;
}

// Creates the driven car in the runtime it is given, so it shares the store with a garage in that
// runtime. The result is null when the template cannot be loaded. The applier does its work in the
// next frame, so callers tick once before they look at the car, and may change its material before
// that.
GameObject* SpawnDrivingCar(engine::Runtime& rt, const CarDefinition& row) {
    RegisterDrivingCarTemplates(rt);
    const engine::Template* t = rt.Get<engine::Resources>().LoadTemplate(DrivingTemplatePath(row));
    return t ? rt.Instantiate(*t) : nullptr;
}

TEST(CustomizationFirstRun, GarageFirstWritesItsBlockInOrderAndTheApplierThenWritesNothing) {
    for (const CarDefinition& row : CustomizableCars()) {
        SCOPED_TRACE(std::string(row.model));
        const FirstRunCase* expected = FirstRunOf(row);
        ASSERT_NE(expected, nullptr) << "no first-run case for this row";
        Garage g(row);
        g.Build();
        EXPECT_EQ(RecordWrites(*g.store), expected->garageFirst);
        EXPECT_EQ(g.c->Firts, row.garageFirstRun.present ? 1 : 0);
        const FirstLook& first = expected->look;
        const CarLook& look = g.c->look;
        // -1 marks a choice the car does not have, and the check is skipped; using it as an index
        // would run out of the palette.
        if (first.rimSet >= 0) {
            EXPECT_EQ(ShownRimSet(look), first.rimSet);
            EXPECT_EQ(look.WheelMat->GetColor(carpaint::kPaintColor),
                      look.C[static_cast<size_t>(first.rimColour)]);
        }
        if (first.finish >= 0) {
            // Finishes 2 and 4 use the standard shader and the rest the car paint shader. The
            // colour sits under a different property in each family, so the check has to pick the
            // property along with the shader. For the GT86, finish 1 means the car paint shader
            // and colour entry 13.
            const bool standard = first.finish == 2 || first.finish == 4;
            EXPECT_EQ(look.PaintMat->shader(),
                      standard ? look.StandartShader : look.CarPaintShader);
            EXPECT_EQ(
                look.PaintMat->GetColor(standard ? engine::Shaders::kColor : carpaint::kPaintColor),
                look.PC[static_cast<size_t>(first.colour)]);
        }
        if (first.spoiler >= 0) {
            EXPECT_EQ(ShownSpoiler(look), first.spoiler);
        }
        EXPECT_EQ(g.c->settings1->main.startColor, g.c->nitroColor[0]);

        // Restarting the menu or driving the car later writes no defaults again; a garage
        // without a marker leaves the applier its own first run.
        const size_t before = g.store->writes.size();
        ASSERT_NE(SpawnDrivingCar(*g.rt, row), nullptr);
        g.Frames(1);
        // The garage's run left the marker at 1, so the applier has nothing to write. The STO's
        // garage has no marker, so there the applier still does its own first run and writes that
        // one key.
        EXPECT_EQ(RecordWrites(*g.store, before),
                  row.garageFirstRun.present ? Writes{} : expected->drivingFirst);
    }
}

TEST(CustomizationFirstRun, DrivingFirstWritesItsBlockAndTheGarageOnlyReadsIt) {
    for (const CarDefinition& row : CustomizableCars()) {
        SCOPED_TRACE(std::string(row.model));
        const FirstRunCase* expected = FirstRunOf(row);
        ASSERT_NE(expected, nullptr) << "no first-run case for this row";
        Garage g(row);
        // Spawned before Build, so in this tick there is no garage yet and the applier meets an
        // empty store.
        GameObject* player = SpawnDrivingCar(*g.rt, row);
        ASSERT_NE(player, nullptr);
        g.rt->Tick(kDt);
        EXPECT_EQ(RecordWrites(*g.store), expected->drivingFirst);

        // Taken after the applier's block. The garage then finds the marker already set and must
        // add no record writes of its own.
        const size_t before = g.store->writes.size();
        g.Build();
        EXPECT_EQ(RecordWrites(*g.store, before), Writes{});
        // The garage shows what the applier left, and zeros elsewhere.
        const Writes& left = expected->drivingFirst;
        if (row.garage.rims) {
            EXPECT_EQ(g.c->ColorW, g.Stored(record::kColorW));
            // Expects what the applier wrote, or 0 for a key it left alone. The Cayenne's applier
            // stores rim set 1, so its garage shows set 1; the GT86's stores no rim set, so its
            // garage shows set 0 and not the 3 of its own first run.
            EXPECT_EQ(g.c->Wheels, WrittenOr(left, row.Key(record::kWheels)));
            EXPECT_EQ(ShownRimSet(g.c->look), WrittenOr(left, row.Key(record::kWheels)));
        }
        if (row.garage.paint) {
            EXPECT_EQ(g.c->Color, WrittenOr(left, row.Key(record::kColor)));
            EXPECT_EQ(g.c->IntTypeColor, WrittenOr(left, row.Key(record::kIntTypeColor)));
        }
        if (row.garage.spoilers) {
            // No applier block stores a spoiler, so the key is absent, reads as 0 and the car
            // shows none.
            EXPECT_EQ(ShownSpoiler(g.c->look), 0);
        }
    }
}

// A marker the game never stores: neither class writes a block or reads the record at start;
// the re-apply still shows what the store holds.
TEST(CustomizationFirstRun, AMarkerOtherThanZeroOrOneWritesNothingInEitherScene) {
    for (const CarDefinition& row : CustomizableCars()) {
        SCOPED_TRACE(std::string(row.model));
        Garage g(row);
        g.rt->store().SetInt(row.MarkerKey(), 2);
        g.Store(record::kWheels, 4);
        g.Store(record::kColorW, 5);
        g.Store(record::kColor, 7);
        g.Store(record::kIntTypeColor, 1);
        g.Store(record::kNitroColor, 2);
        // Counted after the seeding above, so the test's own writes do not appear in the
        // comparison.
        const size_t before = g.store->writes.size();
        g.Build();
        EXPECT_EQ(RecordWrites(*g.store, before), Writes{});
        // A garage without a marker reads the record as it is.
        const bool marker = row.garageFirstRun.present;
        EXPECT_EQ(g.c->Firts, marker ? 2 : 0);
        EXPECT_EQ(g.c->IntTypeColor, 0) << "no start step loads the saved finish";
        // The saved flame colour 2 is loaded into the preview on cars that reset the flame when
        // they re-apply, and in a garage that has no marker. On the rest the preview stays at 0.
        EXPECT_EQ(g.c->NitroColorNOW, CaseOf(row).flameReset || !marker ? 2 : 0);
        if (row.garage.rims) {
            EXPECT_EQ(ShownRimSet(g.c->look), 4);
            EXPECT_EQ(g.c->look.WheelMat->GetColor(carpaint::kPaintColor), g.c->look.C[5]);
        }

        // Driven: the rim colour is the applier's configured one, the rest the store's.
        GameObject* player = SpawnDrivingCar(*g.rt, row);
        ASSERT_NE(player, nullptr);
        g.Frames(1);
        EXPECT_EQ(RecordWrites(*g.store, before), Writes{});
        const CarLook& driving = player->GetComponent<DrivingApplier>()->look;
        if (row.driving.rims) {
            EXPECT_EQ(ShownRimSet(driving), 4);
            // The store holds rim colour 5, but the driven car shows the one from its definition,
            // because with this marker the applier does not read the saved rim colour at start.
            EXPECT_EQ(driving.WheelMat->GetColor(carpaint::kPaintColor),
                      driving.C[static_cast<size_t>(row.drivingRimColour)]);
        }
    }
}

// ---- purchases

const char* const kFinishButtons[kFinishCount] = {"Brillo", "Metalizada", "Cromada", "Mate",
                                                  "Satinado"};
// Uses the same index as the button names above, which is also the finish value that gets stored:
// index 2 is the button "Cromada", costs 200 and is saved as 2. The two arrays must be kept in
// step.
constexpr int kFinishPrice[kFinishCount] = {150, 200, 200, 150, 200};

// A planned purchase: what to press, what it costs and what it must leave behind. The button is
// held both as a reference, to ask for its state, and by name, to press it the way a player does.
// stored is in writing order, since it is also compared with the recorded writes.
struct Purchase {
    std::vector<std::string> clicks;  // preview buttons, in order
    engine::Ref<engine::Button> buy;
    std::string buyName;
    int price = 0;
    int threshold = 0;  // the balance from which the buy button is enabled
    Writes stored;      // record keys after the purchase
    const char* sound = "";
};

// One kind of purchase that the tests can run on a car. plan may be called only when offered is
// true and after Build, because it reads the controller's saved values and the buttons.
struct Category {
    const char* name;
    bool (*offered)(const CarDefinition&);
    // A preview that differs from what is saved, and what buying it stores.
    std::function<Purchase(const Garage&)> plan;
};

// The number is part of the button's name, and the families count differently: "BW" and "BP" begin
// at 1 and "NColor" at 0. Callers add the one where it is needed, so saved rim colour 2 leads to
// target 3 and to button "BW4".
std::string Swatch(const char* prefix, int k) {
    return prefix + std::to_string(k);
}

const Category kCategories[] = {
    {"rim colour", [](const CarDefinition& r) { return r.garage.rims; },
     [](const Garage& g) {
         // The next colour, with the last one wrapping round to 0, so the target differs from the
         // saved colour whatever that is.
         const int target = (g.c->ColorW + 1) % kRimColourCount;
         return Purchase{{Swatch("BW", target + 1)},
                         g.ui.ComprarPinturaLlantas,
                         "ComprarPinturaLlantas",
                         150,
                         150,
                         {{g.row.Key(record::kColorW), target}},
                         "PaintEffect"};
     }},
    {"rims", [](const CarDefinition& r) { return r.garage.rims; },
     [](const Garage& g) {
         // The arrows do not wrap, so a car on its last set has to step back. The Camaro's first
         // run gives it set 9 of 0 to 9, and its plan is therefore "BPrevWheel" and a stored 8.
         const bool up = g.c->Wheels < kRimSetCount - 1;
         return Purchase{{up ? "BNextWheel" : "BPrevWheel"},
                         g.ui.ComprarLlanta,
                         "ComprarLlanta",
                         250,
                         250,
                         {{g.row.Key(record::kWheels), g.c->Wheels + (up ? 1 : -1)}},
                         "WheelsEffect"};
     }},
    {"paint colour and finish", [](const CarDefinition& r) { return r.garage.paint; },
     [](const Garage& g) {
         // Both values move on by one with a wrap, and the price comes from the new finish alone.
         // The GT86 starts with finish 1 and colour 13, so the plan presses "Cromada" and "BP15",
         // pays 200 and stores colour 14 and finish 2.
         const int finish = (g.c->IntTypeColor + 1) % kFinishCount;
         const int colour = (g.c->Color + 1) % kPaintColourCount;
         return Purchase{
             {kFinishButtons[finish], Swatch("BP", colour + 1)},
             g.ui.ComprarPintura,
             "ComprarPintura",
             kFinishPrice[finish],
             kFinishPrice[finish],
             {{g.row.Key(record::kColor), colour}, {g.row.Key(record::kIntTypeColor), finish}},
             "PaintEffect"};
     }},
    {"finish to matte only", [](const CarDefinition& r) { return r.garage.paint; },
     [](const Garage& g) {
         // Takes finish 3, or finish 0 if 3 is already saved; both cost 150, so the price holds
         // either way. The colour key is expected in the writes although its value does not
         // change, because a paint purchase stores the pair.
         const int finish = g.c->IntTypeColor == 3 ? 0 : 3;
         return Purchase{
             {kFinishButtons[finish]},
             g.ui.ComprarPintura,
             "ComprarPintura",
             150,
             150,
             {{g.row.Key(record::kColor), g.c->Color}, {g.row.Key(record::kIntTypeColor), finish}},
             "PaintEffect"};
     }},
    {"finish to chrome only", [](const CarDefinition& r) { return r.garage.paint; },
     [](const Garage& g) {
         // Finish 2, or finish 1 if 2 is already saved, and both cost 200.
         const int finish = g.c->IntTypeColor == 2 ? 1 : 2;
         return Purchase{
             {kFinishButtons[finish]},
             g.ui.ComprarPintura,
             "ComprarPintura",
             200,
             200,
             {{g.row.Key(record::kColor), g.c->Color}, {g.row.Key(record::kIntTypeColor), finish}},
             "PaintEffect"};
     }},
    {"design", [](const CarDefinition& r) { return r.garage.paint; },
     [](const Garage& g) {
         // Price and threshold are separate here because a car may ask for a higher balance than
         // it charges. The plan steps one design up, so it expects a saved design below the last
         // one. The flag is written after the number.
         return Purchase{
             {"BNextDesing"},
             g.ui.ComprarDiseno,
             "ComprarDiseño",
             250,
             CaseOf(g.row).designThreshold,
             {{g.row.Key(record::kDesing), g.c->Desing + 1}, {g.row.Key(record::kDsgnYesNo), 1}},
             "PaintEffect"};
     }},
    {"flame colour", [](const CarDefinition&) { return true; },
     [](const Garage& g) {
         // The button number is the stored value itself, so nothing is added to it.
         const int target = (g.c->NitroColor + 1) % kFlameColourCount;
         return Purchase{{Swatch("NColor", target)},
                         g.ui.ComprarColorNitro,
                         "ComprarColorNitro",
                         200,
                         200,
                         {{g.row.Key(record::kNitroColor), target}},
                         "PurchaseEffect"};
     }},
    {"spoiler", [](const CarDefinition& r) { return CaseOf(r).spoilers > 0; },
     [](const Garage& g) {
         // 0 means no spoiler, and the numbers run up to the car's count. Stepping down from the
         // highest one still lands on a spoiler, since the cars with this tab have at least two; a
         // step to 0 would be free and would not match the 300.
         const bool up = g.c->Aleron < CaseOf(g.row).spoilers;
         return Purchase{{up ? "BNextAleron" : "BPrevAleron"},
                         g.ui.ComprarAleron,
                         "ComprarAleron",
                         300,
                         300,
                         {{g.row.Key(record::kAleron), g.c->Aleron + (up ? 1 : -1)}},
                         "WheelsEffect"};
     }},
};

TEST(CustomizationPurchase, EveryCategoryChargesItsPriceFromTheBalanceThatEnablesIt) {
    for (const CarDefinition& row : CustomizableCars())
        for (const Category& cat : kCategories) {
            if (!cat.offered(row)) continue;
            SCOPED_TRACE(std::string(row.model) + ": " + cat.name);
            Garage g(row);
            g.Build();
            Purchase p = cat.plan(g);
            for (const std::string& name : p.clicks)
                ASSERT_TRUE(g.Click(name)) << name;

            // One coin short first: the button has to be off and a press has to have no effect.
            // With exactly the threshold it must be on, so both sides of the limit are tested.
            g.SetCoins(p.threshold - 1);
            EXPECT_FALSE(g.Usable(p.buy));
            EXPECT_FALSE(g.Click(p.buyName));

            g.SetCoins(p.threshold);
            ASSERT_TRUE(g.Usable(p.buy));
            // Counted after the balance was set and right before the press, so the event and the
            // writes found later come from this purchase alone.
            const size_t eventsBefore = g.Events().size();
            const size_t writesBefore = g.store->writes.size();
            ASSERT_TRUE(g.Click(p.buyName));

            Writes stored;
            for (auto& [key, value] : p.stored)
                stored.emplace_back(key, g.rt->store().GetInt(key));
            EXPECT_EQ(stored, p.stored);
            // The stored values were compared above; this compares the writes themselves, so a key
            // written twice or one that belongs to another category is caught as well.
            EXPECT_EQ(RecordWrites(*g.store, writesBefore), p.stored) << "only the item keys";
            EXPECT_EQ(g.rt->store().GetInt("coins"), p.threshold - p.price);
            EXPECT_EQ(g.coinsText->text, "$ " + std::to_string(p.threshold - p.price));
            EXPECT_EQ(g.Played().back(), p.sound);
            ASSERT_EQ(g.Events().size(), eventsBefore + 1);
            EXPECT_EQ(engine::Analytics::Format(g.Events().back()),
                      "event spend_virtual_currency item_name=Customization "
                      "virtual_currency_name=money value=" +
                          std::to_string(p.price));

            // Bought: the preview equals the saved value, so the button is off again.
            g.SetCoins(100000);
            EXPECT_FALSE(g.Usable(p.buy));
        }
}

TEST(CustomizationPurchase, ASecondPressInTheSameFrameBuysNothing) {
    for (const CarDefinition& row : CustomizableCars())
        for (const Category& cat : kCategories) {
            if (!cat.offered(row)) continue;
            SCOPED_TRACE(std::string(row.model) + ": " + cat.name);
            Garage g(row);
            g.Build();
            Purchase p = cat.plan(g);
            for (const std::string& name : p.clicks)
                ASSERT_TRUE(g.Click(name)) << name;
            g.SetCoins(100000);
            const size_t events = g.Events().size();
            // The second press follows without a tick between, so the button's state may still be
            // that of the first one. The balance would pay for both, so what must stop it is that
            // the preview now equals the saved value. One price and one event are expected.
            ASSERT_TRUE(g.Click(p.buyName));
            g.Click(p.buyName);  // still enabled by the balance until the next frame, or not
            EXPECT_EQ(g.rt->store().GetInt("coins"), 100000 - p.price);
            EXPECT_EQ(g.coinsText->text, "$ " + std::to_string(100000 - p.price));
            EXPECT_EQ(g.Events().size(), events + 1);
        }
}

TEST(CustomizationPurchase, PaintPriceLabelFollowsThePreviewedFinish) {
    for (const CarDefinition& row : CustomizableCars()) {
        if (!row.garage.paint) continue;
        SCOPED_TRACE(std::string(row.model));
        Garage g(row);
        g.Build();
        for (int f = 0; f < kFinishCount; ++f) {
            ASSERT_TRUE(g.Click(kFinishButtons[f]));
            // The label is brought up to date by the frame and not by the click, so a tick is
            // needed before it is read.
            g.Frames(1);
            EXPECT_EQ(g.ui.PricePaint->text, "$ " + std::to_string(kFinishPrice[f]));
        }
    }
}

TEST(CustomizationPurchase, TakingTheSpoilerOffIsFreeAndEnabledWithoutCoins) {
    for (const CarDefinition& row : CustomizableCars()) {
        if (!row.garage.spoilers) continue;
        SCOPED_TRACE(std::string(row.model));
        Garage g(row);
        // The marker is set by hand so that the first run does not write its defaults over the
        // spoiler stored in the next line.
        g.rt->store().SetInt(row.MarkerKey(), 1);
        g.Store(record::kAleron, 1);
        g.Build();
        // With no coins, the 300 for the fitted spoiler cannot be paid. The button must still work
        // once the preview is at 0, because removing costs nothing: the label shows "---", the
        // balance stays 0 and no spending event is sent.
        g.SetCoins(0);
        EXPECT_EQ(g.ui.PriceAleron->text, "$ 300");
        ASSERT_TRUE(g.Click("BPrevAleron"));
        g.Frames(1);
        EXPECT_EQ(g.ui.PriceAleron->text, "---");
        EXPECT_EQ(ShownSpoiler(g.c->look), 0);
        const size_t events = g.Events().size();
        ASSERT_TRUE(g.Click("ComprarAleron"));
        EXPECT_EQ(g.Stored(record::kAleron), 0);
        EXPECT_EQ(g.rt->store().GetInt("coins"), 0);
        EXPECT_EQ(g.Played().back(), "WheelsEffect");
        EXPECT_EQ(g.Events().size(), events);
    }
}

// ---- the guard

TEST(CustomizationGuard, WithAnotherCarDisplayedNoButtonChangesAnything) {
    for (const CarDefinition& row : CustomizableCars()) {
        SCOPED_TRACE(std::string(row.model));
        Garage g(row);
        g.Build();
        // Previews that differ from the record, so every buy button is enabled.
        g.c->ColorWNOW = (g.c->ColorW + 1) % kRimColourCount;
        g.c->WheelsNOW = (g.c->Wheels + 1) % kRimSetCount;
        g.c->ColorNOW = (g.c->Color + 1) % kPaintColourCount;
        g.c->DesingNOW = 3;
        g.c->NitroColorNOW = (g.c->NitroColor + 1) % kFlameColourCount;
        // Gives a spoiler from 1 to the car's count that differs from the saved one when there are
        // at least two: with three spoilers a saved 1 gives 2 and a saved 3 gives 1. The condition
        // keeps the remainder from dividing by zero on a car without spoilers.
        g.c->AleronNow = row.spoilerCount > 0 ? (g.c->Aleron % row.spoilerCount) + 1 : 0;
        g.SetCoins(100000);
        // The swap comes after the previews and the coins are in place, so that the displayed car
        // is the one thing that stands in the way of a purchase. The frames after it let the
        // change take effect before the state is recorded.
        g.carousel->Carint = g.OtherCar();
        g.Frames(5);

        const Look before = LookOf(g);
        const auto previews = std::vector<int>{
            g.c->ColorWNOW, g.c->WheelsNOW,     g.c->ColorNOW,  g.c->IntTypeColorNOW,
            g.c->DesingNOW, g.c->NitroColorNOW, g.c->AleronNow, g.c->coins};
        const size_t writes = g.store->writes.size();
        const size_t played = g.Played().size();
        const size_t events = g.Events().size();
        int clicked = 0;
        // Calls the handlers directly and not through Click, so a disabled button cannot shield
        // its operation: the operation itself has to notice that another car is on display.
        for (engine::Button* b : engine::ActiveButtons(*g.rt)) {
            b->onClick.Invoke();
            ++clicked;
        }
        // Without a lower bound an empty list of buttons would let the test pass without having
        // pressed anything.
        EXPECT_GT(clicked, 40);
        // The operations are called once more on this controller itself, so the guard is tested
        // without the buttons in between.
        for (Operation op :
             {&CustomizationController::ComprarPintarLlantas,
              &CustomizationController::ComprarLlantas, &CustomizationController::ComprarPintar,
              &CustomizationController::ComprarDesing, &CustomizationController::ComprarNitroColor,
              &CustomizationController::ComprarAlerones, &CustomizationController::QuitarDisenos,
              &CustomizationController::LoadNormalPaint, &CustomizationController::SelectNitroColor,
              &CustomizationController::BackEnMenu})
            (g.c->*op)();
        EXPECT_EQ(g.store->writes.size(), writes);
        EXPECT_EQ(g.Played().size(), played);
        EXPECT_EQ(g.Events().size(), events);
        EXPECT_EQ(g.menu->ZonaMenu, 0);
        EXPECT_TRUE(LookOf(g) == before);
        EXPECT_EQ(
            (std::vector<int>{g.c->ColorWNOW, g.c->WheelsNOW, g.c->ColorNOW, g.c->IntTypeColorNOW,
                              g.c->DesingNOW, g.c->NitroColorNOW, g.c->AleronNow, g.c->coins}),
            previews);

        // The same press with the car on display acts and is heard.
        g.carousel->Carint = row.GarageIndex();
        ASSERT_TRUE(g.Click(Swatch("NColor", (g.c->NitroColorNOW + 1) % kFlameColourCount)));
        EXPECT_EQ(g.Played().size(), played + 1);
        EXPECT_FALSE(LookOf(g) == before);
    }
}

// ---- re-apply when a panel is left

TEST(CustomizationReapply, LeavingAPanelDropsUnboughtPreviewsButKeepsTheFlamePreview) {
    for (const CarDefinition& row : CustomizableCars()) {
        SCOPED_TRACE(std::string(row.model));
        Garage g(row);
        g.Build();
        // Enough for any of the purchases, so a buy button that is off later is off because
        // nothing differs from the record, not for lack of money.
        g.SetCoins(100000);
        const Look saved = LookOf(g);
        const FlameColours& flames = g.c->nitroColor;
        const int savedFlame = g.c->NitroColor;
        // Three further on in a palette of five cannot be the saved colour again: saved 4 gives 2.
        const int flame = (savedFlame + 3) % kFlameColourCount;

        // The exhaust flames are shown in this zone only, so it must be set, and a frame must
        // pass, before they can be expected.
        g.menu->ZonaMenu = 7;
        g.Frames(1);
        ASSERT_TRUE(g.c->Exhaust1->activeSelf());
        if (row.garage.rims) {
            // The remainder gives the palette index and the added 1 turns it into the button's
            // number: saved colour 2 leads to index 7 and to "BW8".
            ASSERT_TRUE(g.Click(Swatch("BW", (g.c->ColorW + 5) % kRimColourCount + 1)));
            ASSERT_TRUE(g.Click(g.c->Wheels < kRimSetCount - 1 ? "BNextWheel" : "BPrevWheel"));
        }
        if (row.garage.paint) {
            ASSERT_TRUE(g.Click(kFinishButtons[(g.c->IntTypeColor + 1) % kFinishCount]));
            ASSERT_TRUE(g.Click(Swatch("BP", (g.c->Color + 7) % kPaintColourCount + 1)));
            ASSERT_TRUE(g.Click("BNextDesing"));
        }
        if (row.garage.spoilers) {
            ASSERT_TRUE(g.Click(g.c->Aleron < row.spoilerCount ? "BNextAleron" : "BPrevAleron"));
        }
        ASSERT_TRUE(g.Click(Swatch("NColor", flame)));
        ASSERT_FALSE(LookOf(g) == saved);

        g.menu->ClickBack();
        EXPECT_EQ(g.menu->ZonaMenu, 2);
        g.Frames(1);
        if (!row.OnRoster()) {
            // The menu re-applies roster cars only: the previews stay on the car.
            EXPECT_FALSE(LookOf(g) == saved);
            g.c->CargarCustomizaciones();
            g.Frames(1);
        }

        Look now = LookOf(g);
        const bool resets = CaseOf(row).flameReset;
        EXPECT_EQ(now.flame, resets ? flames[savedFlame] : flames[flame]);
        // The flame was judged in the line above and may differ from the saved one by rule, so it
        // is evened out here; the full comparison below then covers the rest of the look.
        now.flame = saved.flame;
        if (row.garage.paint && CaseOf(row).garageMap == kKept) {
            // Without a design the paint keeps the map it has: the design last previewed.
            EXPECT_EQ(now.diffuse, g.c->look.Textura[static_cast<size_t>(g.c->Desing)]);
            now.diffuse = saved.diffuse;
        }
        EXPECT_TRUE(now == saved) << "every other look is the saved one";
        EXPECT_EQ(g.c->ColorWNOW, g.c->ColorW);
        EXPECT_EQ(g.c->WheelsNOW, g.c->Wheels);
        EXPECT_EQ(g.c->ColorNOW, g.c->Color);
        EXPECT_EQ(g.c->IntTypeColorNOW, g.c->IntTypeColor);
        // Some cars keep the design preview, which then still sells.
        const bool keepsDesign = row.reapplyKeepsDesignPreview && row.garage.paint;
        // The design preview was moved one step up before leaving. Cars that keep it still have
        // that step and their design button stays on; the others are back at the saved design.
        EXPECT_EQ(g.c->DesingNOW, keepsDesign ? g.c->Desing + 1 : g.c->Desing);
        EXPECT_EQ(g.c->AleronNow, g.c->Aleron);
        EXPECT_FALSE(g.Usable(g.ui.ComprarLlanta));
        EXPECT_FALSE(g.Usable(g.ui.ComprarPintura));
        EXPECT_FALSE(g.Usable(g.ui.ComprarAleron));
        EXPECT_EQ(g.Usable(g.ui.ComprarDiseno), keepsDesign);
        // The flame preview still sells; the markers show the saved colour.
        EXPECT_EQ(g.Usable(g.ui.ComprarColorNitro), !resets);
        // The markers follow the saved colour and not the preview, so the black one may differ
        // from the flame that is burning.
        for (int k = 0; k < kFlameColourCount; ++k)
            EXPECT_EQ(g.ui.NitroImage[static_cast<size_t>(k)]->color,
                      k == savedFlame ? Color::Black() : Color::White());
        EXPECT_FALSE(g.c->Exhaust1->activeSelf()) << "flames hidden outside the nitro zone";
    }
}

// ---- designs

TEST(CustomizationDesign, ABoughtDesignForcesTheDesignLookUntilRemovedForFree) {
    for (const CarDefinition& row : CustomizableCars()) {
        if (!row.garage.paint) continue;
        SCOPED_TRACE(std::string(row.model));
        Garage g(row);
        // A saved colour other than palette colour 1, for a car whose first run stores none.
        g.Store(record::kColor, 9);
        g.Build();
        // Covers the highest threshold: 1000 for most cars and 1200 for the Camaro. A purchase
        // takes 250 of it, and the removal later must leave the remaining sum alone.
        const int balance = std::max(1000, CaseOf(row).designThreshold);
        g.SetCoins(balance);
        const Look plain = LookOf(g);
        const CarLook& look = g.c->look;
        ASSERT_TRUE(g.Click("BNextDesing"));
        ASSERT_TRUE(g.Click("BNextDesing"));
        EXPECT_EQ(g.ui.TextNumberDesing->text, "2/15");
        g.Frames(1);
        ASSERT_TRUE(g.Click("ComprarDiseño"));
        ASSERT_EQ(g.Stored(record::kDesing), 2);

        // Re-applied, the body keeps the design with palette colour 1, whatever is saved.
        g.Reapply();
        const engine::Material& paint = *look.PaintMat;
        EXPECT_EQ(paint.shader(), look.CarPaintShader);
        EXPECT_EQ(paint.GetColor(carpaint::kPaintColor), look.PC[0]);
        // Designs are numbered from 1, with 0 for none, while the texture list starts at 0, so
        // design 2 uses entry 1.
        EXPECT_EQ(paint.GetTexture(carpaint::kDiffuse), look.Textura[1]);
        EXPECT_EQ(paint.GetTexture(carpaint::kMatCap), look.m_Normal);
        EXPECT_EQ(paint.GetFloat(carpaint::kReflection, -1), 0);
        EXPECT_TRUE(g.ui.PanelPintarConVinilo->activeSelf());
        EXPECT_TRUE(g.ui.BQuitarDiseno->gameObject().activeSelf());
        ASSERT_NE(g.Stored(record::kColor), 0) << "a saved colour other than palette colour 1";

        // No design previewed: nothing to buy, even though design 2 is saved.
        ASSERT_TRUE(g.Click("BPrevDesing"));
        ASSERT_TRUE(g.Click("BPrevDesing"));
        EXPECT_EQ(g.ui.TextNumberDesing->text, "---");
        g.Frames(1);
        EXPECT_FALSE(g.Usable(g.ui.ComprarDiseno));

        const size_t events = g.Events().size();
        // Works while the preview is at none and design 2 is still saved, so removing goes by the
        // record. Both keys return to 0, nothing is paid back and no event is sent.
        ASSERT_TRUE(g.Click("QuitarVinilo2"));
        EXPECT_EQ(g.Stored(record::kDesing), 0);
        EXPECT_EQ(g.Stored(record::kDsgnYesNo), 0);
        EXPECT_EQ(g.rt->store().GetInt("coins"), balance - 250);
        EXPECT_EQ(g.Events().size(), events);
        g.Frames(1);
        EXPECT_FALSE(g.ui.PanelPintarConVinilo->activeSelf());
        Look now = LookOf(g);
        if (CaseOf(row).garageMap == kKept) {
            // The design last shown (design 1, on the way back to none) stays under the paint.
            EXPECT_EQ(now.diffuse, look.Textura[0]);
            now.diffuse = plain.diffuse;
        }
        EXPECT_TRUE(now == plain) << "the saved paint is back";
    }
}

// ---- the paint without a design, per scene

TEST(CustomizationNoDesign, EachSceneGivesThePaintItsCarsMapWhenNoDesignIsOn) {
    // A texture that belongs to no car. It is put into the paint before each step, so afterwards
    // the map tells which rule ran: still this texture if kept, null if cleared, the car's own if
    // reset to the body.
    const auto other = std::make_shared<const engine::Texture>(engine::Texture{"Other"});
    for (const CarDefinition& row : CustomizableCars()) {
        if (!row.garage.paint) continue;
        SCOPED_TRACE(std::string(row.model));
        const CarCase& k = CaseOf(row);
        auto expected = [&](NoDesignMap map, const CarLook& look) {
            return map == kBody ? look.NormalCarTexture : map == kCleared ? nullptr : other;
        };
        Garage g(row);
        g.Build();
        const CarLook& look = g.c->look;
        // The body texture must be present exactly when at least one of the two scenes uses it;
        // otherwise a missing texture could look the same as a cleared map.
        ASSERT_EQ(static_cast<bool>(look.NormalCarTexture),
                  k.garageMap == kBody || k.drivingMap == kBody);
        // Re-applied with no design saved.
        look.PaintMat->SetTexture(carpaint::kDiffuse, other);
        g.Reapply();
        EXPECT_EQ(look.PaintMat->GetTexture(carpaint::kDiffuse), expected(k.garageMap, look));
        // The design preview stepped back to none.
        ASSERT_TRUE(g.Click("BNextDesing"));
        // Set after the step up, because previewing a design replaces the map. The step back to
        // none is then what decides the texture's fate.
        look.PaintMat->SetTexture(carpaint::kDiffuse, other);
        ASSERT_TRUE(g.Click("BPrevDesing"));
        EXPECT_EQ(look.PaintMat->GetTexture(carpaint::kDiffuse), expected(k.garageMap, look));

        // Driven: the template's texture is what a kept map keeps.
        GameObject* player = SpawnDrivingCar(*g.rt, row);
        ASSERT_NE(player, nullptr);
        auto* applier = player->GetComponent<DrivingApplier>();
        // The applier has not run yet between the spawn and the next frame, so a texture set here
        // takes the place of the one the template brought.
        applier->look.PaintMat->SetTexture(carpaint::kDiffuse, other);
        g.Frames(1);
        EXPECT_EQ(applier->look.PaintMat->GetTexture(carpaint::kDiffuse),
                  expected(k.drivingMap, applier->look));
    }
}

// ---- stored values out of range

struct BadValue {
    std::string_view suffix;
    int value;
};

TEST(CustomizationRanges, StoredValuesOutOfRangeApplyNothingAndTheOtherStepsStillRun) {
    // Takes the values right next to the allowed ranges, one past the end and -1, with the integer
    // limits for rims and spoilers. Rim sets run from 0 to 9, so 10 is the first bad one. The
    // limits would show an index calculation that overflows before it is checked.
    const BadValue kBad[] = {
        {record::kWheels, 10},       {record::kWheels, -1},      {record::kWheels, INT_MAX},
        {record::kWheels, INT_MIN},  {record::kColorW, 15},      {record::kColorW, -1},
        {record::kColor, 30},        {record::kColor, -1},       {record::kIntTypeColor, 5},
        {record::kIntTypeColor, -1}, {record::kDesing, 16},      {record::kDesing, -1},
        {record::kNitroColor, 5},    {record::kNitroColor, -1},  {record::kAleron, 4},
        {record::kAleron, -1},       {record::kAleron, INT_MAX},
    };
    for (const CarDefinition& row : CustomizableCars()) {
        std::vector<BadValue> values(std::begin(kBad), std::end(kBad));
        // One spoiler past the car's last: a 3 on a two-spoiler car.
        if (CaseOf(row).spoilers > 0) values.push_back({record::kAleron, CaseOf(row).spoilers + 1});
        for (const BadValue& bad : values) {
            SCOPED_TRACE(std::string(row.model) + " " + std::string(bad.suffix) + "=" +
                         std::to_string(bad.value));
            Garage g(row);
            // With the marker at 1 the values stored below are read and not replaced by the
            // first-run defaults. They are valid and mostly not 0, so a bad value that fell back
            // to 0 would change the look.
            g.rt->store().SetInt(row.MarkerKey(), 1);
            g.Store(record::kWheels, 4);
            g.Store(record::kColorW, 6);
            g.Store(record::kColor, 7);
            g.Store(record::kIntTypeColor, 1);
            g.Store(record::kNitroColor, 2);
            g.Store(record::kAleron, row.spoilerCount > 0 ? 2 : 0);
            g.Build();
            const Look before = LookOf(g);

            g.Store(bad.suffix, bad.value);
            // The design number counts only when its flag is set, so without this line a bad
            // number would go unnoticed and the case would prove nothing.
            if (bad.suffix == record::kDesing) g.Store(record::kDsgnYesNo, 1);
            g.c->CargarCustomizaciones();
            g.Frames(1);
            // The bad value leaves its part as it was, and the good values around it are applied
            // again with the same result, so the whole look must be equal.
            EXPECT_TRUE(LookOf(g) == before);
        }
    }
}

TEST(CustomizationRanges, AStartWithEveryValueOutOfRangeShowsNothingAndSellsNothing) {
    for (const CarDefinition& row : CustomizableCars()) {
        SCOPED_TRACE(std::string(row.model));
        Garage g(row);
        g.rt->store().SetInt(row.MarkerKey(), 1);
        for (std::string_view key :
             {record::kWheels, record::kColorW, record::kColor, record::kIntTypeColor,
              record::kDesing, record::kNitroColor, record::kAleron})
            g.Store(key, INT_MAX);
        g.Build();
        g.SetCoins(100000);
        const size_t writes = g.store->writes.size();
        for (Operation op :
             {&CustomizationController::ComprarPintarLlantas,
              &CustomizationController::ComprarLlantas, &CustomizationController::ComprarPintar,
              &CustomizationController::ComprarNitroColor,
              &CustomizationController::ComprarAlerones})
            (g.c->*op)();
        // One past the last design and also different from the saved INT_MAX. The purchase must
        // therefore be refused for its range and not because preview and record are the same.
        g.c->DesingNOW = kDesignCount + 1;
        g.c->ComprarDesing();
        EXPECT_EQ(g.store->writes.size(), writes);
        EXPECT_EQ(ShownSpoiler(g.c->look), 0) << "the spoilers as built";
    }
}

TEST(CustomizationRanges, ArrowsStopAtTheEndsOfTheirRanges) {
    for (const CarDefinition& row : CustomizableCars()) {
        SCOPED_TRACE(std::string(row.model));
        Garage g(row);
        g.Build();
        // The preview is held as a pointer, so the checks read the controller's current value
        // after each run of clicks and not the one from when the table was made.
        struct Arrow {
            bool offered;
            const char *next, *prev;
            int* preview;
            int last;
        } arrows[] = {
            {row.garage.rims, "BNextWheel", "BPrevWheel", &g.c->WheelsNOW, kRimSetCount - 1},
            {row.garage.paint, "BNextDesing", "BPrevDesing", &g.c->DesingNOW, kDesignCount},
            {CaseOf(row).spoilers > 0, "BNextAleron", "BPrevAleron", &g.c->AleronNow,
             CaseOf(row).spoilers},
        };
        for (const Arrow& a : arrows) {
            if (!a.offered) continue;
            SCOPED_TRACE(a.next);
            // Ends the loops if an arrow never hides. The longest range is the designs with 15
            // steps, so 20 is enough upwards, and up and down together stay below 40.
            int steps = 0;
            while (g.Click(a.next))
                ASSERT_LT(++steps, 20);
            EXPECT_EQ(*a.preview, a.last) << "the next arrow hides at the end";
            while (g.Click(a.prev))
                ASSERT_LT(++steps, 40);
            EXPECT_EQ(*a.preview, 0);
        }
        // Called with the arrow hidden, the operations do not leave the range.
        if (row.garage.rims) {
            // Set by hand at the end and then called without the button, so the operation's own
            // limit is tested and not the hiding of the arrow.
            g.c->WheelsNOW = kRimSetCount - 1;
            g.c->NextWheel();
            EXPECT_EQ(g.c->WheelsNOW, kRimSetCount - 1);
        }
        if (row.garage.spoilers) {
            g.c->AleronNow = 0;
            g.c->PrevAleron();
            EXPECT_EQ(g.c->AleronNow, 0);
        }
    }
}

// ---- garage to driving

TEST(CustomizationRoundTrip, TheDrivenCarShowsWhatWasBoughtWithTheSamePaletteEntriesAndAssets) {
    for (const CarDefinition& row : CustomizableCars()) {
        SCOPED_TRACE(std::string(row.model));
        Garage g(row);
        g.Build();
        g.SetCoins(100000);
        for (const Category& cat : kCategories) {
            // The design is left for the end of the test: while one is on, the paint is shown with
            // palette colour 1, which would hide the colour and finish bought here.
            if (!cat.offered(row) || std::string(cat.name) == "design") continue;
            // Planned anew for each category, since a purchase changes the saved values the next
            // plan starts from; the three paint categories build on one another.
            Purchase p = cat.plan(g);
            for (const std::string& name : p.clicks)
                ASSERT_TRUE(g.Click(name)) << name;
            g.Frames(1);
            ASSERT_TRUE(g.Click(p.buyName)) << cat.name;
        }
        // Chrome, so that the finish values of the two scenes differ.
        if (row.garage.paint) {
            ASSERT_TRUE(g.Click("Cromada"));
            g.Frames(1);
            // The button is off when chrome is what the record already holds, and then there is
            // nothing to buy.
            if (g.Usable(g.ui.ComprarPintura)) {
                ASSERT_TRUE(g.Click("ComprarPintura"));
            }
        }

        GameObject* player = SpawnDrivingCar(*g.rt, row);
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->name(), "Player(Clone)");
        g.Frames(1);
        auto* applier = player->GetComponent<DrivingApplier>();
        ASSERT_NE(applier, nullptr);
        const CarLook& garage = g.c->look;
        const CarLook& driving = applier->look;

        EXPECT_EQ(driving.C, garage.C);
        EXPECT_EQ(driving.PC, garage.PC);
        EXPECT_EQ(applier->CN, g.c->nitroColor);
        EXPECT_EQ(applier->Exhaust1->boostFlameColor, g.c->settings1->main.startColor);
        if (row.exhaustCount > 1) {
            EXPECT_EQ(applier->Exhaust2->boostFlameColor, g.c->settings2->main.startColor);
        }
        if (row.driving.rims) {
            EXPECT_EQ(driving.WheelMat->GetColor(carpaint::kPaintColor),
                      garage.WheelMat->GetColor(carpaint::kPaintColor));
            EXPECT_EQ(driving.WheelMat->GetTexture(carpaint::kDiffuse),
                      garage.WheelMat->GetTexture(carpaint::kDiffuse));
            // The same look but not the same object: if the cars shared a material, a change in
            // one scene would recolour the other and the comparisons above would hold by
            // themselves.
            EXPECT_NE(driving.WheelMat, garage.WheelMat) << "each car its own material";
            const int set = ShownRimSet(driving);
            ASSERT_GE(set, 0);
            EXPECT_EQ(set, ShownRimSet(garage));
            // The wheels of a set lie next to each other in one list, so set times wheels per set
            // is the index of its first wheel. Comparing the names shows that both scenes use the
            // same asset under the same number.
            EXPECT_EQ(driving.Llantas[static_cast<size_t>(set * kWheelsPerSet)]->name(),
                      garage.Llantas[static_cast<size_t>(set * kWheelsPerSet)]->name());
        }
        if (row.driving.paint) {
            const engine::Material& d = *driving.PaintMat;
            const engine::Material& p = *garage.PaintMat;
            EXPECT_EQ(d.shader(), p.shader());
            EXPECT_EQ(d.GetColor(engine::Shaders::kColor), p.GetColor(engine::Shaders::kColor));
            EXPECT_EQ(d.GetTexture(carpaint::kDiffuse), p.GetTexture(carpaint::kDiffuse));
            // The finish differs between the scenes on purpose: chrome has a smoothness of 1.0 in
            // the garage and 0.9 on the driven car. Making the two tables equal would fail here.
            EXPECT_EQ(p.GetFloat(engine::Shaders::kGlossiness), 1.0f);
            EXPECT_EQ(d.GetFloat(engine::Shaders::kGlossiness), 0.9f);
        }
        if (row.driving.spoilers) {
            const int shown = ShownSpoiler(driving);
            EXPECT_EQ(shown, ShownSpoiler(garage));
            // Must not be 0, both because a spoiler was bought above and because the index below
            // is one less than its number.
            ASSERT_GT(shown, 0);
            EXPECT_EQ(driving.Aleron[static_cast<size_t>(shown - 1)]->name(),
                      garage.Aleron[static_cast<size_t>(shown - 1)]->name());
        }

        // A design bought afterwards shows on the next spawn with the same texture.
        if (row.garage.paint && row.driving.paint) {
            ASSERT_TRUE(g.Click("BNextDesing"));
            g.Frames(1);
            ASSERT_TRUE(g.Click("ComprarDiseño"));
            // A car already driven does not pick up later purchases in this test; a second one is
            // spawned and reads the record in its first frame. Its paint shows design 1 with
            // palette entry 0, whatever colour was bought before.
            GameObject* again = SpawnDrivingCar(*g.rt, row);
            g.Frames(1);
            const CarLook& next = again->GetComponent<DrivingApplier>()->look;
            EXPECT_EQ(next.PaintMat->GetTexture(carpaint::kDiffuse), garage.Textura[0]);
            EXPECT_EQ(next.PaintMat->GetTexture(carpaint::kDiffuse),
                      garage.PaintMat->GetTexture(carpaint::kDiffuse));
            EXPECT_EQ(next.PaintMat->GetColor(carpaint::kPaintColor), garage.PC[0]);
        }
    }
}

}  // namespace
