// The cars that depart from the family in one point, on the real rows: the STO's garage without
// first-run data and both its classes' reflection map, the CanAm's Golf keys and its own nitro
// counter and apply name, the Golf's first run suppressed by the CanAm's marker, the Cayenne's
// longer driving block, the no-rims cars' one block, the MX5's single driven exhaust, the
// design preview the cars outside the roster keep, and the groups a car lacks, left alone
// whatever the store holds. A tiny garage (menu, carousel, panels, the cars given) or a driven
// car per case.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cars/definitions.h"
#include "cars/nitro_target.h"
#include "customization/customization_controller.h"
#include "customization/driving_applier.h"
#include "engine/audio.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "engine/vehicle.h"
#include "garage/change_car.h"
#include "garage/manager_menu.h"
#include "scenes/garage_car.h"
#include "shell/sounds_effects.h"
#include "tests/car_look.h"
#include "tests/harness.h"

namespace {

using namespace brontavel;
using brontavel::testing::RecordingStore;
using brontavel::testing::ShownRimSet;
using brontavel::testing::Writes;
using engine::GameObject;

// A power of two, so the step has an exact float value and repeated ticks add up without rounding;
// the six frames of Garage::Start make 0.375 s.
constexpr float kDt = 1.0f / 16;

// The runtime takes ownership of the store and `store` gets a plain pointer to it, taken before
// the move empties `s`. That pointer is good only while the returned runtime lives, so writes
// needed later must be copied out first.
std::unique_ptr<engine::Runtime> RecordedRuntime(RecordingStore*& store) {
    auto s = std::make_unique<RecordingStore>();
    store = s.get();
    engine::RuntimeOptions options;
    options.store = std::move(s);
    return std::make_unique<engine::Runtime>(std::move(options));
}

// Copies the writes from index `from` on, in the order they were made, without the "coins"
// entries, so that a comparison sees the car's record alone. Tests note `writes.size()` first and
// pass it here to look at one phase; when nothing was written since, the result equals `Writes{}`.
Writes RecordWrites(const RecordingStore& s, size_t from = 0) {
    Writes out;
    for (size_t i = from; i < s.writes.size(); ++i)
        if (s.writes[i].first != "coins") out.push_back(s.writes[i]);
    return out;
}

// The garage with the cars given on the shared panels; `shown` is on display. Nothing has
// started until Start().
struct Garage {
    // Builds the objects and wires them by hand without ticking, so a test can still change the
    // store, a material or a text before the first frame. `controllers` keeps the order of `cars`,
    // which is how tests find a car again. The runtime is only referenced and must outlive the
    // fixture.
    Garage(engine::Runtime& runtime, std::vector<const CarDefinition*> cars, int shown)
        : rt(runtime) {
        auto& bank = rt.CreateObject("SoundsEffects");
        bank.AddComponent<engine::AudioSource>();
        bank.AddComponent<SoundsEffects>();
        GameObject& menuObject = rt.CreateObject("ManagerMenu");
        menu = &menuObject.AddComponent<ManagerMenu>();
        carousel = &menuObject.AddComponent<ChangeCar>();
        menu->changeCar = carousel;
        carousel->Carint = shown;
        auto& canvas = rt.CreateObject("Canvas");
        auto* coins = &canvas.CreateChild("TextCoins").AddComponent<engine::Text>();
        // Filled by position, so the order of the panels here must follow the order of the fields
        // in CustomizationPanels.
        CustomizationPanels panels{
            &canvas.CreateChild("PanelLlantas"),        &canvas.CreateChild("PanelPintura"),
            &canvas.CreateChild("PanelPinturaLlantas"), &canvas.CreateChild("PanelDiseño"),
            &canvas.CreateChild("PanelNitroColor"),     &canvas.CreateChild("PanelAleron")};
        for (const CarDefinition* row : cars) {
            CustomizationController& c =
                BuildGarageCar(rt.CreateObject("Car" + std::to_string(row->GarageIndex())), *row);
            controllers.push_back(&c);
            // `rosterIndex` is used as a subscript, so a car outside the roster gets a controller
            // but no slot in the menu.
            if (row->OnRoster()) menu->carScripts[static_cast<size_t>(row->rosterIndex)] = &c;
        }
        // Comes after the loop because the shared UI is built for the finished list of
        // controllers.
        ui = BuildCustomizationUi(panels, {&menuObject, menu, coins}, controllers);
    }
    void Start() { Frames(6); }  // started, and past the sound bank's start-up silence
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.Tick(kDt);
    }
    // The qualifier is needed: inside the struct the bare name would find this member, which takes
    // one argument.
    bool Click(const std::string& name) { return engine::Click(rt, name); }
    size_t Sounds() const { return rt.Get<engine::Audio>().played().size(); }

