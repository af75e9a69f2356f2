// Every variant and flag a car definition carries, on definitions made up for the test, in a
// tiny garage (menu, carousel, the six panels, one car) or on one driving car: a flag the
// controller or the applier ignored would fail here.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cars/definitions.h"
#include "customization/customization_controller.h"
#include "customization/driving_applier.h"
#include "engine/audio.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "garage/change_car.h"
#include "garage/manager_menu.h"
#include "scenes/garage_car.h"
#include "shell/sounds_effects.h"
#include "tests/harness.h"

namespace {

using namespace brontavel;
using engine::GameObject;

// A power of two, so adding up steps stays exact; sixteen ticks make one second, and the six ticks
// a garage starts with make 0.375 s.
constexpr float kDt = 1.0f / 16;

using brontavel::testing::RecordingStore;
using brontavel::testing::Writes;

// A car of the test: the GT86's definition under another name, with its own keys.
CarDefinition Made(Capabilities variant, int spoilers) {
    // Works on a copy, so a test can change one flag without touching the shared GT86 definition.
    // The prefix "Road" is what turns up in the stored keys, such as "RoadColor" and "FirtsRoad",
    // and both first-run blocks are cut down to the marker so that no starting paint or rims get
    // in the way. The roster index stays the GT86's unless a test replaces it.
    CarDefinition d = RequireDefinition("GT86");
    d.model = "Roadster";
    d.prefix = "Road";
    d.garage = variant;
    d.driving = variant;
    d.spoilerCount = spoilers;
    d.garageFirstRun = {{kWriteMarker}};
    d.drivingFirstRun = {{kWriteMarker}};
    return d;
}

// Builds the garage around one definition, which it holds by reference: the caller's row must
// outlive it, and flags have to be set on the row before construction, because the constructor
// already builds the car and runs its first frames.
struct TinyGarage {
    // The car of `row` on its own object; the carousel shows `shown`.
    TinyGarage(const CarDefinition& r, int shown) : row(r) {
        // The raw pointer is taken before ownership moves through the options into the runtime, so
        // the tests can still read the write log. It stays valid only as long as `rt` does.
        auto s = std::make_unique<RecordingStore>();
        store = s.get();
        engine::RuntimeOptions options;
        options.store = std::move(s);
        rt = std::make_unique<engine::Runtime>(std::move(options));

        auto& bank = rt->CreateObject("SoundsEffects");
        bank.AddComponent<engine::AudioSource>();
        bank.AddComponent<SoundsEffects>();
        GameObject& menuObject = rt->CreateObject("ManagerMenu");
        menu = &menuObject.AddComponent<ManagerMenu>();
        carousel = &menuObject.AddComponent<ChangeCar>();
        menu->changeCar = carousel;
        carousel->Carint = shown;
        auto& canvas = rt->CreateObject("Canvas");
        auto* coins = &canvas.CreateChild("TextCoins").AddComponent<engine::Text>();
        // Filled by position: rims, paint, rim paint, design, nitro, spoiler. Swapping two entries
        // would still compile and put a category's controls on the wrong panel.
        CustomizationPanels panels{&canvas.CreateChild("PanelLlantas"),
                                   &canvas.CreateChild("PanelPintura"),
                                   &canvas.CreateChild("PanelPinturaLlantas"),
                                   &canvas.CreateChild("PanelDiseño"),
                                   &canvas.CreateChild("PanelNitroColor"),
                                   &canvas.CreateChild("PanelAleron")};
        c = &BuildGarageCar(rt->CreateObject("Car"), row);
        CustomizationController* list[] = {c};
        ui = BuildCustomizationUi(panels, {&menuObject, menu, coins}, list);
        // The place is used as an array index here, so a car without one must stay out of the
        // menu's list.
        if (row.OnRoster()) menu->carScripts[static_cast<size_t>(row.rosterIndex)] = c;
        for (int i = 0; i < 6; ++i)
            rt->Tick(kDt);  // started, and past the sound bank's start-up silence
    }

