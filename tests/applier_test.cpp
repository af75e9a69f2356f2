// The driving applier on the driving car templates: the first drive's block, the apply of a
// saved record with the driving values, the nitro switch and the template itself.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "cars/definitions.h"
#include "cars/nitro_target.h"
#include "cars/palettes.h"
#include "customization/driving_applier.h"
#include "customization/members.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/vehicle.h"
#include "scenes/garage_car.h"
#include "tests/car_look.h"

using brontavel::testing::ShownRimSet;
using brontavel::testing::ShownSpoiler;

namespace {

using namespace brontavel;
using engine::Color;
using engine::GameObject;

// A power of two, so the step is exact in a float.
constexpr float kDt = 1.0f / 16;

// A driving run: spawns a car template and runs its first frame.
struct Drive {
    engine::Runtime rt;

    // Fills `player` from the row's template. The apply happens in the first frame, so saved
    // values must be stored before this call; with `run` false a test can still change the spawned
    // car and then tick by itself. Returns null when there is no template or no applier.
    DrivingApplier* Spawn(const CarDefinition& row, bool run = true) {
        RegisterDrivingCarTemplates(rt);
        const engine::Template* t =
            rt.Get<engine::Resources>().LoadTemplate(DrivingTemplatePath(row));
        if (!t) return nullptr;
        player = rt.Instantiate(*t);
        if (run) rt.Tick(kDt);
        return player ? player->GetComponent<DrivingApplier>() : nullptr;
    }
    // A car of a row that is not in the table.
    DrivingApplier* SpawnRow(const CarDefinition& row) {
        // Built directly on a plain object, because a template path exists for rows of the table.
        player = &rt.CreateObject("Player");
        DrivingApplier& a = BuildDrivingCar(*player, row);
        rt.Tick(kDt);
        return &a;
    }
    // Goes through the row's own key, so the values belong to that one car.
    void Store(const CarDefinition& row, std::string_view suffix, int v) {
        rt.store().SetInt(row.Key(suffix), v);
    }

