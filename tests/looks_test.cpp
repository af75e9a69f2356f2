// Materials and shaders, and the customization looks on a hand-made look set: finishes on
// the two shaders, paint colour, designs, rims, spoilers and flames, and the car definitions.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "cars/car_assets.h"
#include "cars/palettes.h"
#include "cars/definitions.h"
#include "engine/material.h"
#include "engine/runtime.h"
#include "customization/looks.h"
#include "cars/nitro_target.h"
#include "cars/definitions.h"

namespace {

using namespace brontavel;
using engine::Color;
using engine::Shaders;

// Each call makes a new object, so tests comparing texture refs can tell two textures apart even
// when their names are equal.
engine::TextureRef Tex(const char* name) {
    return std::make_shared<const engine::Texture>(engine::Texture{name});
}

// ---- materials

TEST(Material, PropertiesKeepTheirValuesAcrossShaderSwitches) {
    engine::Runtime rt;
    auto standard = StandardShader(rt);
    auto paint = CarPaintShader(rt);
    ASSERT_TRUE(standard && paint);
    EXPECT_EQ(CarPaintShader(rt), paint) << "found again by name";

    engine::Material m("Body", paint);
    m.SetColor(carpaint::kPaintColor, Color::Red());
    m.SetFloat(carpaint::kReflection, 0.3f);
    // The switch hides the paint colour from HasProperty but must not erase it, since the switch
    // back below expects red and 0.3 again.
    m.SetShader(standard);
    EXPECT_FALSE(m.HasProperty(carpaint::kPaintColor));
    // Written while the standard shader is on, and read again at the end under the paint shader.
    m.SetColor(Shaders::kColor, Color::Green());
    m.SetShader(paint);
    EXPECT_TRUE(m.HasProperty(carpaint::kPaintColor));
    EXPECT_EQ(m.GetColor(carpaint::kPaintColor), Color::Red());
    EXPECT_EQ(m.GetFloat(carpaint::kReflection), 0.3f);
    EXPECT_EQ(m.GetColor(Shaders::kColor), Color::Green()) << "kept while unused";
}

TEST(Material, UnsetOrOtherKindReadsTheFallbackAndANullTextureClears) {
    engine::Material m("Body");
    // The second argument is the fallback, which an unset property returns as given.
    EXPECT_EQ(m.GetFloat("_X", 7), 7);
    m.SetColor("_X", Color::Red());
    // "_X" now holds a colour, so a float read still gives 7 instead of converting it.
    EXPECT_EQ(m.GetFloat("_X", 7), 7);
    EXPECT_EQ(m.GetTexture("_X"), nullptr);
    auto t = Tex("a");
    m.SetTexture("_T", t);
    EXPECT_EQ(m.GetTexture("_T"), t);
    m.SetTexture("_T", nullptr);
    EXPECT_EQ(m.GetTexture("_T"), nullptr);
    // IsSet tells whether a value was written, and a null texture counts as one. HasProperty asks
    // the shader instead, and this material was made without one.
    EXPECT_TRUE(m.IsSet("_T"));
    EXPECT_FALSE(m.HasProperty("_T")) << "no shader reads nothing";
}

TEST(Material, ShadersAreFoundByNameAndAFirstRegistrationStays) {
    Shaders shaders;
    EXPECT_NE(shaders.Find(Shaders::kStandard), nullptr);
    EXPECT_EQ(shaders.Find("Nope"), nullptr);
    auto first = shaders.Register({"Mine", {"_A"}});
    // The name is taken, so the second property list is dropped and the caller gets the first
    // shader back.
    auto again = shaders.Register({"Mine", {"_B"}});
    EXPECT_EQ(again, first);
    EXPECT_TRUE(shaders.Find("Mine")->HasProperty("_A"));
}

// ---- looks

// A look set with its own textures and palettes, rim and spoiler objects.
struct LookFixture {
    // Declared before `look` so that it is built first and destroyed last: the look points at
    // objects that the runtime creates.
    engine::Runtime rt;
    CarLook look;

