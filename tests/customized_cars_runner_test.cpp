// Every roster car as a player meets it through the runner: bought or unlocked in the real
// garage (its goals stored where one stands in the way), customized in each category it
// offers with the other tabs locked, then driven; `looks` shows what was bought, first on the
// garage car and then on the driven one. And a saved design inside and outside 1..15, as the
// design panel and both cars show it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner.h"
#include "cars/definitions.h"
#include "cars/nitro_target.h"
#include "cars/palettes.h"

namespace {

using namespace brontavel;

struct CarRun {
    const char* model;
    // What the car's first run in the garage gives it:
    int firstRims;       // rim set 1..10; 0: the car has no rims tab
    int firstRimColour;  // palette entry 1..15
    int firstSpoiler;    // 0 none; -1: the car has no spoiler tab
    bool paint = true;   // the paint and design tabs are open
};

const CarRun kRuns[] = {
    {"Skyline", 1, 2, 0},     {"GT86", 4, 3, 1},          {"M3", 7, 1, 0},
    {"Challenger", 8, 2, 0},  {"Mustang", 2, 3, -1},      {"Camaro", 10, 3, -1},
    {"M4", 5, 3, 0},          {"Viper", 1, 1, -1},        {"GTR", 2, 2, -1},
    {"R8", 1, 1, -1},         {"Porsche911", 1, 3, 1},    {"F458", 9, 3, 0},
    {"SVJ", 3, 3, -1},        {"Bugatti", 4, 3, 0},       {"Regera", 1, 2, -1},
    {"STO", 0, 0, -1, false}, {"CanAm", 0, 0, -1, false}, {"HotRod", 0, 0, -1},
    {"Cayenne", 2, 1, -1},    {"Wrangler", 0, 0, -1},
};

// How the player gets the car: what the script stores first, and the garage's buttons.
std::string Obtain(const CarDefinition& car, std::string& setup) {
    switch (car.unlock) {
        case Unlock::Owned:
            return "";
        case Unlock::Coins:
            return "click BuyCarButton\nclick ConfirmBuyCarButton\nwait 21\n";
        case Unlock::CoinsWithGoals:
            // A car in each group, every challenge won and the distance driven.
            for (int n : {3, 6, 9, 12})
                setup += "set unlockCar" + std::to_string(n) + " int:1\n";
            for (int n = 1; n <= 6; ++n)
                setup += "set Race" + std::to_string(n) + "completed int:1\n";
            for (int n = 1; n <= 5; ++n)
                setup += "set Radar" + std::to_string(n) + "completed int:1\n";
            for (int n = 1; n <= 3; ++n)
                setup += "set Parkour" + std::to_string(n) + "completed int:1\n";
            setup += "set distance float:250\n";
            return "click BuyCarButton\nclick ConfirmBuyCarButton\nwait 21\n";
        case Unlock::Review:
            // The store review, then its thanks panel's button.
            return "click BuyCarButton\nwait 1\nclick confirmComment\nwait 21\n";
        case Unlock::Distance1:
        case Unlock::Distance2:
            setup += "set distance float:35\n";
            return "click BuyCarButton\nwait 21\n";
        case Unlock::Bundles:
            setup += "set recompensasEncontradas int:50\n";
            return "click BuyCarButton\nwait 21\n";
        case Unlock::NotSold:
            break;
    }
    return "";
}

std::string Hex(engine::Color c) {
    auto channel = [](float v) { return static_cast<int>(std::lround(v * 255)); };
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", channel(c.r), channel(c.g), channel(c.b));
    return buf;
}

// One category: open its tab, preview, buy, back to the hub.
std::string Buy(const std::string& tab, const std::string& previews, const std::string& buy) {
    return "click " + tab + "\nwait 1\n" + previews + "frames 1\nclick " + buy + "\nback\nwait 1\n";
}

class CustomizedCarRun : public ::testing::TestWithParam<CarRun> {};

TEST_P(CustomizedCarRun, BoughtCustomizedAndDrivenTheCarShowsWhatWasBought) {
    const CarRun& run = GetParam();
    const CarDefinition& car = RequireDefinition(run.model);
    const bool spoilers = run.firstSpoiler >= 0;
    const bool hasRims = run.firstRims > 0;
    const int rims = !hasRims                       ? 0
                     : run.firstRims < kRimSetCount ? run.firstRims + 1
                                                    : run.firstRims - 1;

    std::string script = "set Privacy int:1\nset firstCoins int:1\nset coins int:100000\n";
    script += "set " + car.NitroCounterKey() + " int:" + std::to_string(kNitroTarget) + "\n";
    const std::string obtain = Obtain(car, script);
    script += "wait 1\nclick ClickGarage\nwait 1\n";
    for (int i = 0; i < car.rosterIndex; ++i)
        script += "click BNextCar\nwait 0.5\n";
    script += obtain;
    script +=
        "click BCustomize\nwait 1\nfind BloqueAleron\nfind BloquePintura\n"
        "find BloqueVinilos\nfind BloqueLlantas\nfind BloquePintarLlantas\n";
    if (run.paint) {
        // A design first, seen in the garage, then taken off for free so the paint shows.
        script += Buy("ClickDiseño", "click BNextDesing\n", "ComprarDiseño");
        script += "looks Car" + std::to_string(car.rosterIndex) + "\n";
        script += "click ClickDiseño\nwait 1\nclick BQuitarDiseño\nback\nwait 1\n";
    }
    if (hasRims) {
        script +=
            Buy("ClickLlantas", rims > run.firstRims ? "click BNextWheel\n" : "click BPrevWheel\n",
                "ComprarLlanta");
        script += Buy("ClickLlantasPintura", "click BW5\n", "ComprarPinturaLlantas");
    }
    if (run.paint) script += Buy("ClickPintura", "click Cromada\nclick BP7\n", "ComprarPintura");
    if (spoilers) script += Buy("ClickAleron", "click BNextAleron\n", "ComprarAleron");
    script += Buy("NitroButton", "click NColor3\n", "ComprarColorNitro");
    script += "back\nwait 1\nclick selectCarButton\nclick driveButton\nwait 1\n";
    script += "looks Player(Clone)\nget CarSelected\n";

    Runner runner({.storePath = ":memory:"});
    std::istringstream in(script);
    std::ostringstream out, err;
    ASSERT_EQ(runner.RunScript(in, out, err), 0) << err.str() << "\n" << script;

    const CarPalettes& palettes = runner.runtime().Get<CarPalettes>();
    const std::string rimColour = Hex(palettes.RimArray()[4]);
    const std::string flame = Hex(palettes.FlameArray()[3]);
    auto spoiler = [](int n) { return n > 0 ? std::to_string(n) : std::string("none"); };
    auto locked = [](const char* overlay, bool on) {
        return std::string(overlay) + (on ? " active\n" : " inactive\n");
    };
    std::ostringstream want;
    // The tabs the car lacks carry their lock.
    want << locked("BloqueAleron", !spoilers) << locked("BloquePintura", !run.paint)
         << locked("BloqueVinilos", !run.paint) << locked("BloqueLlantas", !hasRims)
         << locked("BloquePintarLlantas", !hasRims);
    const std::string firstRimColour =
        hasRims ? Hex(palettes.RimArray()[static_cast<size_t>(run.firstRimColour - 1)]) : "none";
    // In the garage: the design on palette colour 1 over the first run's rims and spoiler.
    if (run.paint)
        want << "looks paint=" << Hex(palettes.PaintArray()[0])
             << " finish=matte design=1 rims=" << spoiler(run.firstRims)
             << " rimcolor=" << firstRimColour << " spoiler=" << spoiler(run.firstSpoiler)
             << " flame=" << Hex(palettes.FlameArray()[0]) << "\n";
    // Driven: everything bought afterwards.
    if (run.paint)
        want << "looks paint=" << Hex(palettes.PaintArray()[6]) << " finish=chrome";
    else
        want << "looks paint=none finish=none";
    want << " design=none rims=" << spoiler(rims) << " rimcolor=" << (hasRims ? rimColour : "none")
         << " spoiler=" << spoiler(spoilers ? run.firstSpoiler + 1 : 0) << " flame=" << flame
         << "\n";
    want << "CarSelected=int:" << car.rosterIndex << "\n";
    EXPECT_EQ(out.str(), want.str());
}

// ---- a saved design outside 1..15

// The value after "design=" in a `looks` line.
std::string DesignIn(const std::string& looks) {
    const size_t at = looks.find(" design=");
    return at == std::string::npos ? "" : looks.substr(at + 8, looks.find(' ', at + 8) - at - 8);
}

struct SavedDesign {
    int value;
    const char* counter;  // the design panel's counter
    bool on;              // the remove button and the paint panel's notice show
    bool prev, next;      // the arrows
    const char* design;   // what `looks` shows, in the garage and driven
};

// Stored with no design flag while the garage shows the car without a design, then re-applied
// as leaving a panel does. Above 15 the design counts as on but nothing is put on the car;
// below 0 nothing changes, so the panel keeps showing no design.
const SavedDesign kSavedDesigns[] = {
    {0, "---", false, false, true, "none"},
    {1, "1/15", true, true, true, "1"},
    {15, "15/15", true, true, false, "15"},
    {16, "16/15", true, false, true, "none"},
    {2147483647, "2147483647/15", true, false, true, "none"},
    {-1, "---", false, false, true, "none"},
};

class SavedDesignRun : public ::testing::TestWithParam<CarRun> {};

// The cars with a design tab.
std::vector<CarRun> DesignRuns() {
    std::vector<CarRun> runs;
    for (const CarRun& run : kRuns)
        if (run.paint) runs.push_back(run);
    return runs;
}

TEST_P(SavedDesignRun, ASavedDesignShowsItsNumberAndIsOnOnlyInsideItsRange) {
    const CarRun& run = GetParam();
    const CarDefinition& car = RequireDefinition(run.model);
    const std::string garageCar = "Car" + std::to_string(car.rosterIndex);
    for (const SavedDesign& c : kSavedDesigns) {
        SCOPED_TRACE(c.value);
        std::string script = "set Privacy int:1\nset firstCoins int:1\nset coins int:100000\n";
        if (car.rosterIndex > 0)
            script += "set unlockCar" + std::to_string(car.rosterIndex) + " int:1\n";
        script += "wait 1\nclick ClickGarage\nwait 1\n";
        for (int i = 0; i < car.rosterIndex; ++i)
            script += "click BNextCar\nwait 0.5\n";
        script += "click BCustomize\nwait 1\nset " + car.Key(record::kDesing) +
                  " int:" + std::to_string(c.value) + "\n";
        script +=
            "click ClickPintura\nwait 1\nback\nwait 1\nclick ClickPintura\nwait 1\n"
            "find PanelPintarConVinilo\nback\nwait 1\nclick ClickDiseño\nwait 1\n"
            "text TextNumberDesing\nfind BQuitarDiseño\n"
            "find BPrevDesing\nfind BNextDesing\nlooks " +
            garageCar +
            "\nback\nwait 1\nback\nwait 1\nclick selectCarButton\nclick driveButton\nwait 1\n"
            "looks Player(Clone)\n";

        Runner runner({.storePath = ":memory:"});
        std::istringstream in(script);
        std::ostringstream out, err;
        ASSERT_EQ(runner.RunScript(in, out, err), 0) << err.str() << "\n" << script;

        std::istringstream lines(out.str());
        std::string notice, counter, remove, prev, next, garage, driven;
        for (std::string* line : {&notice, &counter, &remove, &prev, &next, &garage, &driven})
            std::getline(lines, *line);
        auto shown = [](const char* name, bool on) {
            return std::string(name) + (on ? " active" : " inactive");
        };
        EXPECT_EQ(notice, shown("PanelPintarConVinilo", c.on));
        EXPECT_EQ(counter, std::string("TextNumberDesing: \"") + c.counter + "\"");
        EXPECT_EQ(remove, shown("BQuitarDiseño", c.on));
        EXPECT_EQ(prev, shown("BPrevDesing", c.prev));
        EXPECT_EQ(next, shown("BNextDesing", c.next));
        EXPECT_EQ(DesignIn(garage), c.design) << garage;
        EXPECT_EQ(DesignIn(driven), c.design) << driven;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCar, CustomizedCarRun, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<CarRun>& param) {
                             return std::string(param.param.model);
                         });
INSTANTIATE_TEST_SUITE_P(EveryCar, SavedDesignRun, ::testing::ValuesIn(DesignRuns()),
                         [](const ::testing::TestParamInfo<CarRun>& param) {
                             return std::string(param.param.model);
                         });

}  // namespace