    // Null until a spawn. The object belongs to `rt` and must not be used after it.
    GameObject* player = nullptr;
};

TEST(ApplierTemplate, EachRowHasATemplateThatSpawnsAsPlayerClone) {
    for (const CarDefinition& row : CustomizableCars()) {
        SCOPED_TRACE(std::string(row.model));
        // A new runtime for each row, so the store and the scene start empty and the name lookup
        // below can find just this car.
        Drive d;
        DrivingApplier* a = d.Spawn(row);
        ASSERT_NE(a, nullptr);
        // Compares addresses: the applier refers to the table's row itself and not to a copy.
        EXPECT_EQ(&a->profile(), &row);
        EXPECT_EQ(d.player->name(), "Player(Clone)");
        EXPECT_EQ(d.rt.Find("Player(Clone)"), d.player);
        EXPECT_NE(d.player->GetComponent<CarNitro>(), nullptr);
        EXPECT_EQ(a->CarScript.get(), d.player->GetComponent<CarNitro>());
        // A car with one exhaust leaves the second handle empty.
        EXPECT_EQ(static_cast<bool>(a->Exhaust2), row.exhaustCount == 2);
        EXPECT_EQ(a->CN, d.rt.Get<CarPalettes>().FlameArray());
    }
    Drive d;
    DrivingApplier* gt86 = d.Spawn(RequireDefinition("GT86"));
    ASSERT_NE(gt86, nullptr);
    // The template carries the family member registered as "GT86City".
    EXPECT_EQ(DrivingMember("GT86City"), &gt86->profile());
}

TEST(ApplierFirstRun, AFirstDriveShowsTheConfiguredRimColourAndZerosElsewhere) {
    for (const CarDefinition& row : CustomizableCars()) {
        // A negative look marks a row whose first drive sets no rim colour, so there is nothing to
        // tell apart.
        if (row.drivingFirstRun.rimColourLook < 0) continue;
        SCOPED_TRACE(std::string(row.model));
        // Another configured rim colour than block G's own, so both writes can be told apart.
        CarDefinition configured = row;
        configured.model = "Configured";
        // A look of 0 becomes 4; the modulo brings high looks back into the palette.
        configured.drivingRimColour = (row.drivingFirstRun.rimColourLook + 4) % kRimColourCount;
        Drive d;
        DrivingApplier* a = d.SpawnRow(configured);
        const CarLook& look = a->look;
        // Read through `row` although the car was built from the copy: the new model name must not
        // change the record's keys.
        EXPECT_EQ(d.rt.store().GetInt(row.Key(record::kColorW)), configured.drivingRimColour);
        // The block leaves its marker behind. Other tests store this 1 beforehand to keep the
        // block from writing over their record.
        EXPECT_EQ(d.rt.store().GetInt(row.MarkerKey()), 1);
        // What else the block writes (the Cayenne's rim set and paint colour) shows too.
        auto written = [&](std::string_view suffix) {
            // The literal the block writes for a suffix, or 0 when it writes none. A later write
            // for the same key replaces an earlier one, as it would in the store.
            int v = 0;
            for (const FirstRunWrite& w : row.drivingFirstRun.Writes())
                if (w.key == FirstRunWrite::Key::Record && w.name == suffix &&
                    w.source == FirstRunWrite::Value::Literal)
                    v = w.value;
            return v;
        };
        // A row can lack rims or paint in its driving values, and its look is then not checked for
        // them.
        if (row.driving.rims) {
            EXPECT_EQ(look.WheelMat->GetColor(carpaint::kPaintColor),
                      look.C[static_cast<size_t>(configured.drivingRimColour)]);
            EXPECT_EQ(ShownRimSet(look), written(record::kWheels));
        }
        if (row.driving.paint) {
            EXPECT_EQ(look.PaintMat->shader(), look.CarPaintShader);
            EXPECT_EQ(look.PaintMat->GetTexture(carpaint::kMatCap), look.m_Normal);
            EXPECT_EQ(look.PaintMat->GetColor(carpaint::kPaintColor),
                      look.PC[static_cast<size_t>(written(record::kColor))]);
        }
        EXPECT_EQ(ShownSpoiler(look), 0);
        EXPECT_EQ(a->Exhaust1->boostFlameColor, a->CN[0]);
    }
}

struct Record {
    // The order in which the cases list them: {5, 14, 7, 2, 0, 0, 4, 3} is rim set 5, rim colour
    // 14, paint colour 7, finish 2, no design, flame 4 and spoiler 3.
    int wheels, rimColour, colour, finish, design, designOn, flame, spoiler;
};

// A saved record and what the car must show for it.
struct ApplyCase {
    const char* name;
    Record record;
    int rimSet;         // shown
    bool standard;      // the paint on the standard shader
    // Compared just when `standard` is set; the other cases put 0 here.
    float smoothness;   // standard shader
    int paintColour;    // palette index in the finish's colour role
    int designTexture;  // 1..15, 0: the no-design map
    int flame;          // -1: the exhausts keep their colour
    int spoiler;        // shown, 0 none
};

// "chrome" and "design on" share finish 2, but with a design on the car keeps the car paint shader
// and shows palette colour 0 instead of the saved 9. In the last case flame 5 lies past the
// colours, so the exhausts keep their own while the other steps go ahead.
const ApplyCase kApply[] = {
    {"chrome", {5, 14, 7, 2, 0, 0, 4, 3}, 5, true, 0.9f, 7, 0, 4, 3},
    {"satin", {0, 0, 29, 4, 0, 0, 0, 0}, 0, true, 0.5f, 29, 0, 0, 0},
    {"metallic", {9, 3, 12, 1, 0, 0, 2, 1}, 9, false, 0, 12, 0, 2, 1},
    {"design on", {2, 1, 9, 2, 4, 1, 1, 2}, 2, false, 0, 0, 4, 1, 2},
    {"flame out of range", {6, 2, 3, 0, 0, 0, 5, 2}, 6, false, 0, 3, 0, -1, 2},
};

TEST(ApplierApply, TheSavedRecordShowsWithTheDrivingValues) {
    for (const CarDefinition& row : CustomizableCars())
        for (const ApplyCase& c : kApply) {
            SCOPED_TRACE(std::string(row.model) + ": " + c.name);
            Drive d;
            // With the marker set this is not a first drive, so the record below reaches the apply
            // unchanged.
            d.rt.store().SetInt(row.MarkerKey(), 1);
            const Record& r = c.record;
            d.Store(row, record::kWheels, r.wheels);
            d.Store(row, record::kColorW, r.rimColour);
            d.Store(row, record::kColor, r.colour);
            d.Store(row, record::kIntTypeColor, r.finish);
            d.Store(row, record::kDesing, r.design);
            d.Store(row, record::kDsgnYesNo, r.designOn);
            d.Store(row, record::kNitroColor, r.flame);
            // Held to the row's own number of spoilers, so that this test stays in range; the
            // expected value further down is held the same way.
            d.Store(row, record::kAleron, std::min(r.spoiler, row.spoilerCount));
            DrivingApplier* a = d.Spawn(row);
            ASSERT_NE(a, nullptr);
            const CarLook& look = a->look;
            const engine::Material& paint = *look.PaintMat;

            if (row.driving.rims) {
                EXPECT_EQ(ShownRimSet(look), c.rimSet);
                EXPECT_EQ(look.WheelMat->GetTexture(carpaint::kDiffuse),
                          look.m_wheel[static_cast<size_t>(c.rimSet)]);
                EXPECT_EQ(look.WheelMat->GetColor(carpaint::kPaintColor),
                          look.C[static_cast<size_t>(r.rimColour)]);
            }
            if (row.driving.paint) {
                const Color expected = look.PC[static_cast<size_t>(c.paintColour)];
                if (c.standard) {
                    EXPECT_EQ(paint.shader(), look.StandartShader);
                    EXPECT_EQ(paint.GetFloat(engine::Shaders::kGlossiness, -1), c.smoothness);
                    EXPECT_FALSE(paint.IsSet(engine::Shaders::kMainTex));
                    EXPECT_EQ(paint.GetColor(engine::Shaders::kColor), expected);
                } else {
                    EXPECT_EQ(paint.shader(), look.CarPaintShader);
                    EXPECT_EQ(paint.GetColor(carpaint::kPaintColor), expected);
                }
                if (c.designTexture > 0) {
                    // Designs count from 1 and the textures from 0: design 4 is Textura[3].
                    EXPECT_EQ(paint.GetTexture(carpaint::kDiffuse),
                              look.Textura[static_cast<size_t>(c.designTexture - 1)]);
                    EXPECT_EQ(paint.GetFloat(carpaint::kReflection, -1), 0);
                } else if (row.drivingNoDesign == NoDesignMap::BodyTexture) {
                    // Rows with another no-design setting are not checked for their map here.
                    EXPECT_EQ(paint.GetTexture(carpaint::kDiffuse), look.NormalCarTexture);
                }
            }
            // With -1 the colour is that of a newly made ExhaustFlame, which shows that the apply
            // did not touch it.
            const Color flame =
                c.flame < 0 ? ExhaustFlame().boostFlameColor : a->CN[static_cast<size_t>(c.flame)];
            EXPECT_EQ(a->Exhaust1->boostFlameColor, flame);
            if (row.exhaustCount > 1) {
                EXPECT_EQ(a->Exhaust2->boostFlameColor, flame);
            }
            if (row.driving.spoilers) {
                EXPECT_EQ(ShownSpoiler(look), std::min(c.spoiler, row.spoilerCount));
            }
        }
}

TEST(ApplierApply, ValuesOutOfRangeSkipTheirStepsAndTheNitroStepStillRuns) {
    for (const CarDefinition& row : CustomizableCars())
        for (int bad : {-1, 99, INT_MAX, INT_MIN}) {
            SCOPED_TRACE(std::string(row.model) + " " + std::to_string(bad));
            Drive d;
            d.rt.store().SetInt(row.MarkerKey(), 1);
            for (std::string_view key :
                 {record::kWheels, record::kColorW, record::kColor, record::kIntTypeColor,
                  record::kDesing, record::kNitroColor, record::kAleron})
                d.Store(row, key, bad);
            // Puts the counter on the target, so that nitro coming on proves the apply got past
            // the steps it skipped.
            d.rt.store().SetInt(row.NitroCounterKey(), kNitroTarget);
            DrivingApplier* a = d.Spawn(row);
            ASSERT_NE(a, nullptr);
            EXPECT_TRUE(a->CarScript->nitroEnabled);
            // Not set at all: a bad index skips its step and is not pulled to the nearest valid
            // one.
            EXPECT_FALSE(a->look.WheelMat->IsSet(carpaint::kPaintColor));
            EXPECT_FALSE(a->look.PaintMat->IsSet(carpaint::kPaintColor));
            EXPECT_FALSE(a->look.PaintMat->IsSet(carpaint::kMatCap)) << "no finish applied";
            EXPECT_EQ(a->Exhaust1->boostFlameColor, ExhaustFlame().boostFlameColor);
            EXPECT_EQ(ShownSpoiler(a->look), 0);
        }
}

TEST(ApplierApply, ADesignAboveFifteenShowsNoDesignAndNoMapAndStillSkipsThePaint) {
    // A stand-by map that no car uses, so finding it afterwards shows that the apply left the slot
    // alone.
    const auto before = std::make_shared<const engine::Texture>(engine::Texture{"Before"});
    for (const CarDefinition& row : CustomizableCars()) {
        if (!row.driving.paint) continue;
        SCOPED_TRACE(std::string(row.model));
        Drive d;
        d.rt.store().SetInt(row.MarkerKey(), 1);
        d.Store(row, record::kColor, 7);
        d.Store(row, record::kIntTypeColor, 2);
        // One past the last design that has a texture.
        d.Store(row, record::kDesing, kDesignCount + 1);
        d.Store(row, record::kDsgnYesNo, 1);
        // Held back from its first frame, because the marker texture has to be in place before the
        // apply runs.
        DrivingApplier* a = d.Spawn(row, /*run=*/false);
        ASSERT_NE(a, nullptr);
        a->look.PaintMat->SetTexture(carpaint::kDiffuse, before);
        d.rt.Tick(kDt);
        const engine::Material& paint = *a->look.PaintMat;
        EXPECT_EQ(paint.GetTexture(carpaint::kDiffuse), before);
        // Finish 2 alone would switch to the standard shader, as in the "chrome" case above; the
        // design flag prevents that even with no texture to show.
        EXPECT_EQ(paint.shader(), a->look.CarPaintShader) << "no chrome applied";
        EXPECT_FALSE(paint.IsSet(carpaint::kPaintColor));
        EXPECT_EQ(a->DsgnYesNo, 1);
    }
}

// The design flag after the apply, by the saved design and the stored flag: any design above
// 0 counts as on, 0 as off, and a design below 0 leaves the stored flag as it is.
TEST(ApplierApply, TheDesignFlagFollowsTheSavedDesignWhateverItsRange) {
    // Design 16 has no texture and still turns the flag on, so the flag follows the number and not
    // whether there is something to show.
    const struct {
        int design, storedFlag, flag;
    } cases[] = {
        {0, 1, 0},  {1, 0, 1},       {15, 0, 1}, {16, 0, 1},
        {16, 1, 1}, {INT_MAX, 0, 1}, {-1, 0, 0}, {-1, 1, 1},
    };
    for (const CarDefinition& row : CustomizableCars()) {
        if (!row.driving.paint) continue;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(row.model) + " design " + std::to_string(c.design) + " flag " +
                         std::to_string(c.storedFlag));
            Drive d;
            d.rt.store().SetInt(row.MarkerKey(), 1);
            d.Store(row, record::kDesing, c.design);
            d.Store(row, record::kDsgnYesNo, c.storedFlag);
            DrivingApplier* a = d.Spawn(row);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->DsgnYesNo, c.flag);
            // The applier's flag and the saved one may now differ: design 1 with a stored 0 runs
            // with 1, and the store still says 0.
            EXPECT_EQ(d.rt.store().GetInt(row.Key(record::kDsgnYesNo)), c.storedFlag)
                << "the apply writes no design key";
        }
    }
}