    engine::Runtime& rt;
    ManagerMenu* menu = nullptr;
    ChangeCar* carousel = nullptr;
    std::vector<CustomizationController*> controllers;
    CustomizationUi ui;
};

// The driven car of a row, spawned from its template; its set-up runs in the next frame.
DrivingApplier* Spawn(engine::Runtime& rt, const CarDefinition& row) {
    // The templates must be registered before the path can be loaded. The call is repeated for
    // each car, since several tests spawn more than one into the same runtime.
    RegisterDrivingCarTemplates(rt);
    const engine::Template* t = rt.Get<engine::Resources>().LoadTemplate(DrivingTemplatePath(row));
    // A template that does not load ends in a null result instead of a crash, so callers can
    // assert on the pointer.
    GameObject* player = t ? rt.Instantiate(*t) : nullptr;
    return player ? player->GetComponent<DrivingApplier>() : nullptr;
}

// ---- STO

TEST(CarQuirks, TheStoGarageWritesNothingReadsItsFlameUngatedAndEndsWithTheReflectionMap) {
    const CarDefinition& sto = RequireDefinition("STO");
    RecordingStore* store = nullptr;
    auto rt = RecordedRuntime(store);
    rt->store().SetInt("STONitroColor", 3);  // no "FirtsSTO": read all the same
    // Taken after the seeding above, so that "STONitroColor" itself does not count as a write of
    // the garage.
    const size_t before = store->writes.size();
    Garage g(*rt, {&sto}, 15);
    g.Start();
    CustomizationController& c = *g.controllers[0];
    EXPECT_EQ(RecordWrites(*store, before), Writes{});
    // A missing key reads as 0, so this shows that the garage has not set the marker either.
    EXPECT_EQ(rt->store().GetInt("FirtsSTO"), 0);
    EXPECT_EQ(c.NitroColor, 3);
    EXPECT_EQ(c.NitroColorNOW, 3);
    // The stored 3 is used unshifted as the index of both the swatch and the flame colour.
    EXPECT_EQ(g.ui.NitroImage[3]->color, engine::Color::Black());
    EXPECT_EQ(c.settings1->main.startColor, c.nitroColor[3]);
    EXPECT_EQ(c.look.PaintMat->GetCubemap(carpaint::kReflectionMap), c.look.ReflectionCity);

    // Driven: the marker alone, the reflection map, and the flame of "STONitroColor".
    const size_t drivenFrom = store->writes.size();
    // The same runtime, and so the same store, still holds colour 3, and `g.Frames` also ticks the
    // driven car.
    DrivingApplier* a = Spawn(*rt, sto);
    ASSERT_NE(a, nullptr);
    g.Frames(1);
    EXPECT_EQ(RecordWrites(*store, drivenFrom), (Writes{{"FirtsSTO", 1}}));
    EXPECT_EQ(a->look.PaintMat->GetCubemap(carpaint::kReflectionMap), a->look.ReflectionCity);
    EXPECT_EQ(a->Exhaust1->boostFlameColor, a->CN[3]);
    EXPECT_EQ(a->Exhaust2->boostFlameColor, a->CN[3]);
    // A second drive writes nothing more.
    const size_t again = store->writes.size();
    // The marker left by the first drive is still 1, so this set-up has nothing to write.
    ASSERT_NE(Spawn(*rt, sto), nullptr);
    g.Frames(1);
    EXPECT_EQ(RecordWrites(*store, again), Writes{});
}

// ---- CanAm and Golf