    LookFixture() {
        // Must come first, because both materials below are made with the shader it finds.
        look.LookUpShaders(rt);
        look.PaintMat = std::make_shared<engine::Material>("Paint", look.CarPaintShader);
        look.WheelMat = std::make_shared<engine::Material>("Wheels", look.CarPaintShader);
        look.m_Normal = Tex("matcapNormal");
        look.m_Metal = Tex("matcapMetal");
        look.NormalCarTexture = Tex("body");
        look.ReflectionCity = std::make_shared<const engine::Cubemap>(engine::Cubemap{"city"});
        // The names are equal but the objects are not, so a wrong design index still fails a
        // comparison.
        for (int i = 0; i < kDesignCount; ++i)
            look.Textura[static_cast<size_t>(i)] = Tex("design");
        for (int i = 0; i < kRimSetCount; ++i)
            look.m_wheel[static_cast<size_t>(i)] = Tex("rim");
        // Rim colours differ in red and paint colours in green, 0.01 a step: C[14] is 0.14 red and
        // PC[4] is 0.04 green. A wrong index therefore shows up as a wrong colour.
        for (int i = 0; i < kRimColourCount; ++i)
            look.C[static_cast<size_t>(i)] = Color(0.01f * static_cast<float>(i), 0, 0);
        for (int i = 0; i < kPaintColourCount; ++i)
            look.PC[static_cast<size_t>(i)] = Color(0, 0.01f * static_cast<float>(i), 0);
        auto& car = rt.CreateObject("Car");
        // Names count sets and wheels from 1 while the array is flat from 0. Set 10, wheel 1 is
        // "Llantas1001" at index (10 - 1) * 4 + 0 = 36.
        for (int set = 1; set <= kRimSetCount; ++set)
            for (int w = 1; w <= kWheelsPerSet; ++w)
                look.Llantas[static_cast<size_t>((set - 1) * 4 + w - 1)] =
                    &car.CreateChild(RimObjectName(set, w));
        // The objects are named from 1 as well, so Aleron[2] is "Aleron3".
        for (int n = 1; n <= kMaxSpoilers; ++n)
            look.Aleron[static_cast<size_t>(n - 1)] =
                &car.CreateChild("Aleron" + std::to_string(n));
    }
    engine::Material& paint() { return *look.PaintMat; }
    // Gathers the names of the active rim objects. As a set it can be compared whole, which also
    // catches a rim of another set left showing.
    std::set<std::string> ShownRims() const {
        std::set<std::string> out;
        for (auto& r : look.Llantas)
            if (r->activeSelf()) out.insert(r->name());
        return out;
    }
};

// One expected result per finish. `carPaint` picks the shader and with it the columns that are
// checked; the columns of the other shader hold zeros that are not read.
struct FinishCase {
    int finish;
    bool carPaint;
    bool metalMatcap;
    float reflection;  // car-paint finishes
    float metallic;    // standard finishes
    float garageSmooth;
    float drivingSmooth;
};

// Finishes 0, 1 and 3 use the car-paint shader, 2 and 4 the standard one. Only finish 2 differs in
// smoothness between the two places: 1 in the garage and 0.9 when driving.
const FinishCase kFinishes[] = {
    {0, true, false, 0.3f, 0, 0, 0},     {1, true, true, 0.3f, 0, 0, 0},
    {2, false, false, 0, 1, 1, 0.9f},    {3, true, false, 0, 0, 0, 0},
    {4, false, false, 0, 0, 0.5f, 0.5f},
};

TEST(Looks, EachFinishSetsItsShaderAndValuesInTheGarageAndWhenDriving) {
    for (bool garage : {true, false})
        for (const FinishCase& f : kFinishes) {
            SCOPED_TRACE(std::to_string(f.finish) + (garage ? " garage" : " driving"));
            // A new fixture for each case, so no value left by the finish before can make a check
            // pass.
            LookFixture fx;
            auto design = Tex("a design");
            // Set before the finish is applied, so that there is a design the finish could wrongly
            // overwrite.
            fx.paint().SetTexture(carpaint::kDiffuse, design);
            ASSERT_TRUE(ApplyFinish(fx.look, f.finish, garage ? kGarageFinish : kDrivingFinish,
                                    /*bodyTexture=*/true));
            engine::Material& m = fx.paint();
            EXPECT_EQ(m.GetTexture(carpaint::kDiffuse), design) << "the diffuse texture stays";
            if (f.carPaint) {
                EXPECT_EQ(m.shader(), fx.look.CarPaintShader);
                EXPECT_EQ(m.GetTexture(carpaint::kMatCap),
                          f.metalMatcap ? fx.look.m_Metal : fx.look.m_Normal);
                // The fallback of -1 matches no expected value. A reflection of 0, as for finish
                // 3, must therefore have been written and not merely be missing.
                EXPECT_EQ(m.GetFloat(carpaint::kReflection, -1), f.reflection);
                EXPECT_EQ(m.GetCubemap(carpaint::kReflectionMap), fx.look.ReflectionCity);
            } else {
                EXPECT_EQ(m.shader(), fx.look.StandartShader);
                EXPECT_EQ(m.GetFloat(Shaders::kMetallic, -1), f.metallic);
                EXPECT_EQ(m.GetFloat(Shaders::kGlossiness, -1),
                          garage ? f.garageSmooth : f.drivingSmooth);
                // The body texture is asked for in both modes, yet only the garage finish puts it
                // on the main texture; the driving finish leaves that null.
                EXPECT_EQ(m.GetTexture(Shaders::kMainTex),
                          garage ? fx.look.NormalCarTexture : nullptr);
            }
        }
}

TEST(Looks, ChromeThenGlossReturnsToTheCarPaintShaderAndItsColourRole) {
    LookFixture fx;
    // Finish 2 is on the standard shader, so the colour after it goes to kColor and the car-paint
    // colour stays unwritten.
    ASSERT_TRUE(ApplyFinish(fx.look, 2, kGarageFinish, true));
    ASSERT_TRUE(ApplyPaintColour(fx.look, 2, 4));
    EXPECT_EQ(fx.paint().GetColor(Shaders::kColor), fx.look.PC[4]);
    EXPECT_FALSE(fx.paint().IsSet(carpaint::kPaintColor));

    // The way back has to restore the shader, matcap and reflection, and the same colour index now
    // lands on kPaintColor.
    ASSERT_TRUE(ApplyFinish(fx.look, 0, kGarageFinish, true));
    ASSERT_TRUE(ApplyPaintColour(fx.look, 0, 4));
    EXPECT_EQ(fx.paint().shader(), fx.look.CarPaintShader);
    EXPECT_EQ(fx.paint().GetTexture(carpaint::kMatCap), fx.look.m_Normal);
    EXPECT_EQ(fx.paint().GetFloat(carpaint::kReflection), 0.3f);
    EXPECT_EQ(fx.paint().GetColor(carpaint::kPaintColor), fx.look.PC[4]);
}

TEST(Looks, WithoutBodyTextureChromeAndSatinLeaveTheMainTexture) {
    // These are the two finishes on the standard shader. Without a body texture they must not
    // write the main texture at all, not even as null, which IsSet would report.
    for (int finish : {2, 4}) {
        LookFixture fx;
        ASSERT_TRUE(ApplyFinish(fx.look, finish, kGarageFinish, /*bodyTexture=*/false));
        EXPECT_FALSE(fx.paint().IsSet(Shaders::kMainTex));
    }
}

TEST(Looks, PaintColourGoesToTheRoleOfTheFinishAndNowhereOutOfRange) {
    // The rows cover both ends of the palette, 0 and 29, and the first values outside it, -1 and
    // 30. Finishes -1 and 5 do the same for the finish range.
    struct Case {
        int finish, colour;
        const char* property;  // null: nothing written
    } cases[] = {
        {0, 0, carpaint::kPaintColor},
        {1, 29, carpaint::kPaintColor},
        {3, 13, carpaint::kPaintColor},
        {2, 5, Shaders::kColor},
        {4, 5, Shaders::kColor},
        {5, 5, nullptr},
        {-1, 5, nullptr},
        {0, 30, nullptr},
        {0, -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.finish) + "/" + std::to_string(c.colour));
        LookFixture fx;
        // The return value tells whether a colour was written, so it is false exactly for the rows
        // with a null property.
        EXPECT_EQ(ApplyPaintColour(fx.look, c.finish, c.colour), c.property != nullptr);
        // Both roles are checked each time, so a colour written to the wrong role, or to both,
        // fails. The null test comes first because a std::string cannot be compared with a null
        // pointer.
        for (const char* p : {carpaint::kPaintColor, Shaders::kColor})
            EXPECT_EQ(fx.paint().IsSet(p), c.property && std::string(p) == c.property) << p;
        if (c.property) {
            EXPECT_EQ(fx.paint().GetColor(c.property), fx.look.PC[static_cast<size_t>(c.colour)]);
        }
    }
}

