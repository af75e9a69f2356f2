// The car definitions: one per model, the roster order, what derives from them (tab locks,
// class letters, badges, the menu's script slots, the spawner's template fields, the garage's
// stat bars), the checks every definition passes, the handling defaults and overrides, and the
// reward of purchases made while another writer raises the balance.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/runner.h"
#include "cars/definitions.h"
#include "cars/nitro_target.h"
#include "customization/members.h"
#include "driving/bootstrap.h"
#include "engine/resources.h"
#include "garage/change_car.h"
#include "garage/manager_menu.h"
#include "tests/harness.h"

namespace {

using namespace brontavel;

// ---- the table

TEST(CarDefinitions, TwentyThreeModelsTheRosterInOrderThenThreeOutside) {
    const auto defs = CarDefinitions();
    ASSERT_EQ(defs.size(), 23u);
    // An empty string means no problem was found; otherwise the text names it and shows up in the
    // failure.
    EXPECT_EQ(TableProblem(defs), "");
    std::set<std::string_view> models;
    // insert reports false in second when the model is already in the set, so a repeated name
    // fails with that name.
    for (const CarDefinition& d : defs)
        EXPECT_TRUE(models.insert(d.model).second) << d.model;
    for (int i = 0; i < kRosterSize; ++i) {
        // An assertion that stops the test, because the lines after it dereference the pointer.
        ASSERT_NE(RosterAt(i), nullptr) << i;
        EXPECT_EQ(RosterAt(i)->model, kRosterOrder[static_cast<size_t>(i)]);
        EXPECT_EQ(RosterAt(i)->rosterIndex, i);
        // Compares addresses: the lookup by name and the one by roster place must give the same
        // table entry, not two equal copies.
        EXPECT_EQ(FindDefinition(kRosterOrder[static_cast<size_t>(i)]), RosterAt(i));
    }
    for (const char* outside : {"MX5", "Golf", "Mini"}) {
        const CarDefinition* d = FindDefinition(outside);
        ASSERT_NE(d, nullptr) << outside;
        EXPECT_FALSE(d->OnRoster());
        EXPECT_EQ(d->unlock, Unlock::NotSold);
    }
    // One step beyond either end gives null instead of reading outside the roster.
    EXPECT_EQ(RosterAt(-1), nullptr);
    EXPECT_EQ(RosterAt(kRosterSize), nullptr);
    EXPECT_EQ(FindDefinition("Nope"), nullptr);
    // The prefix need not match the model: CanAm carries the prefix Golf, which is also the name
    // of a model outside the roster. Its nitro counter key is still built from the model.
    EXPECT_EQ(RequireDefinition("CanAm").prefix, "Golf");
    EXPECT_EQ(NitroCounterKey(16), "CanAmNOS");
}

// What the garage and the spawner read of each roster car, as the game's tables have it.
struct RosterRow {
    // One row per roster place, in the same order as the definitions, since the test reads both
    // with one index. The names in the event, template and script columns do not always follow the
    // model: Viper has Compra_Corvette and the field Corvette, but ViperScript.
    const char* model;
    Unlock unlock;
    int price;
    const char* event;
    float power, speed;  // 0-100 km/h in s, top speed in km/h: the garage's bars
    const char* classCar;
    char badge;
    const char* templateField;
    const char* script;
    const char* locked;  // A spoiler, P paint and design, L rims and rim paint, B big car
};

// The badge mostly repeats the class letter, but not always: STO is class A with badge S, and the
// last four rows show Z whatever their class. So the two columns are checked separately.
constexpr RosterRow kRosterTable[kRosterSize] = {
    {"Skyline", Unlock::Owned, 0, "", 7.6f, 225, "D", 'D', "Skyline", "SkylineScript", ""},
    {"GT86", Unlock::Coins, 4000, "Compra_GT86", 7.6f, 230, "M", 'M', "GT86", "GT86Script", ""},
    {"M3", Unlock::Coins, 5000, "Compra_M3", 6.8f, 230, "M", 'M', "M3", "M3Script", ""},
    {"Challenger", Unlock::Coins, 7000, "Compra_Challenger", 4.3f, 275, "M", 'M', "Challenger",
     "ChallengerScript", ""},
    {"Mustang", Unlock::Coins, 6500, "Compra_Mustang", 4.6f, 250, "M", 'M', "Mustang",
     "MustangScript", "A"},
    {"Camaro", Unlock::Coins, 8500, "Compra_Camaro", 5.2f, 250, "M", 'M', "Camaro", "CamaroScript",
     "A"},
    {"M4", Unlock::Coins, 7500, "Compra_M4", 4.3f, 250, "C", 'C', "M4", "M4Script", ""},
    {"Viper", Unlock::Coins, 10000, "Compra_Corvette", 3.5f, 315, "C", 'C', "Corvette",
     "ViperScript", "A"},
    {"GTR", Unlock::Coins, 11000, "Compra_GTR", 3.0f, 310, "C", 'C', "GTR", "GTRScript", "A"},
    {"R8", Unlock::Coins, 15000, "Compra_R8", 3.9f, 310, "B", 'B', "R8", "R8Script", "A"},
    {"Porsche911", Unlock::Coins, 14000, "Compra_911", 3.25f, 315, "B", 'B', "P911", "P911Script",
     ""},
    {"F458", Unlock::Coins, 17000, "Compra_F458", 3.3f, 325, "B", 'B', "F458", "F458Script", ""},
    {"SVJ", Unlock::Coins, 25000, "Compra_Aventador", 2.75f, 360, "A", 'A', "Aventador",
     "SVJScript", "A"},
    {"Bugatti", Unlock::Coins, 30000, "Compra_Chiron", 2.5f, 430, "A", 'A', "Bugatti",
     "BugattiScript", ""},
    {"Regera", Unlock::Coins, 45000, "Compra_Regera", 2.15f, 410, "A", 'A', "Regera",
     "RegeraScript", "A"},
    {"STO", Unlock::CoinsWithGoals, 50000, "Desbloqueado_Huracan", 2.15f, 435, "A", 'S', "STO",
     "STOScript", "APL"},
    {"CanAm", Unlock::Review, 0, "Desbloqueado_CanAm", 4.0f, 160, "CA", 'Z', "CanAm", "CanAmScript",
     "APL"},
    {"HotRod", Unlock::Distance1, 0, "Desbloqueado_HotRod", 3.0f, 300, "HR", 'Z', "HotRod",
     "HotRodScript", "AL"},
    {"Cayenne", Unlock::Distance2, 0, "Desbloqueado_Cayenne", 6.0f, 245, "D", 'Z', "Cayenne",
     "CayenneScript", "A"},
    {"Wrangler", Unlock::Bundles, 0, "Desbloqueado_Wrangler", 4.5f, 270, "M", 'Z', "Wrangler",
     "WranglerScript", "ALB"},
};

TEST(CarDefinitions, RosterDataAndEverythingDerivedMatchTheGameTables) {
    // Tests one letter of the locked column: "APL" locks the spoiler, paint and design, and the
    // rims, but leaves bigCar false.
    auto has = [](const char* s, char c) { return std::string(s).find(c) != std::string::npos; };
    const auto fields = TemplateFields();
    for (int i = 0; i < kRosterSize; ++i) {
        const RosterRow& want = kRosterTable[i];
        const CarDefinition& d = *RosterAt(i);
        SCOPED_TRACE(want.model);
        EXPECT_EQ(d.model, want.model);
        EXPECT_EQ(d.unlock, want.unlock);
        EXPECT_EQ(d.price, want.price);
        EXPECT_EQ(d.unlockEvent, want.event);
        EXPECT_EQ(d.power, want.power);
        EXPECT_EQ(d.speed, want.speed);
        // Compared as C strings, since ClassOf returns a char pointer and comparing the pointers
        // would prove nothing.
        EXPECT_STREQ(ChangeCar::ClassOf(i), want.classCar);
        EXPECT_EQ(d.badge, want.badge);
        EXPECT_EQ(fields[static_cast<size_t>(i)], want.templateField);
        EXPECT_EQ(d.MenuScriptName(), want.script);
        const TabLocks locks = TabLocksOf(d);
        EXPECT_EQ(locks.spoiler, has(want.locked, 'A'));
        EXPECT_EQ(locks.paintAndDesign, has(want.locked, 'P'));
        EXPECT_EQ(locks.rims, has(want.locked, 'L'));
        EXPECT_EQ(locks.bigCar, has(want.locked, 'B'));
        // PlaceOf goes from a way of unlocking back to a car, which works only where a single
        // roster car uses it. Coins is shared by many rows; the other kinds in the table occur
        // once each, for example Distance2 at place 18.
        if (d.unlock != Unlock::Coins) {
            EXPECT_EQ(PlaceOf(d.unlock), i);
        }
    }
    // The two ends differ: a negative index falls back to the first car's class, while an index
    // past the roster has no class at all.
    EXPECT_STREQ(ChangeCar::ClassOf(-3), "D");
    EXPECT_EQ(ChangeCar::ClassOf(20), nullptr);
}

// The garage's two bars, eased to the car on display as the player steps to it: power is the
// quickest 0-100 km/h time (2.15 s) over the car's, speed the car's top speed over the
// fastest one (435 km/h).
TEST(CarDefinitions, TheGaragesBarsShowTheStatsOfTheCarOnDisplay) {
    // The places must rise, because the test moves through the carousel with the next button
    // alone. For place 13 the bars should read 2.15 / 2.5 = 0.86 and 430 / 435 = 0.989.
    const struct {
        int index;
        float power, speed;
    } cars[] = {{0, 7.6f, 225}, {13, 2.5f, 430}, {16, 4.0f, 160}, {18, 6.0f, 245}};
    // Reads the number after "PowerImg: fill " in the output; the 7 is the length of ": fill ". A
    // missing line gives -1, which lies outside the range of a bar and so fails the comparison.
    auto fillOf = [](const std::string& out, const std::string& bar) {
        const size_t at = out.find(bar + ": fill ");
        return at == std::string::npos ? -1.0f : std::stof(out.substr(at + bar.size() + 7));
    };
    brontavel::testing::Session s;
    s.Run("set Privacy int:1\nset firstCoins int:1\nwait 1\nclick ClickGarage\nwait 1\n");
    // The place on display, kept across the loop because the session stays open between scripts.
    // The clicks are therefore differences: none for place 0, then 13, 3 and 2.
    int shown = 0;
    for (const auto& c : cars) {
        SCOPED_TRACE(RosterAt(c.index)->model);
        std::string steps;
        for (; shown < c.index; ++shown)
            steps += "click BNextCar\nwait 0.2\n";
        // The bars ease towards their values, so they get 4 seconds to come to rest before they
        // are read.
        const std::string out = s.Run(steps + "wait 4\nfill PowerImg\nfill SpeedImg\n");
        // The bars stop within 0.01 of their targets.
        EXPECT_NEAR(fillOf(out, "PowerImg"), 2.15f / c.power, 0.011f) << out;
        EXPECT_NEAR(fillOf(out, "SpeedImg"), c.speed / 435, 0.011f) << out;
    }
}

TEST(CarDefinitions, FamilyNamesAndMenuSlotsComeFromTheDefinitions) {
    // The garage name puts Customization before the model and the driving name puts City after it;
    // both lead to the same table entry, compared by address.
    EXPECT_EQ(GarageMember("CustomizationGT86"), FindDefinition("GT86"));
    EXPECT_EQ(DrivingMember("GT86City"), FindDefinition("GT86"));
    EXPECT_EQ(GarageMember("CustomizationCanAm"), FindDefinition("CanAm"));
    EXPECT_EQ(DrivingMember("MX5City"), FindDefinition("MX5"));
    // A name no car has: no member, and nothing is added for it.
    EXPECT_EQ(GarageMember("CustomizationGolfCity"), nullptr);
    EXPECT_EQ(GarageMember("CustomizationNope"), nullptr);
    EXPECT_EQ(DrivingMember("Nope"), nullptr);
    engine::Runtime rt;
    engine::GameObject& car = rt.CreateObject("Car");
    // An unknown name must return null and leave the object as it was, so the valid call after it
    // is the first to add a component.
    EXPECT_EQ(AddCustomization(car, "CustomizationNope"), nullptr);
    EXPECT_EQ(AddDrivingApplier(car, "GolfCityNope"), nullptr);
    CustomizationController* gt86 = AddCustomization(car, "CustomizationGT86");
    ASSERT_NE(gt86, nullptr);
    // The controller refers to the table's own definition instead of holding a copy; other tests
    // rely on this when they compare addresses.
    EXPECT_EQ(&gt86->profile(), FindDefinition("GT86"));
    EXPECT_EQ(gt86->COCHEAHORA, 1);

    engine::GameObject& menuObject = rt.CreateObject("Menu");
    auto& menu = menuObject.AddComponent<ManagerMenu>();
    // Just slot 1 is filled. A script name is resolved to a roster place and then to whatever sits
    // in that slot, so a known name can still give null.
    menu.carScripts[1] = gt86;
    EXPECT_EQ(menu.Script("GT86Script"), gt86);
    EXPECT_EQ(menu.Script("P911Script"), nullptr);  // the Porsche911's slot, empty here
    // Null for another reason than the line before: the slot is called P911Script, so this name
    // matches no slot.
    EXPECT_EQ(menu.Script("Porsche911Script"), nullptr);
}

// The customized cars' names: the garage member on "Car<n>" of the menu scene, reached through
// the menu's slot, and the driving member on the car's template. Outside the roster: an index
// the carousel never shows, no slot, no garage object and no spawner field.
struct MemberRow {
    // Roster places for 0..19. The last three rows continue the numbering for cars outside the
    // roster and are compared with GarageIndex, not with rosterIndex.
    int index;
    const char* garage;
    const char* driving;
    const char* slot;  // nullptr: none
};

const MemberRow kMembers[] = {
    {0, "CustomizationSkyline", "SkylineCity", "SkylineScript"},
    {1, "CustomizationGT86", "GT86City", "GT86Script"},
    {2, "CustomizationM3", "M3City", "M3Script"},
    {3, "CustomizationChallenger", "ChallengerCity", "ChallengerScript"},
    {4, "CustomizationMustang", "MustangCity", "MustangScript"},
    {5, "CustomizationCamaro", "CamaroCity", "CamaroScript"},
    {6, "CustomizationM4", "M4City", "M4Script"},
    {7, "CustomizationViper", "ViperCity", "ViperScript"},
    {8, "CustomizationGTR", "GTRCity", "GTRScript"},
    {9, "CustomizationR8", "R8City", "R8Script"},
    {10, "CustomizationPorsche911", "Porsche911City", "P911Script"},
    {11, "CustomizationF458", "F458City", "F458Script"},
    {12, "CustomizationSVJ", "SVJCity", "SVJScript"},
    {13, "CustomizationBugatti", "BugattiCity", "BugattiScript"},
    {14, "CustomizationRegera", "RegeraCity", "RegeraScript"},
    {15, "CustomizationSTO", "STOCity", "STOScript"},
    {16, "CustomizationCanAm", "CanAmCity", "CanAmScript"},
    {17, "CustomizationHotRod", "HotRodCity", "HotRodScript"},
    {18, "CustomizationCayenne", "CayenneCity", "CayenneScript"},
    {19, "CustomizationWrangler", "WranglerCity", "WranglerScript"},
    {20, "CustomizationMX5", "MX5City", nullptr},
    {21, "CustomizationGolf", "GolfCity", nullptr},
    {22, "CustomizationMini", "MiniCity", nullptr},
};

TEST(CarDefinitions, EachCustomizedCarsMembersSitOnItsGarageObjectSlotAndTemplate) {
    brontavel::testing::Game g;
    // Stored before the launch, so that the first scene already finds it.
    g.store().SetInt("Privacy", 1);
    g.Launch();
    g.Frames(2);
    auto* menu = g.Component<ManagerMenu>("ManagerMenu");
    ASSERT_NE(menu, nullptr);
    auto& resources = g.rt().Get<engine::Resources>();
    // Ties the table to the definitions: a customizable car added without a row here fails at once
    // instead of going untested.
    EXPECT_EQ(CustomizableCars().size(), std::size(kMembers));
    for (const MemberRow& m : kMembers) {
        SCOPED_TRACE(m.garage);
        const CarDefinition* car = GarageMember(m.garage);
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(car->GarageIndex(), m.index);
        EXPECT_EQ(DrivingMember(m.driving), car);
        if (m.slot) {
            EXPECT_EQ(car->rosterIndex, m.index);
            // The slots hold a more general type, so the cast also checks that the component is a
            // customization controller; it gives null if not.
            auto* c = dynamic_cast<CustomizationController*>(menu->Script(m.slot));
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(&c->profile(), car);
            EXPECT_EQ(c->COCHEAHORA, m.index);
            // The index is part of the object's name, so the third car has to sit on "Car2".
            EXPECT_EQ(c->gameObject().name(), "Car" + std::to_string(m.index));
            EXPECT_EQ(TemplateFields()[static_cast<size_t>(m.index)], car->TemplateField());
        } else {
            EXPECT_FALSE(car->OnRoster());
            // The definition can still form a script name for a car outside the roster; the menu
            // must not know it.
            EXPECT_EQ(menu->Script(car->MenuScriptName()), nullptr);
            // Goes through the slots themselves, so the car cannot be sitting in one under another
            // name. This also requires that every slot is filled.
            for (const auto& slot : menu->carScripts) {
                auto* c = dynamic_cast<CustomizationController*>(slot.get());
                ASSERT_NE(c, nullptr);
                EXPECT_NE(&c->profile(), car);
            }
            EXPECT_EQ(g.rt().Find("Car" + std::to_string(m.index)), nullptr);
            for (std::string_view field : TemplateFields())
                EXPECT_NE(field, car->TemplateField());
            // With exactly one field per roster place and none of them named after this car, the
            // spawner has no way to refer to it.
            EXPECT_EQ(CreateCars::Fields().size(), static_cast<size_t>(kRosterSize));
            for (const CreateCars::Field& f : CreateCars::Fields())
                EXPECT_NE(f.name, car->model);
        }

        // Every row has a driving template, including the three cars the garage never shows.
        const engine::Template* t = resources.LoadTemplate("Cars/" + std::string(car->model));
        ASSERT_NE(t, nullptr);
        engine::GameObject* player = g.rt().Instantiate(*t);
        auto* applier = player->GetComponent<DrivingApplier>();
        ASSERT_NE(applier, nullptr);
        EXPECT_EQ(&applier->profile(), car);
        // Removed again before the next row, so the instantiated cars do not pile up in the menu
        // scene.
        g.rt().Destroy(player);
    }
}

// ---- the README's table of what the garage offers

std::string MapWord(NoDesignMap map) {
    // No default case, so a compiler that checks switches over enums can point out a new value.
    // The empty word at the end would leave a gap in the expected row and fail the comparison.
    switch (map) {
        case NoDesignMap::BodyTexture:
            return "body texture";
        case NoDesignMap::Cleared:
            return "plain";
        case NoDesignMap::Kept:
            return "kept";
    }
    return "";
}

// These words must match the README cell letter for letter. The price comes from the definition,
// but the distances and the number of bundles are written out here and have to be kept in step by
// hand.
std::string Obtained(const CarDefinition& d) {
    switch (d.unlock) {
        case Unlock::Owned:
            return "owned";
        case Unlock::Coins:
            return std::to_string(d.price) + " coins";
        case Unlock::CoinsWithGoals:
            return std::to_string(d.price) + " coins once the three goals are met";
        case Unlock::Review:
            return "store review";
        case Unlock::Distance1:
            return "15 km driven";
        case Unlock::Distance2:
            return "30 km driven";
        case Unlock::Bundles:
            return "all 50 cash bundles";
        // Not reached for roster cars, since the definition check rejects a roster car that is not
        // sold.
        case Unlock::NotSold:
            break;
    }
    return "";
}

TEST(CarDefinitions, TheReadmesCarTableSaysWhatTheDefinitionsOffer) {
    // The path is joined from adjacent string literals, so the build has to define the macro as a
    // quoted string.
    std::ifstream in(BRONTAVEL_SOURCE_DIR "/README.md");
    ASSERT_TRUE(in) << "README.md";
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);)
        for (int i = 0; i < kRosterSize; ++i)
            if (line.starts_with("| " + std::to_string(i) + " | ")) rows.push_back(line);
    // Must hold before rows is indexed below. The prefix includes the closing bar, so "| 1 | "
    // does not pick up row 10, and a place listed twice raises the count above the roster size.
    ASSERT_EQ(rows.size(), static_cast<size_t>(kRosterSize));
    for (int i = 0; i < kRosterSize; ++i) {
        const CarDefinition& d = *RosterAt(i);
        // Both branches are std::string, so the result can be joined with + in the expected row.
        auto yes = [](bool on) { return on ? std::string("yes") : std::string("-"); };
        // The garage's map choice first, then the one used while driving; a car without paint has
        // neither and shows a dash.
        const std::string maps =
            d.garage.paint ? MapWord(d.garageNoDesign) + " / " + MapWord(d.drivingNoDesign) : "-";
        // The whole line is rebuilt, spaces included. For place 1 it starts "| 1 | GT86 | 4000
        // coins | ".
        const std::string want = "| " + std::to_string(i) + " | " + std::string(d.model) + " | " +
                                 Obtained(d) + " | " + yes(d.garage.rims) + " | " +
                                 yes(d.garage.paint) + " | " +
                                 (d.spoilerCount > 0 ? std::to_string(d.spoilerCount) : "-") +
                                 " | " + std::string(d.prefix) + " | " + maps + " |";
        // Indexed by roster place, so the README rows must also stand in roster order.
        EXPECT_EQ(rows[static_cast<size_t>(i)], want);
    }
}