TEST(CarQuirks, TheCanAmKeepsItsRecordUnderGolfAndItsCounterUnderCanAm) {
    const CarDefinition& canAm = RequireDefinition("CanAm");
    // The record and the marker share the Golf's prefix while the nitro counter has the CanAm's
    // own; the rest of the test checks both halves against a live store.
    EXPECT_EQ(canAm.Key(record::kNitroColor), "GolfNitroColor");
    EXPECT_EQ(canAm.MarkerKey(), "FirtsGolf");
    EXPECT_EQ(canAm.NitroCounterKey(), "CanAmNOS");
    RecordingStore* store = nullptr;
    auto rt = RecordedRuntime(store);
    rt->store().SetInt("FirtsGolf", 1);
    rt->store().SetInt("GolfNitroColor", 2);
    rt->store().SetInt("CanAmNitroColor", 4);  // not the CanAm's key
    // A full counter under the wrong name: a car that read it would have nitro enabled below.
    rt->store().SetInt("GolfNOS", kNitroTarget);
    Garage g(*rt, {&canAm}, 16);
    g.Start();
    // 2 comes from "GolfNitroColor"; a 4 would mean that the controller had read
    // "CanAmNitroColor".
    EXPECT_EQ(g.controllers[0]->NitroColor, 2);

    DrivingApplier* a = Spawn(*rt, canAm);
    ASSERT_NE(a, nullptr);
    g.Frames(1);
    EXPECT_EQ(a->Exhaust1->boostFlameColor, a->CN[2]);
    EXPECT_FALSE(a->CarScript->nitroEnabled) << "\"GolfNOS\" is not the CanAm's counter";
    rt->store().SetInt("CanAmNOS", kNitroTarget);
    // A second car is spawned after the counter is stored, so its set-up finds "CanAmNOS" at
    // `kNitroTarget`; the first car had its set-up before that.
    DrivingApplier* b = Spawn(*rt, canAm);
    g.Frames(1);
    EXPECT_TRUE(b->CarScript->nitroEnabled);
}

TEST(CarQuirks, TheCanAmsApplyAnswersToItsOwnNameAsWell) {
    engine::Runtime rt;
    rt.store().SetInt("FirtsGolf", 1);
    DrivingApplier* canAm = Spawn(rt, RequireDefinition("CanAm"));
    DrivingApplier* gt86 = Spawn(rt, RequireDefinition("GT86"));
    ASSERT_NE(canAm, nullptr);
    ASSERT_NE(gt86, nullptr);
    // Stored after the spawn but before the tick, which is early enough because the set-up runs in
    // the next frame.
    rt.store().SetInt("GolfNitroColor", 4);
    rt.Tick(kDt);
    // The set-up has already put colour 4 on the flame. Overwriting it with white means the
    // comparison below can pass only if the call by name really applied the record again.
    canAm->Exhaust1->boostFlameColor = engine::Color::White();
    EXPECT_TRUE(canAm->Call("CargarCuCanAmmizaciones"));
    EXPECT_EQ(canAm->Exhaust1->boostFlameColor, canAm->CN[4]);
    EXPECT_TRUE(canAm->Call("CargarCustomizaciones"));
    EXPECT_TRUE(gt86->Call("CargarCustomizaciones"));
    // The special name belongs to the CanAm alone, and the next line shows that a mere beginning
    // of the name is not answered.
    EXPECT_FALSE(gt86->Call("CargarCuCanAmmizaciones"));
    EXPECT_FALSE(canAm->Call("Cargar"));
}