TEST(ApplierNitro, OnFromTheTargetAndNeverSwitchedOff) {
    // The second row is the one that proves "never switched off": one short of the target, but
    // nitro was already on and must stay on.
    struct Case {
        int counter;
        bool before, after;
    } cases[] = {
        {kNitroTarget - 1, false, false},
        {kNitroTarget - 1, true, true},
        {kNitroTarget, false, true},
        {kNitroTarget + 4, false, true},
        {0, false, false},
    };
    for (const CarDefinition& row : CustomizableCars())
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(row.model) + " " + std::to_string(c.counter));
            Drive d;
            // The first-run marker is left unset, so these are first drives as well, and the
            // counter has to come through unchanged.
            d.rt.store().SetInt(row.NitroCounterKey(), c.counter);
            DrivingApplier* a = d.Spawn(row, /*run=*/false);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->NOSObjetivo, kNitroTarget);
            // Set between the spawn and the first frame, so the apply finds it as the state
            // before.
            a->CarScript->nitroEnabled = c.before;
            d.rt.Tick(kDt);
            EXPECT_EQ(a->CarScript->nitroEnabled, c.after);
            EXPECT_EQ(a->NOS, c.counter);
        }
}

TEST(ApplierApply, ACarWithOneExhaustGetsItsFlameThere) {
    CarDefinition single = RequireDefinition("GT86");
    single.model = "OneExhaust";
    single.exhaustCount = 1;
    Drive d;
    d.rt.store().SetInt(single.MarkerKey(), 1);
    d.Store(single, record::kNitroColor, 3);
    DrivingApplier* a = d.SpawnRow(single);
    // With the handle empty, the flame step must colour the first exhaust without reaching for a
    // second.
    EXPECT_FALSE(a->Exhaust2);
    EXPECT_EQ(a->Exhaust1->boostFlameColor, a->CN[3]);
}

}  // namespace