// ---- checks

CarDefinition Valid() {
    // Returned by value: a case can spoil its copy without touching the shared table. This car is
    // sold for coins at a price above 0, which several cases below depend on.
    return RequireDefinition("GT86");
}

// A plain function pointer is enough because the lambdas in the table capture nothing.
struct BadCase {
    const char* what;
    void (*spoil)(CarDefinition&);
};

// A case changes as little as it can, so that what remains contradicts it. Changing the unlock to
// Distance1 leaves the 4000 coin price behind, and taking the spoiler capability away leaves the
// spoiler count.
const BadCase kBadCases[] = {
    {"no prefix", [](CarDefinition& d) { d.prefix = ""; }},
    {"roster place 20", [](CarDefinition& d) { d.rosterIndex = 20; }},
    {"roster car not sold", [](CarDefinition& d) { d.unlock = Unlock::NotSold; }},
    {"outside the roster but sold", [](CarDefinition& d) { d.rosterIndex = kNoRosterPlace; }},
    {"negative price", [](CarDefinition& d) { d.price = -1; }},
    {"coins without a price", [](CarDefinition& d) { d.price = 0; }},
    {"a price for a reward car", [](CarDefinition& d) { d.unlock = Unlock::Distance1; }},
    {"no class letter", [](CarDefinition& d) { d.classCar = ""; }},
    {"no such badge", [](CarDefinition& d) { d.badge = 'Q'; }},
    {"four spoilers", [](CarDefinition& d) { d.spoilerCount = 4; }},
    {"one spoiler", [](CarDefinition& d) { d.spoilerCount = 1; }},
    {"spoilers without the capability", [](CarDefinition& d) { d.garage = kVariantP; }},
    {"three exhausts", [](CarDefinition& d) { d.exhaustCount = 3; }},
    {"no exhaust", [](CarDefinition& d) { d.exhaustCount = 0; }},
    {"configured rim colour 15", [](CarDefinition& d) { d.drivingRimColour = 15; }},
    {"negative design threshold", [](CarDefinition& d) { d.designBuyThreshold = -1; }},
    {"body map without a body texture", [](CarDefinition& d) { d.bodyTexture = false; }},
    {"first-run rim set 10",
     [](CarDefinition& d) {
         // The block keeps its marker, so the rim set is the one thing wrong with it.
         d.garageFirstRun = {{Write(record::kWheels, 10), kWriteMarker}};
     }},
    {"first-run spoiler beyond the count",
     [](CarDefinition& d) {
         // Measured against the car's own spoiler count, so the limit here is that of the
         // definition and not a fixed one.
         d.garageFirstRun = {{Write(record::kAleron, 4), kWriteMarker}};
     }},
    {"first-run block without its marker",
     [](CarDefinition& d) { d.drivingFirstRun = {{Write(record::kColor, 2)}}; }},
    {"first-run block with two markers",
     [](CarDefinition& d) {
         d.drivingFirstRun = {{kWriteMarker, kWriteMarker}};
     }},
    {"zero mass", [](CarDefinition& d) { d.handling.mass = 0.0f; }},
    {"torque curve going back",
     [](CarDefinition& d) {
         // The first number of a point is its position along the curve, and 0.3 after 0.5 runs
         // backwards.
         d.handling.torque = TorqueCurve{{0.5f, 0.9f}, {0.3f, 1.0f}};
     }},
    {"rising gear ratios",
     [](CarDefinition& d) {
         // A higher gear needs a smaller ratio than the one before it, so 3.0 after 2.0 is
         // refused.
         d.handling.gears = GearRatios{2.0f, 3.0f};
     }},
    {"max rpm below idle", [](CarDefinition& d) { d.handling.maxRpm = 500.0f; }},
    {"no grip", [](CarDefinition& d) { d.handling.grip = 0.0f; }},
    {"no name for the apply", [](CarDefinition& d) { d.drivingApplyName = ""; }},
    {"outside the roster on a carousel place",
     [](CarDefinition& d) {
         // Replaces the whole definition, since the rule concerns cars without a roster place.
         // Index 5 already belongs to a car on the carousel.
         d = RequireDefinition("MX5");
         d.outsideIndex = 5;
     }},
};