TEST(CarQuirks, TheCanAmsMarkerSuppressesTheGolfsOwnFirstRun) {
    const CarDefinition& canAm = RequireDefinition("CanAm");
    const CarDefinition& golf = RequireDefinition("Golf");
    {
        SCOPED_TRACE("the CanAm driven first: only the marker");
        RecordingStore* store = nullptr;
        auto rt = RecordedRuntime(store);
        ASSERT_NE(Spawn(*rt, canAm), nullptr);
        rt->Tick(kDt);
        // The CanAm's drive leaves the marker at 1 without any defaults beside it, which is the
        // state the Golf has to cope with in the rest of this block.
        ASSERT_EQ(RecordWrites(*store), (Writes{{"FirtsGolf", 1}}));
        const size_t before = store->writes.size();
        // From here both Golf classes start on a store whose marker says the first run is done, so
        // neither fills in the missing values.
        Garage g(*rt, {&golf}, golf.GarageIndex());
        g.Start();
        DrivingApplier* a = Spawn(*rt, golf);
        g.Frames(1);
        EXPECT_EQ(RecordWrites(*store, before), Writes{}) << "neither Golf class writes a block";
        // No rim or colour key was ever stored, so they read as 0: rim set 0 in the garage and on
        // the road, and `C[0]` on the driven wheels.
        EXPECT_EQ(ShownRimSet(g.controllers[0]->look), 0);
        EXPECT_EQ(g.controllers[0]->Color, 0);
        EXPECT_EQ(ShownRimSet(a->look), 0);
        EXPECT_EQ(a->look.WheelMat->GetColor(carpaint::kPaintColor), a->look.C[0]);
    }
    {
        SCOPED_TRACE("the CanAm's garage first: its Golf defaults");
        RecordingStore* store = nullptr;
        auto rt = RecordedRuntime(store);
        Garage g(*rt, {&canAm}, 16);
        g.Start();
        // Taken after the CanAm's garage has started, so its first-run block is left out and only
        // the Golf's own writes would show.
        const size_t before = store->writes.size();
        DrivingApplier* a = Spawn(*rt, golf);
        g.Frames(1);
        EXPECT_EQ(RecordWrites(*store, before), Writes{});
        // Rim set 7, `C[1]` and `PC[14]` can only come from the block the CanAm's garage stored
        // under the Golf's keys, as the Golf itself wrote nothing.
        EXPECT_EQ(ShownRimSet(a->look), 7);
        EXPECT_EQ(a->look.WheelMat->GetColor(carpaint::kPaintColor), a->look.C[1]);
        EXPECT_EQ(a->look.PaintMat->GetColor(carpaint::kPaintColor), a->look.PC[14]);
    }
}

// ---- Cayenne, HotRod, Wrangler

TEST(CarQuirks, TheCayennesFirstDriveWritesTheGarageDefaultsThenBlockG) {
    const CarDefinition& cayenne = RequireDefinition("Cayenne");
    RecordingStore* store = nullptr;
    auto rt = RecordedRuntime(store);
    DrivingApplier* a = Spawn(*rt, cayenne);
    ASSERT_NE(a, nullptr);
    rt->Tick(kDt);
    // The comparison covers order as well as values: wheels, paint, rim colour, and the marker
    // last. The rim colour is taken from the definition row, the other numbers are fixed here.
    EXPECT_EQ(RecordWrites(*store), (Writes{{"CayenneWheels", 1},
                                            {"CayenneColor", 20},
                                            {"CayenneColorW", cayenne.drivingRimColour},
                                            {"FirtsCayenne", 1}}));
    EXPECT_EQ(ShownRimSet(a->look), 1);
    // The stored paint number indexes the palette directly: 20 gives `PC[20]`.
    EXPECT_EQ(a->look.PaintMat->GetColor(carpaint::kPaintColor), a->look.PC[20]);
    EXPECT_EQ(a->look.PaintMat->GetTexture(carpaint::kDiffuse), a->look.NormalCarTexture);

    // The garage first: no rim colour is stored, and the driven car shows C1.
    engine::Runtime fresh;
    // A separate runtime with an empty store, so the record of the drive above plays no part.
    Garage g(fresh, {&cayenne}, 18);
    g.Start();
    // Read before the spawn: the garage has set the marker, so the driven car will not add its own
    // rim colour, and the missing key stays 0.
    EXPECT_EQ(fresh.store().GetInt("CayenneColorW"), 0);
    DrivingApplier* b = Spawn(fresh, cayenne);
    g.Frames(1);
    EXPECT_EQ(b->look.WheelMat->GetColor(carpaint::kPaintColor), b->look.C[0]);
    EXPECT_EQ(ShownRimSet(b->look), 1);
}

TEST(CarQuirks, TheNoRimsCarsWriteTheSameBlockWhicheverSceneComesFirst) {
    for (const char* model : {"HotRod", "Wrangler"}) {
        SCOPED_TRACE(model);
        const CarDefinition& row = RequireDefinition(model);
        // Declared outside the two blocks because each store goes away with its runtime at the end
        // of its block; the lists are copies that outlive them.
        Writes garageFirst, drivenFirst;
        {
            RecordingStore* store = nullptr;
            auto rt = RecordedRuntime(store);
            Garage g(*rt, {&row}, row.rosterIndex);
            g.Start();
            garageFirst = RecordWrites(*store);
        }
        {
            RecordingStore* store = nullptr;
            auto rt = RecordedRuntime(store);
            ASSERT_NE(Spawn(*rt, row), nullptr);
            rt->Tick(kDt);
            drivenFirst = RecordWrites(*store);
        }
        EXPECT_EQ(garageFirst, drivenFirst);
        // Two empty lists would also compare equal, and `front()` and `back()` below need at least
        // one entry.
        ASSERT_FALSE(garageFirst.empty());
        // The block opens with rim colour 1 although these cars have no rims to choose, and the
        // marker closes it.
        EXPECT_EQ(garageFirst.front(), std::make_pair(row.Key(record::kColorW), 1));
        EXPECT_EQ(garageFirst.back(), std::make_pair(row.MarkerKey(), 1));
    }
}