TEST(Looks, ADesignIsPaletteColourOneOnThePlainMatcapWithItsTexture) {
    LookFixture fx;
    fx.look.Textura[6] = Tex("design 7");
    // Finish 1 and colour 20 leave the metal matcap, a reflection of 0.3 and PC[20]. The design
    // has to replace all three, so none of the checks below passes on a starting value.
    ApplyFinish(fx.look, 1, kGarageFinish, true);
    ApplyPaintColour(fx.look, 1, 20);
    // Kept for comparison, because a design sets the reflection to 0 but leaves the map itself
    // alone.
    auto reflectionMap = fx.paint().GetCubemap(carpaint::kReflectionMap);
    // Designs count from 1, so design 7 reads Textura[6].
    ASSERT_TRUE(ApplyDesign(fx.look, 7));
    EXPECT_EQ(fx.paint().shader(), fx.look.CarPaintShader);
    EXPECT_EQ(fx.paint().GetColor(carpaint::kPaintColor), fx.look.PC[0]);
    EXPECT_EQ(fx.paint().GetTexture(carpaint::kDiffuse), fx.look.Textura[6]);
    EXPECT_EQ(fx.paint().GetTexture(carpaint::kMatCap), fx.look.m_Normal);
    EXPECT_EQ(fx.paint().GetFloat(carpaint::kReflection, -1), 0);
    EXPECT_EQ(fx.paint().GetCubemap(carpaint::kReflectionMap), reflectionMap);

    // 0 and 16 lie just outside the designs 1 to 15. A refused design must return false and leave
    // the diffuse texture unwritten.
    for (int bad : {0, 16, -3}) {
        LookFixture other;
        EXPECT_FALSE(ApplyDesign(other.look, bad));
        EXPECT_FALSE(other.paint().IsSet(carpaint::kDiffuse));
    }
}