TEST(CarDefinitions, EveryOutOfRangeValueIsCaught) {
    // The unspoiled definition has to pass first; otherwise the cases would report a problem
    // whatever they change.
    ASSERT_EQ(DefinitionProblem(Valid()), "");
    for (const BadCase& c : kBadCases) {
        CarDefinition d = Valid();
        c.spoil(d);
        // Asks for some problem, not for a certain text, so messages can be reworded freely.
        EXPECT_NE(DefinitionProblem(d), "") << c.what;
    }
}

TEST(CarDefinitions, TheTableCheckCatchesSharedPlacesAndModelsAndAWrongOrder) {
    // The size has to equal the number of definitions: more of them would be copied past the end,
    // and fewer would leave blank entries in the table.
    std::array<CarDefinition, 23> table{};
    std::copy(CarDefinitions().begin(), CarDefinitions().end(), table.begin());
    ASSERT_EQ(TableProblem(table), "");

    auto twoOnOnePlace = table;
    // Each variant below starts from the intact table, so it holds one fault at a time.
    twoOnOnePlace[2].rosterIndex = 1;
    EXPECT_NE(TableProblem(twoOnOnePlace), "");
    auto twice = table;
    twice[21].model = twice[20].model;
    EXPECT_NE(TableProblem(twice), "");
    auto swapped = table;
    // After the swap the places are still distinct and complete, so nothing but a comparison with
    // the fixed roster order can notice it.
    std::swap(swapped[3].rosterIndex, swapped[4].rosterIndex);
    EXPECT_NE(TableProblem(swapped), "");
    auto sharedOutside = table;
    // Places outside the roster must be distinct as well, because garage names and indices are
    // resolved through them.
    sharedOutside[22].outsideIndex = sharedOutside[21].outsideIndex;
    EXPECT_NE(TableProblem(sharedOutside), "");
}