// ---- MX5: one driven exhaust

TEST(CarQuirks, TheMx5sFlameReachesItsOneDrivenExhaustAndBothGarageFlames) {
    const CarDefinition& mx5 = RequireDefinition("MX5");
    engine::Runtime rt;
    // With the marker set, the car counts as already started once, so the test works on the stored
    // colour 2 and not on first-run data.
    rt.store().SetInt("FirtsMX5", 1);
    rt.store().SetInt("MX5NitroColor", 2);
    // A car that carries two exhausts, as a physics car does: the applier takes only the first.
    GameObject& root = rt.CreateObject("Player");
    for (const char* name : {"Exhaust1", "Exhaust2"})
        root.CreateChild(name).AddComponent<ExhaustFlame>();
    // Built straight onto the hand-made root instead of spawned from the template, so that a
    // second exhaust is there to be ignored.
    DrivingApplier& a = BuildDrivingCar(root, mx5);
    rt.Tick(kDt);
    EXPECT_FALSE(a.Exhaust2);
    EXPECT_EQ(a.Exhaust1->boostFlameColor, a.CN[2]);
    auto* second = root.transform().Find("Exhaust2")->gameObject().GetComponent<ExhaustFlame>();
    // A freshly constructed flame supplies the default colour, which shows that the second exhaust
    // was never touched.
    EXPECT_EQ(second->boostFlameColor, ExhaustFlame().boostFlameColor);

    // The Golf's and the Mini's reach both.
    for (const char* model : {"Golf", "Mini"}) {
        engine::Runtime r2;
        r2.store().SetInt(RequireDefinition(model).MarkerKey(), 1);
        // The key is put together from the model name, which works for these two because their
        // records use their own names; the CanAm would need `Key()`.
        r2.store().SetInt(std::string(model) + "NitroColor", 2);
        DrivingApplier* b = Spawn(r2, RequireDefinition(model));
        r2.Tick(kDt);
        EXPECT_EQ(b->Exhaust2->boostFlameColor, b->CN[2]) << model;
    }

    // In the garage the MX5 shows two flames.
    engine::Runtime garageRt;
    Garage g(garageRt, {&mx5}, mx5.GarageIndex());
    g.Start();
    CustomizationController& c = *g.controllers[0];
    ASSERT_TRUE(c.Exhaust2);
    // Swatch 4 selects `nitroColor[4]`, and one click has to reach both garage flames.
    ASSERT_TRUE(g.Click("NColor4"));
    EXPECT_EQ(c.settings1->main.startColor, c.nitroColor[4]);
    EXPECT_EQ(c.settings2->main.startColor, c.nitroColor[4]);
}

// ---- outside the roster: the re-apply keeps the design preview