TEST(Looks, TheNoDesignMapPutsTheBodyTextureClearsOrKeeps) {
    for (NoDesignMap map : {NoDesignMap::BodyTexture, NoDesignMap::Cleared, NoDesignMap::Kept}) {
        LookFixture fx;
        // Puts a design texture in place first, so that replaced, cleared and kept give three
        // different results.
        ApplyDesign(fx.look, 3);
        const auto design = fx.paint().GetTexture(carpaint::kDiffuse);
        ApplyNoDesignMap(fx.look, map);
        const auto now = fx.paint().GetTexture(carpaint::kDiffuse);
        switch (map) {
            case NoDesignMap::BodyTexture:
                EXPECT_EQ(now, fx.look.NormalCarTexture);
                break;
            case NoDesignMap::Cleared:
                EXPECT_EQ(now, nullptr);
                break;
            case NoDesignMap::Kept:
                EXPECT_EQ(now, design);
                break;
        }
    }
}

TEST(Looks, ARimSetShowsItsFourObjectsAndTextureAndOutOfRangeChangesNothing) {
    LookFixture fx;
    fx.look.m_wheel[0] = Tex("rim 1");
    // Rim sets are chosen from 0 but named from 1: choice 0 shows the objects of set 1.
    ASSERT_TRUE(ApplyRimSet(fx.look, 0));
    EXPECT_EQ(fx.ShownRims(),
              (std::set<std::string>{"Llantas101", "Llantas102", "Llantas103", "Llantas104"}));
    EXPECT_EQ(fx.look.WheelMat->GetTexture(carpaint::kDiffuse), fx.look.m_wheel[0]);
    // Comparing the whole set also proves that the four rims of the earlier choice were hidden.
    ASSERT_TRUE(ApplyRimSet(fx.look, 9));
    EXPECT_EQ(fx.ShownRims(),
              (std::set<std::string>{"Llantas1001", "Llantas1002", "Llantas1003", "Llantas1004"}));
    const auto texture = fx.look.WheelMat->GetTexture(carpaint::kDiffuse);
    // 10 is one past the last set. A refused choice must not hide the current rims before it
    // fails, so set 10 and its texture stay.
    for (int bad : {10, -1, 1000}) {
        EXPECT_FALSE(ApplyRimSet(fx.look, bad));
        EXPECT_EQ(fx.ShownRims().size(), 4u);
        EXPECT_TRUE(fx.ShownRims().count("Llantas1001"));
        EXPECT_EQ(fx.look.WheelMat->GetTexture(carpaint::kDiffuse), texture);
    }
}