// ---- handling

TEST(CarHandling, DefaultsArePlausibleAndOverridesChangeOnlyTheirValues) {
    EXPECT_EQ(HandlingProblem(kDefaultHandling), "");
    // A car's own values lie over the defaults; what it leaves alone stays the default.
    const Handling wrangler = RequireDefinition("Wrangler").ResolvedHandling();
    // The mass and the drivetrain come from the car itself; the three comparisons that follow show
    // that values it does not set come from the defaults.
    EXPECT_EQ(wrangler.mass, 2000);
    EXPECT_EQ(wrangler.drive, Drivetrain::All);
    EXPECT_EQ(wrangler.gears.count, kDefaultHandling.gears.count);
    EXPECT_EQ(wrangler.handbrakeTorque, kDefaultHandling.handbrakeTorque);
    EXPECT_EQ(wrangler.idleRpm, kDefaultHandling.idleRpm);
    // Outside the roster nothing is tuned yet.
    const Handling mx5 = RequireDefinition("MX5").ResolvedHandling();
    EXPECT_EQ(mx5.mass, kDefaultHandling.mass);
    EXPECT_EQ(mx5.finalDrive, kDefaultHandling.finalDrive);

    // One field set and the rest untouched: Resolve must tell an unset value from a set one and
    // fill in the default.
    HandlingOverrides grip;
    grip.grip = 1.3f;
    const Handling h = Resolve(grip);
    EXPECT_EQ(h.grip, 1.3f);
    EXPECT_EQ(h.mass, kDefaultHandling.mass);
    EXPECT_EQ(h.maxRpm, kDefaultHandling.maxRpm);
    // Checks the merged values, because an override that looks right alone can clash with a
    // default, such as a maximum rpm below the default idle.
    for (const CarDefinition& d : CarDefinitions())
        EXPECT_EQ(HandlingProblem(d.ResolvedHandling()), "") << d.model;
}