TEST(CarQuirks, OutsideTheRosterTheGarageReapplyKeepsTheDesignPreview) {
    for (const char* model : {"MX5", "Golf", "Mini", "GT86"}) {
        SCOPED_TRACE(model);
        const CarDefinition& row = RequireDefinition(model);
        // The GT86 is the only roster car in this list, so it is the control case whose preview
        // goes back to the saved design.
        const bool keeps = !row.OnRoster();
        EXPECT_EQ(row.reapplyKeepsDesignPreview, keeps);
        engine::Runtime rt;
        rt.store().SetInt(row.MarkerKey(), 1);
        rt.store().SetInt(row.Key(record::kDesing), 2);
        rt.store().SetInt(row.Key(record::kDsgnYesNo), 1);
        Garage g(rt, {&row}, row.GarageIndex());
        g.Start();
        CustomizationController& c = *g.controllers[0];
        // The saved design 2 is what the label shows at the start; the two clicks that follow move
        // the preview to 4 without saving it.
        ASSERT_EQ(g.ui.TextNumberDesing->text, "2/15");
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(g.Click("BNextDesing"));
        ASSERT_EQ(c.DesingNOW, 4);
        // Applies the stored record again while the preview differs from it. Design numbers count
        // from 1 and the textures from 0, so the saved design 2 is `Textura[1]`.
        c.CargarCustomizaciones();
        // The saved design is on the car either way.
        EXPECT_EQ(c.look.PaintMat->GetTexture(carpaint::kDiffuse), c.look.Textura[1]);
        // The preview number and its label must agree: 4 and "4/15" where the preview is kept, 2
        // and "2/15" where it follows the record.
        EXPECT_EQ(c.DesingNOW, keeps ? 4 : 2);
        EXPECT_EQ(g.ui.TextNumberDesing->text, keeps ? "4/15" : "2/15");
    }
}

TEST(CarQuirks, CarsOutsideTheRosterNeverActBesideTheCarOnDisplay) {
    const CarDefinition& gt86 = RequireDefinition("GT86");
    // The GT86 goes in first, so `controllers[0]` is the roster car and 1 to 3 are the MX5, the
    // Golf and the Mini.
    std::vector<const CarDefinition*> cars{&gt86};
    for (const char* model : {"MX5", "Golf", "Mini"}) {
        const CarDefinition& row = RequireDefinition(model);
        EXPECT_FALSE(row.OnRoster());
        // An index inside the roster's range would let the carousel select the car, and the loop
        // below visits the whole range.
        EXPECT_FALSE(row.GarageIndex() >= 0 && row.GarageIndex() < kRosterSize) << model;
        cars.push_back(&row);
    }
    engine::Runtime rt;
    Garage g(rt, cars, 1);
    g.Start();
    // One value from a different group for each car: nitro for the MX5, paint for the Golf, rims
    // for the Mini.
    const std::vector<int> before{g.controllers[1]->NitroColorNOW, g.controllers[2]->ColorNOW,
                                  g.controllers[3]->WheelsNOW};
    for (int index = 0; index < kRosterSize; ++index) {
        // Setting the index directly puts each roster place on display in turn, including those
        // for which no car was built here.
        g.carousel->Carint = index;
        for (const char* button : {"NColor3", "BP9", "BNextWheel", "BW4", "BNextDesing"})
            g.Click(button);
    }
    // Shows that the clicks do reach a controller; otherwise the unchanged values below would
    // prove nothing.
    EXPECT_EQ(g.controllers[0]->NitroColorNOW, 3) << "the GT86 answered on its place";
    EXPECT_EQ((std::vector<int>{g.controllers[1]->NitroColorNOW, g.controllers[2]->ColorNOW,
                                g.controllers[3]->WheelsNOW}),
              before);
    // BNextDesing was clicked once for each roster place, so a single answer from the MX5 would
    // have moved this off 0.
    EXPECT_EQ(g.controllers[1]->DesingNOW, 0);
}

// ---- each variant's own bindings

TEST(CarQuirks, EachVariantBindsItsOwnButtonsOnly) {
    // The number of click listeners expected with only that car in the garage; a group bound by
    // mistake, left out or bound twice changes the sum.
    const struct {
        const char* model;
        size_t listeners;
    } cases[] = {{"GT86", 70},     {"Bugatti", 70}, {"Regera", 67}, {"Cayenne", 67}, {"HotRod", 48},
                 {"Wrangler", 48}, {"STO", 6},      {"CanAm", 6},   {"MX5", 70},     {"Golf", 67}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.model);
        const CarDefinition& row = RequireDefinition(k.model);
        engine::Runtime rt;
        Garage g(rt, {&row}, row.GarageIndex());
        g.Start();
        size_t listeners = 0;
        // Adds up the listeners of all buttons in the runtime, so a binding on an unexpected
        // button is counted too.
        rt.ForEachObject([&](GameObject& o) {
            if (auto* b = o.GetComponent<engine::Button>()) listeners += b->onClick.listenerCount();
        });
        EXPECT_EQ(listeners, k.listeners);
        // Only the STO and the CanAm have this total. The sum alone does not say where the
        // listeners sit, so each nitro swatch and ComprarColorNitro are checked for exactly one.
        if (k.listeners == 6) {
            for (const auto& swatch : g.ui.NColor)
                EXPECT_EQ(swatch->onClick.listenerCount(), 1u);
            EXPECT_EQ(g.ui.ComprarColorNitro->onClick.listenerCount(), 1u);
        }
    }
}