TEST(Looks, RimColourIsAPaletteEntryOnTheWheelMaterial) {
    LookFixture fx;
    // 14 is the last of the fifteen rim colours; the refused 15 and -1 below must leave it on the
    // material.
    ASSERT_TRUE(ApplyRimColour(fx.look, 14));
    EXPECT_EQ(fx.look.WheelMat->GetColor(carpaint::kPaintColor), fx.look.C[14]);
    EXPECT_FALSE(ApplyRimColour(fx.look, 15));
    EXPECT_FALSE(ApplyRimColour(fx.look, -1));
    EXPECT_EQ(fx.look.WheelMat->GetColor(carpaint::kPaintColor), fx.look.C[14]);
}

TEST(Looks, SpoilersShowOneOrNoneWithinTheCarsCount) {
    // `count` is the number of spoilers the car offers, which may be lower than the number of
    // objects. With count 2, spoiler 3 is refused although the fixture has an Aleron3.
    struct Case {
        int count, spoiler;
        const char* shown;  // "" none, "-" unchanged
    } cases[] = {{3, 0, ""},  {3, 3, "Aleron3"}, {2, 2, "Aleron2"}, {2, 3, "-"},
                 {3, 4, "-"}, {3, -1, "-"},      {0, 1, "-"},       {0, 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + "/" + std::to_string(c.spoiler));
        LookFixture fx;
        // Starts with only Aleron1 showing, so "none" has something to hide and a refused choice
        // has something to keep.
        fx.look.Aleron[0]->SetActive(true);
        fx.look.Aleron[1]->SetActive(false);
        fx.look.Aleron[2]->SetActive(false);
        const bool unchanged = std::string(c.shown) == "-";
        EXPECT_EQ(ApplySpoiler(fx.look, c.spoiler, c.count), !unchanged);
        // An empty `shown` equals no object's name, so that case expects every spoiler to be
        // hidden.
        for (auto& a : fx.look.Aleron)
            EXPECT_EQ(a->activeSelf(), unchanged ? a->name() == "Aleron1" : a->name() == c.shown)
                << a->name();
    }
}