    void Frame() { rt->Tick(kDt); }
    // Writes the store directly, then tells the controller, then runs a frame so that the buy
    // buttons reflect the new balance. The write also lands in the recorded log under "coins".
    void SetCoins(int v) {
        rt->store().SetInt("coins", v);
        c->UpdateCoins();
        Frame();
    }
    // A missing button counts as not usable, so a false result alone doesn't prove that the button
    // exists.
    bool Usable(const engine::Ref<engine::Button>& b) const { return b && b->IsUsable(); }
    // `from` is a position in the write log, taken as its size before the action under test. Order
    // and repeats are lost in the set, and "coins" is left out because paying for something
    // changes it too.
    std::set<std::string> KeysWrittenSince(size_t from) const {
        std::set<std::string> keys;
        for (size_t i = from; i < store->writes.size(); ++i)
            if (store->writes[i].first != "coins") keys.insert(store->writes[i].first);
        return keys;
    }
    // Counts the sounds played so far; a rise after a click is taken as the sign that the
    // controller acted on it.
    size_t Changes() const {
        return rt->Get<engine::Audio>().played().size();
    }

    const CarDefinition& row;
    RecordingStore* store = nullptr;
    std::unique_ptr<engine::Runtime> rt;
    ManagerMenu* menu = nullptr;
    ChangeCar* carousel = nullptr;
    CustomizationController* c = nullptr;
    CustomizationUi ui;
};

// ---- no roster place

TEST(DefinitionFlags, ACarWithoutARosterPlaceNeverActsOnTheSharedButtons) {
    // Both cases use the same car, the same displayed place and the same clicks; only the car's
    // own place differs, so the second case proves that the buttons do work.
    struct Case {
        int place;
        bool acts;
    } cases[] = {{kNoRosterPlace, false}, {0, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.place);
        CarDefinition row = Made(kVariantF, 3);
        row.rosterIndex = k.place;
        TinyGarage g(row, /*shown=*/0);  // the starter car's place is on display
        EXPECT_EQ(g.c->COCHEAHORA, k.place);
        const size_t sounds = g.Changes();
        ASSERT_TRUE(engine::Click(*g.rt, "NColor2"));
        ASSERT_TRUE(engine::Click(*g.rt, "BP5"));
        ASSERT_TRUE(engine::Click(*g.rt, "BNextWheel"));
        EXPECT_EQ(g.c->NitroColorNOW == 2, k.acts);
        // The paint buttons count from 1 and the preview from 0, so BP5 gives 4, whereas NColor2
        // gives 2.
        EXPECT_EQ(g.c->ColorNOW == 4, k.acts);
        EXPECT_EQ(g.c->WheelsNOW == 1, k.acts);
        EXPECT_EQ(g.Changes() > sounds, k.acts);
    }
}

// ---- capabilities: every buy operation stores only what the car offers

struct VariantCase {
    const char* name;
    Capabilities variant;
    int spoilers;
    std::set<std::string> stored;  // the record keys the purchases may write
};

// Calls the purchase operations directly instead of through the tabs, so a refusal has to come
// from the controller itself and not from a closed panel.
TEST(DefinitionFlags, EveryPurchaseRespectsTheCarsCapabilities) {
    const VariantCase cases[] = {
        {"all options",
         kVariantF,
         2,
         {"RoadColorW", "RoadWheels", "RoadColor", "RoadIntTypeColor", "RoadDesing",
          "RoadDsgnYesNo", "RoadNitroColor", "RoadAleron"}},
        {"no spoilers",
         kVariantP,
         0,
         {"RoadColorW", "RoadWheels", "RoadColor", "RoadIntTypeColor", "RoadDesing",
          "RoadDsgnYesNo", "RoadNitroColor"}},
        {"no rims",
         kVariantN,
         0,
         {"RoadColor", "RoadIntTypeColor", "RoadDesing", "RoadDsgnYesNo", "RoadNitroColor"}},
        {"nitro only", kVariantO, 0, {"RoadNitroColor"}},
    };
    for (const VariantCase& k : cases) {
        SCOPED_TRACE(k.name);
        CarDefinition row = Made(k.variant, k.spoilers);
        row.bodyTexture = true;
        TinyGarage g(row, row.rosterIndex);
        g.SetCoins(100000);
        // Every preview away from what is saved, as a stray call would leave them.
        CustomizationController& c = *g.c;
        c.ColorWNOW = 5;
        c.WheelsNOW = 4;
        c.ColorNOW = 7;
        c.IntTypeColorNOW = 2;
        c.DesingNOW = 3;
        c.NitroColorNOW = 2;
        if (k.spoilers > 0) {
            c.AleronNow = 2;
        } else {
            // Saved 1 and preview 0 differ, so a purchase that only looked for a changed preview
            // would go through; the missing spoilers must be what stops it.
            c.Aleron = 1;  // a spoiler "saved" on a car without any
            c.AleronNow = 0;
        }
        // Taken after the setup, so first-run writes and the coins given above don't count as
        // purchases.
        const size_t from = g.store->writes.size();
        c.ComprarPintarLlantas();
        c.ComprarLlantas();
        c.ComprarPintar();
        c.ComprarDesing();
        c.ComprarNitroColor();
        c.ComprarAlerones();
        // The sets must be equal: a key the car offers but didn't store fails just as a forbidden
        // one does.
        EXPECT_EQ(g.KeysWrittenSince(from), k.stored);
        const int spent = 100000 - g.rt->store().GetInt("coins");
        // The full car pays 400 for rims and their colour, 450 for paint and design, 200 for nitro
        // and 300 for the spoiler, 1350 in all; the nitro-only car pays 200.
        const int expected = (k.variant.rims ? 150 + 250 : 0) +
                             (k.variant.paint ? 200 + 250 : 0) + 200 +
                             (k.spoilers > 0 ? 300 : 0);
        EXPECT_EQ(spent, expected);
        const size_t beforeRemoval = g.store->writes.size();
        c.QuitarDisenos();
        EXPECT_EQ(g.KeysWrittenSince(beforeRemoval).count("RoadDesing"), k.variant.paint ? 1u : 0u);
    }
}

// ---- design threshold other than its price

TEST(DefinitionFlags, TheDesignBuyButtonWaitsForTheThresholdAndChargesThePrice) {
    // The threshold is set well above the price of 250, so a button that compared coins with the
    // price would already be usable at 1199. At 1200 the purchase goes through and leaves 1200 -
    // 250 = 950.
    CarDefinition row = Made(kVariantF, 2);
    row.designBuyThreshold = 1200;
    TinyGarage g(row, row.rosterIndex);
    g.SetCoins(1199);
    ASSERT_TRUE(engine::Click(*g.rt, "BNextDesing"));
    g.Frame();
    EXPECT_FALSE(g.Usable(g.ui.ComprarDiseno));
    g.SetCoins(1200);
    EXPECT_TRUE(g.Usable(g.ui.ComprarDiseno));
    ASSERT_TRUE(engine::Click(*g.rt, "ComprarDiseño"));
    EXPECT_EQ(g.rt->store().GetInt("coins"), 950);
    EXPECT_EQ(g.rt->store().GetInt("RoadDesing"), 1);
}

// ---- flame preview reset on re-apply

TEST(DefinitionFlags, TheReapplyResetsTheFlamePreviewOnlyWhereTheDefinitionSaysSo) {
    for (bool resets : {false, true}) {
        SCOPED_TRACE(resets);
        CarDefinition row = Made(kVariantF, 2);
        row.reapplyResetsFlamePreview = resets;
        TinyGarage g(row, row.rosterIndex);
        // More than the flame's price of 200, so whether its buy button is usable depends on the
        // preview and not on the balance.
        g.SetCoins(1000);
        ASSERT_TRUE(engine::Click(*g.rt, "NColor3"));
        g.Frame();
        ASSERT_TRUE(g.Usable(g.ui.ComprarColorNitro));
        g.menu->CargarCodigosCars();  // leaving the panel re-applies the saved record
        g.Frame();
        // No flame was bought, so the saved one is still 0. With the reset the preview falls back
        // to it and there is nothing to buy; without it, flame 3 stays on preview and on sale.
        EXPECT_EQ(g.c->NitroColorNOW, resets ? 0 : 3);
        EXPECT_EQ(g.Usable(g.ui.ComprarColorNitro), !resets);
    }
}

// ---- the reflection map: garage start and driving apply

TEST(DefinitionFlags, TheReflectionMapGoesOnThePaintWhereTheDefinitionSaysSo) {
    for (bool flag : {false, true}) {
        SCOPED_TRACE(flag);
        CarDefinition row = Made(kVariantO, 0);  // no paint: nothing else sets the map
        // The garage and the driving car read separate flags; both take the same value so that one
        // loop covers the two scenes. The false pass shows that the map doesn't get there by
        // another route.
        row.startSetsReflection = flag;
        row.applyReflectionFirst = flag;
        TinyGarage g(row, row.rosterIndex);
        const CarLook& garage = g.c->look;
        EXPECT_EQ(garage.PaintMat->GetCubemap(carpaint::kReflectionMap) == garage.ReflectionCity,
                  flag);

        engine::Runtime rt;
        DrivingApplier& a = BuildDrivingCar(rt.CreateObject("Player"), row);
        rt.Tick(kDt);
        EXPECT_EQ(a.look.PaintMat->GetCubemap(carpaint::kReflectionMap) == a.look.ReflectionCity,
                  flag);
    }
}

// ---- first-run blocks: none, an absolute key, the marker first

struct FirstRunCase {
    const char* name;
    FirstRunBlock block;
    Writes writes;  // a fresh store, in order
};

// Write puts the car's prefix before the key, so kColor becomes "RoadColor", while WriteAbsolute
// keeps "RoadsterNOS" as given. The marker is stored as "FirtsRoad" wherever the block places it,
// first or last.
TEST(DefinitionFlags, FirstRunBlocksWriteExactlyTheirWritesInOrderInBothScenes) {
    const FirstRunCase cases[] = {
        {"no block", {}, {}},
        {"absolute key",
         {{Write(record::kColor, 4), WriteAbsolute("RoadsterNOS", 1), kWriteMarker}},
         {{"RoadColor", 4}, {"RoadsterNOS", 1}, {"FirtsRoad", 1}}},
        {"marker first",
         {{kWriteMarker, Write(record::kColor, 20), Write(record::kIntTypeColor, 1)}},
         {{"FirtsRoad", 1}, {"RoadColor", 20}, {"RoadIntTypeColor", 1}}},
    };
    for (const FirstRunCase& k : cases) {
        SCOPED_TRACE(k.name);
        {
            CarDefinition row = Made(kVariantF, 2);
            row.garageFirstRun = k.block;
            TinyGarage g(row, row.rosterIndex);
            Writes record;
            // Filters out the balance but keeps order and repeats, unlike KeysWrittenSince, since
            // the order is part of what is checked.
            for (const auto& w : g.store->writes)
                if (w.first != "coins") record.push_back(w);
            EXPECT_EQ(record, k.writes) << "garage";
            // The record is read either way: the first-run paint is on the previews.
            EXPECT_EQ(g.c->Color, g.rt->store().GetInt("RoadColor"));
        }
        {
            // A fresh definition and an empty store again: a marker left by the garage half would
            // make this no first run.
            CarDefinition row = Made(kVariantF, 2);
            row.drivingFirstRun = k.block;
            auto s = std::make_unique<RecordingStore>();
            RecordingStore* store = s.get();
            engine::RuntimeOptions options;
            options.store = std::move(s);
            engine::Runtime rt(std::move(options));
            DrivingApplier& a = BuildDrivingCar(rt.CreateObject("Player"), row);
            rt.Tick(kDt);
            // Compared without a filter, so the driving car may write nothing beyond its block,
            // not even coins.
            EXPECT_EQ(store->writes, k.writes) << "driving";
            EXPECT_EQ(a.ColorNOW, rt.store().GetInt("RoadColor"));
        }
    }
}

}  // namespace