// ---- the groups a car lacks, whatever the store holds

// What a material holds, for before/after comparisons.
struct MaterialState {
    std::string shader;
    // Property and value as text, in a fixed order. A property that is not set is left out, so
    // setting one for the first time also makes two states differ.
    std::vector<std::pair<std::string, std::string>> values;

    static MaterialState Of(const engine::Material& m) {
        MaterialState s;
        s.shader = m.shader() ? m.shader()->name : "";
        // Red, green and blue go into one string with the six decimals of `std::to_string`; alpha
        // is not part of the comparison.
        for (const char* p : {carpaint::kPaintColor, engine::Shaders::kColor}) {
            if (!m.IsSet(p)) continue;
            const engine::Color c = m.GetColor(p);
            s.values.emplace_back(
                p, std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b));
        }
        // Textures are compared by name, and a property that is set but holds no texture reads
        // "none".
        for (const char* p : {carpaint::kDiffuse, carpaint::kMatCap, engine::Shaders::kMainTex})
            if (m.IsSet(p))
                s.values.emplace_back(p, m.GetTexture(p) ? m.GetTexture(p)->name : "none");
        for (const char* p :
             {carpaint::kReflection, engine::Shaders::kMetallic, engine::Shaders::kGlossiness})
            if (m.IsSet(p)) s.values.emplace_back(p, std::to_string(m.GetFloat(p)));
        // Must stay the last entry, because the test below removes it with `pop_back()`. Only its
        // presence is recorded, not which cubemap it is.
        if (m.IsSet(carpaint::kReflectionMap)) s.values.emplace_back(carpaint::kReflectionMap, "");
        return s;
    }
    // Compares the shader name and then the list entry by entry, so equal states need the same
    // properties in the same order.
    bool operator==(const MaterialState&) const = default;
};

// Gives every group a value other than 0, so that a group applied by mistake leaves a visible
// trace. The marker is set as well, which keeps first-run data from replacing these values. Going
// through `Key()` also covers the CanAm, whose record lies under the Golf's names.
void StoreEveryKey(engine::Store& store, const CarDefinition& row) {
    store.SetInt(row.MarkerKey(), 1);
    store.SetInt(row.Key(record::kWheels), 6);
    store.SetInt(row.Key(record::kColorW), 9);
    store.SetInt(row.Key(record::kColor), 11);
    store.SetInt(row.Key(record::kIntTypeColor), 2);
    store.SetInt(row.Key(record::kDesing), 5);
    store.SetInt(row.Key(record::kDsgnYesNo), 1);
    store.SetInt(row.Key(record::kNitroColor), 1);
    store.SetInt(row.Key(record::kAleron), 1);
}