TEST(Looks, FlameColoursInTheGarageAndWhenDriving) {
    engine::Runtime rt;
    auto& car = rt.CreateObject("Car");
    engine::Ref<engine::ParticleSystem> a =
        &car.CreateChild("Exhaust1").AddComponent<engine::ParticleSystem>();
    engine::Ref<engine::ParticleSystem> b =
        &car.CreateChild("Exhaust2").AddComponent<engine::ParticleSystem>();
    const FlameColours flames = rt.Get<CarPalettes>().FlameArray();
    Color current;
    // `current` is written as well as read: a valid index stores its colour there for later calls.
    ApplyGarageFlame(flames, 3, current, a, b);
    EXPECT_EQ(current, flames[3]);
    EXPECT_EQ(a->main.startColor, flames[3]);
    EXPECT_EQ(b->main.startColor, flames[3]);
    // Out of range re-applies the last colour.
    a->main.startColor = Color::Black();
    // Index 5 is one past the palette. The system was just turned black, so seeing flames[3] again
    // proves that the colour was written anew from `current`.
    ApplyGarageFlame(flames, 5, current, a, b);
    EXPECT_EQ(a->main.startColor, flames[3]);

    engine::Ref<ExhaustFlame> e1 = &car.CreateChild("E1").AddComponent<ExhaustFlame>();
    engine::Ref<ExhaustFlame> e2 = &car.CreateChild("E2").AddComponent<ExhaustFlame>();
    // Unlike the garage call this one remembers no colour: a bad index returns false and leaves
    // the flames as they were.
    EXPECT_TRUE(ApplyBoostFlame(flames, 4, e1, e2));
    EXPECT_EQ(e1->boostFlameColor, flames[4]);
    EXPECT_EQ(e2->boostFlameColor, flames[4]);
    EXPECT_FALSE(ApplyBoostFlame(flames, 5, e1, e2));
    EXPECT_FALSE(ApplyBoostFlame(flames, -1, e1, nullptr));
    EXPECT_EQ(e1->boostFlameColor, flames[4]);
}

TEST(Looks, PaintPriceByFinish) {
    const int expected[] = {150, 200, 200, 150, 200};
    for (int f = 0; f < kFinishCount; ++f)
        EXPECT_EQ(PaintPrice(f), expected[f]);
    // Numbers outside the finishes 0 to 4 cost 0.
    EXPECT_EQ(PaintPrice(5), 0);
    EXPECT_EQ(PaintPrice(-1), 0);
}

// ---- the tables

TEST(CarProfiles, EveryRowIsConsistent) {
    std::set<std::string_view> models, prefixes;
    for (const CarDefinition& row : CustomizableCars()) {
        SCOPED_TRACE(std::string(row.model));
        // insert().second is false when the model is already in the set, which is how a duplicate
        // row is caught.
        EXPECT_TRUE(models.insert(row.model).second) << "one row per model";
        prefixes.insert(row.prefix);
        // A negative index marks a row without a roster place. For the others the roster and this
        // table must agree on the model and on the nitro counter key.
        if (row.rosterIndex >= 0) {
            ASSERT_NE(RosterAt(row.rosterIndex), nullptr);
            EXPECT_EQ(RosterAt(row.rosterIndex)->model, row.model);
            EXPECT_EQ(row.NitroCounterKey(), NitroCounterKey(row.rosterIndex));
            // Compares addresses: the lookup must return the table's own row and not an equal
            // copy.
            EXPECT_EQ(CustomizableAt(row.rosterIndex), &row);
        }
        EXPECT_TRUE(row.spoilerCount == 0 || row.spoilerCount == 2 || row.spoilerCount == 3);
        // The flags of both modes have to follow the count, so a car with 0 spoilers has them off
        // in the garage and when driving.
        EXPECT_EQ(row.garage.spoilers, row.spoilerCount > 0);
        EXPECT_EQ(row.driving.spoilers, row.spoilerCount > 0);
        EXPECT_TRUE(row.exhaustCount == 1 || row.exhaustCount == 2);
        EXPECT_GE(row.drivingRimColour, 0);
        EXPECT_LT(row.drivingRimColour, kRimColourCount);
        // A car without a body texture has nothing to put back when its design is removed, so both
        // modes must clear or keep the map instead.
        if (!row.bodyTexture) {
            EXPECT_NE(row.garageNoDesign, NoDesignMap::BodyTexture);
            EXPECT_NE(row.drivingNoDesign, NoDesignMap::BodyTexture);
        }
        for (const FirstRunBlock* block : {&row.garageFirstRun, &row.drivingFirstRun}) {
            if (!block->present) continue;
            // Each comparison adds 0 or 1. The sum must be exactly 1, so a block with a missing
            // marker fails just like one that writes it twice.
            int markers = 0;
            for (const FirstRunWrite& w : block->Writes())
                markers += w.key == FirstRunWrite::Key::Marker;
            EXPECT_EQ(markers, 1) << "a block writes its marker once";
        }
        EXPECT_EQ(FindDefinition(row.model), &row);
    }
    EXPECT_EQ(FindDefinition("Nope"), nullptr);
    EXPECT_EQ(CustomizableAt(-1), nullptr);
    // Valid indices end at kRosterSize - 1, so this is the first one past the end.
    EXPECT_EQ(CustomizableAt(kRosterSize), nullptr);
}