// ---- purchases charge the balance as it is stored at the moment of the purchase

TEST(GaragePurchases, CoinsAnotherWriterAddsWhileTheGarageIsOpenAreKept) {
    brontavel::Runner runner({.storePath = ":memory:"});
    // The balance is rewritten twice behind the open garage. Charging a balance remembered from
    // before would leave 5000 - 4000 = 1000 after the car, and 5000 - 200 = 4800 after the paint,
    // instead of the 5000 and 6800 expected.
    std::istringstream in(
        "set Privacy int:1\nset firstCoins int:1\nset coins int:5000\n"
        "wait 1\nclick ClickGarage\nwait 1\nclick BNextCar\nwait 0.5\n"
        // The coins video pays while the GT86 is on display.
        "set coins int:9000\n"
        "click BuyCarButton\nframes 1\nclick ConfirmBuyCarButton\nget coins\n"
        "wait 21\nclick BCustomize\nwait 1\nclick ClickPintura\nwait 1\nclick BP7\nframes 1\n"
        "set coins int:7000\n"
        "click ComprarPintura\nget coins\n");
    std::ostringstream out, err;
    // A script that fails part way would leave incomplete output, so its error text is shown here
    // before the balances are compared.
    ASSERT_EQ(runner.RunScript(in, out, err), 0) << err.str();
    // 9000 - 4000 for the car; then 7000 - 200 for the GT86's first metallic paint.
    EXPECT_EQ(out.str(), "coins=int:5000\ncoins=int:6800\n");
}

}  // namespace