TEST(CarQuirks, AControllerOrApplierLeavesAloneEveryGroupItsCarLacks) {
    for (const char* model : {"STO", "CanAm", "HotRod", "Wrangler", "Regera", "Cayenne"}) {
        SCOPED_TRACE(model);
        const CarDefinition& row = RequireDefinition(model);
        // What the car offers in the garage; the driven half below asks `row.driving` instead,
        // because the two may differ.
        const Capabilities has = row.garage;
        engine::Runtime rt;
        StoreEveryKey(rt.store(), row);
        // Enough coins that a purchase which changes nothing cannot be put down to an empty purse.
        rt.store().SetInt("coins", 100000);
        Garage g(rt, {&row}, row.rosterIndex);
        CustomizationController& c = *g.controllers[0];
        // Taken before the first frame, so changes made by the controller's start-up are caught
        // along with those of the operations.
        const MaterialState wheels = MaterialState::Of(*c.look.WheelMat);
        const MaterialState paint = MaterialState::Of(*c.look.PaintMat);
        // Placeholder texts that no controller would write; if they survive, the labels were left
        // alone.
        g.ui.TextNumberWheel->text = "rims";
        g.ui.TextNumberDesing->text = "designs";
        g.Start();
        // Every operation, with the car on display.
        for (int k = 1; k <= kPaintColourCount; ++k) {
            c.ColorN(k);
            if (k <= kRimColourCount) c.WColorN(k);
        }
        using Op = void (CustomizationController::*)();
        // Called on the controller directly and not through buttons: a button without a listener
        // would hide an operation that fails to check what its car has.
        for (Op op : std::initializer_list<Op>{
                 &CustomizationController::NextWheel, &CustomizationController::PrevWheel,
                 &CustomizationController::SelectWheels, &CustomizationController::ClickBrillo,
                 &CustomizationController::ClickCromado, &CustomizationController::actualizarColor,
                 &CustomizationController::NextDesing, &CustomizationController::SelectDesing,
                 &CustomizationController::LoadDesing, &CustomizationController::LoadNormalPaint,
                 &CustomizationController::QuitarDisenos, &CustomizationController::NextAleron,
                 &CustomizationController::SelectAleron, &CustomizationController::ComprarLlantas,
                 &CustomizationController::ComprarPintar, &CustomizationController::ComprarAlerones,
                 &CustomizationController::CargarCustomizaciones})
            (c.*op)();
        g.Frames(2);
        if (!has.rims) {
            EXPECT_TRUE(MaterialState::Of(*c.look.WheelMat) == wheels) << "wheels";
            EXPECT_EQ(g.ui.TextNumberWheel->text, "rims");
            // Still the 6 from StoreEveryKey, after stepping, selecting and buying rims.
            EXPECT_EQ(rt.store().GetInt(row.Key(record::kWheels)), 6);
        }
        if (!has.paint) {
            MaterialState now = MaterialState::Of(*c.look.PaintMat);
            // A car that sets the reflection map at the start has that one extra entry at the end
            // of the list. It is removed before the comparison, so every other property must still
            // match.
            if (row.startSetsReflection) {
                ASSERT_FALSE(now.values.empty());
                EXPECT_EQ(now.values.back().first, carpaint::kReflectionMap);
                now.values.pop_back();
            }
            EXPECT_TRUE(now == paint) << "paint";
            EXPECT_EQ(g.ui.TextNumberDesing->text, "designs");
            EXPECT_EQ(rt.store().GetInt(row.Key(record::kDesing)), 5);
        }
        // Still the stored 1 after NextAleron, SelectAleron and ComprarAlerones.
        EXPECT_EQ(rt.store().GetInt(row.Key(record::kAleron)), 1) << "no spoiler on any of them";

        // Driven, the same.
        DrivingApplier* a = Spawn(rt, row);
        ASSERT_NE(a, nullptr);
        // Taken between the spawn and the next frame, so the set-up of the driven car falls inside
        // the comparison.
        const MaterialState drivenWheels = MaterialState::Of(*a->look.WheelMat);
        const MaterialState drivenPaint = MaterialState::Of(*a->look.PaintMat);
        g.Frames(1);
        using DrivenOp = void (DrivingApplier::*)();
        for (DrivenOp op : std::initializer_list<DrivenOp>{
                 &DrivingApplier::NextWheel, &DrivingApplier::PrevWheel,
                 &DrivingApplier::NextDesing, &DrivingApplier::SelectDesing,
                 &DrivingApplier::LoadNormalPaint, &DrivingApplier::QuitarDisenos,
                 &DrivingApplier::CargarCustomizaciones})
            (a->*op)();
        for (int k = 1; k <= kRimColourCount; ++k)
            a->WColorN(k);
        // One paint colour is enough here: for a car without paint the call must change nothing,
        // whatever the number.
        a->ColorN(3);
        if (!row.driving.rims) {
            EXPECT_TRUE(MaterialState::Of(*a->look.WheelMat) == drivenWheels) << "driven wheels";
        }
        if (!row.driving.paint) {
            MaterialState now = MaterialState::Of(*a->look.PaintMat);
            // As in the garage, the reflection map is the one permitted addition and, being last,
            // can be popped.
            if (row.applyReflectionFirst) {
                ASSERT_FALSE(now.values.empty());
                now.values.pop_back();
            }
            EXPECT_TRUE(now == drivenPaint) << "driven paint";
            // QuitarDisenos ran above, yet the stored flag is still the 1 from StoreEveryKey.
            EXPECT_EQ(rt.store().GetInt(row.Key(record::kDsgnYesNo)), 1);
        }
    }
}

}  // namespace