TEST(CarProfiles, KeysAreBuiltFromThePrefixAndTheCounterFromTheModel) {
    // A copy, so the edits below leave the shared table alone. Model and prefix are made different
    // to show which of them each key is built from.
    CarDefinition row = RequireDefinition("GT86");
    row.model = "CanAm";
    row.prefix = "Golf";
    EXPECT_EQ(row.Key(record::kNitroColor), "GolfNitroColor");
    EXPECT_EQ(row.MarkerKey(), "FirtsGolf");
    // The counter key follows the model, "CanAm", while the record and marker keys above follow
    // the prefix, "Golf".
    EXPECT_EQ(row.NitroCounterKey(), "CanAmNOS");
    EXPECT_EQ(row.GarageClassName(), "CustomizationCanAm");
    EXPECT_EQ(row.DrivingClassName(), "CanAmCity");
}

TEST(CarPalettes, OneTableWithFifteenThirtyAndFiveDistinctColours) {
    engine::Runtime rt;
    const CarPalettes& p = rt.Get<CarPalettes>();
    EXPECT_EQ(p.rims()->colors.size(), 15u);
    EXPECT_EQ(p.paints()->colors.size(), 30u);
    EXPECT_EQ(p.flames()->colors.size(), 5u);
    // Compares each pair once, which for 30 paints is 30 * 29 / 2 = 435 comparisons.
    auto distinct = [](const engine::Palette& palette) {
        for (size_t i = 0; i < palette.colors.size(); ++i)
            for (size_t j = i + 1; j < palette.colors.size(); ++j)
                if (palette.colors[i] == palette.colors[j]) return false;
        return true;
    };
    EXPECT_TRUE(distinct(*p.rims()));
    EXPECT_TRUE(distinct(*p.paints()));
    EXPECT_TRUE(distinct(*p.flames()));
    // A second Get must return the same object, so references held by callers stay on one table.
    EXPECT_EQ(&rt.Get<CarPalettes>(), &p);
}

TEST(CarAssets, ACarsTexturesAreTheSameObjectsForTheWholeRun) {
    engine::Runtime rt;
    const CarDefinition& row = RequireDefinition("GT86");
    const CarTextures& a = rt.Get<CarAssets>().For(row);
    // Asking again for the same car must give the stored textures, not a newly made set.
    EXPECT_EQ(&rt.Get<CarAssets>().For(row), &a);
    ASSERT_NE(a.body, nullptr);
    // Holds pointers, so two designs sharing one texture object would make the set smaller than
    // kDesignCount.
    std::set<const engine::Texture*> designs;
    for (auto& t : a.designs)
        designs.insert(t.get());
    EXPECT_EQ(designs.size(), static_cast<size_t>(kDesignCount));
    EXPECT_NE(a.wheels[0], a.wheels[1]);
}

}  // namespace
