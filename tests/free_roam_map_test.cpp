// Cash bundles, the menu's coins video, the zone guidance with its first entries, and the
// minimap with its icons, mark and back key.
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <sstream>

#include "driving/cash_bundles.h"
#include "driving/speed_cameras.h"
#include "driving/world_layout.h"
#include "driving/zone_guidance.h"
#include "engine/minimap.h"
#include "shell/ads.h"
#include "tests/harness.h"

namespace {

using brontavel::testing::Game;
using brontavel::testing::Session;
using brontavel::testing::TempDir;

// The scripts below run this first, so 1000 coins is the balance their results are measured from:
// one bundle takes it to 1500. It is a plain C string, so callers wrap it in std::string before
// adding their own commands with +.
const char* kDrive =
    "set Privacy int:1\nset firstCoins int:1\nset firtsCheck int:1\nset multiplica int:1\n"
    "set multiplicaM int:1\nset CarSelected int:13\nset coins int:1000\n";

// Splits at any whitespace, line ends included, so output of several lines comes back as one flat
// list of words. Empty input gives an empty list.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

TEST(CashBundles, ABundlePaysOncePerInstallationAndIsGoneFromTheNextRun) {
    TempDir dir;
    // The store is a file because two sessions must share it: the second has to find what the
    // first saved. The other tests here use ":memory:" or the default.
    const std::string store = dir.File("store.db");
    {
        // The braces end the first session before the second opens the same file, as a restart of
        // the game would.
        Session s({.storePath = store, .scene = "Driving"});
        // The icon is looked up before the teleport and again after it, so the test sees it both
        // present and gone. The commands between the lookups that only act print nothing, which is
        // why the expected text below can be one unbroken run.
        const std::string out =
            s.Run(std::string(kDrive) +
                  "wait 1.5\nfind Fajo1_icon\nteleport World/CashBundles/Fajo1/Cash\n"
                  "wait 0.3\nget coins\nget Fajo1\nget recompensasEncontradas\n"
                  "text TextRewardEncontradas\nfind Fajo1\nfind Fajo1_icon\nmap\nevents\n");
        // One string for the whole stretch also fixes the order of the lines. The balance is 1000
        // + 500 = 1500, and one of fifty icons has left the map, which leaves 49.
        EXPECT_NE(out.find("Fajo1_icon active\ncoins=int:1500\nFajo1=str:collected\n"
                           "recompensasEncontradas=int:1\nTextRewardEncontradas: \"1/50\"\n"
                           "Fajo1 absent\nFajo1_icon absent\nmap mode=navigator "
                           "destination=2024,1147 icons=49\n"),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find("event Fajo_City_Encontrado\nevent Fajo1_Encontrado\n"
                           "event earn_virtual_currency virtual_currency_name=money value=500\n"),
                  std::string::npos)
            << out;
    }
    // kDrive is left out on purpose: running it again would set the coins back to 1000 and hide
    // whether 1500 was really saved.
    Session s({.storePath = store, .scene = "Driving"});
    // The last teleport uses coordinates, since the runner rejects a name that has no active
    // object and Fajo1 is gone by now. The coins read after it must still be 1500.
    const std::string out = s.Run(
        "wait 1.5\nfind Fajo1\nfind Fajo2_icon\nobjects RewardCash\nmap\n"
        "teleport -950 1 -44 90\nwait 0.3\nget coins\n");
    EXPECT_NE(out.find("Fajo1 absent\nFajo2_icon active\n"), std::string::npos) << out;
    // The cut runs to the end of the output, not just to the end of that line, so words of later
    // commands are in the list too. The "/Fajo" filter below keeps them out of the count.
    const auto paths = Words(out.substr(out.find("objects RewardCash:")));
    EXPECT_EQ(
        std::count_if(paths.begin(), paths.end(),
                      [](const std::string& p) { return p.find("/Fajo") != std::string::npos; }),
        49);
    // Whole words are compared because a search for part of the path, such as "Fajo1", would also
    // hit Fajo10 to Fajo19.
    EXPECT_EQ(std::find(paths.begin(), paths.end(), "World/CashBundles/Fajo1/Cash"), paths.end());
    EXPECT_NE(out.find("icons=49\n"), std::string::npos) << out;
    EXPECT_NE(out.find("coins=int:1500\n"), std::string::npos) << out;
}

TEST(CashBundles, TheFiftiethOffersTheWranglerAndABundleWithoutItsNoticeStays) {
    // Starting the counter at 49 makes a single pickup the fiftieth, so the other bundles need not
    // be collected. The click then has to unlock car 19 and also select it in place of car 13.
    Session s({.storePath = ":memory:", .scene = "Driving"});
    std::string out =
        s.Run(std::string(kDrive) +
              "set recompensasEncontradas int:49\nwait 1\nteleport World/CashBundles/Fajo2/Cash\n"
              "wait 0.3\nfind PanelRecompensaMoto\nclick DesbloquearMoto\nwait 2\n"
              "get unlockCar19\nget CarSelected\nget classCar\nevents\n");
    EXPECT_NE(
        out.find(
            "PanelRecompensaMoto active\nunlockCar19=int:1\nCarSelected=int:19\nclassCar=str:M\n"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("event Desbloqueado_Wrangler\n"), std::string::npos) << out;

    // A fresh in-memory store, so neither the fiftieth bundle nor the unlocked car above affects
    // this half.
    Session bare({.storePath = ":memory:", .scene = "Driving"});
    bare.Run(std::string(kDrive) + "wait 1\n");
    // The panel can be looked up only once the scene is up, hence the separate Run before it. With
    // the panel inactive, reaching a bundle must change nothing: no key, no coins, and the bundle
    // still there to be found later.
    bare.rt().Find("PanelRewardCity")->SetActive(false);
    out = bare.Run(
        "teleport World/CashBundles/Fajo3/Cash\nwait 0.3\nget Fajo3\nget coins\nfind Fajo3\n");
    // The entire output is compared, so a stray extra line would fail as well.
    EXPECT_EQ(out, "Fajo3=absent\ncoins=int:1000\nFajo3 active\n");
}

// A found bundle is saved under its parent's name, as in Fajo1=str:collected. If another feature
// wrote the same key, the two would overwrite each other in the store, so a new bundle name must
// stay clear of the other keys.
TEST(CashBundles, FiftyParentsWhoseNamesNoOtherStoredKeyUses) {
    std::vector<std::string> names;
    for (const auto& p : brontavel::world::TheLayout().places)
        if (p.group == "CashBundles") names.push_back(p.name);
    ASSERT_EQ(names.size(), 50u);
    // A set drops duplicates, so it still holds 50 entries only if no two names are equal.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 50u);
    // A run that writes what play writes: the first start, the garage, driving, a speed camera,
    // the milestones, the play clocks, a zone entry, and one bundle found.
    Session s({.storePath = ":memory:"});
    s.Run(
        "set Privacy int:1\nwait 2\nclick ClickGarage\nwait 1\nclick driveButton\nwait 3\n"
        "set distance float:30\nteleport World/Radares/SpeedCamera1\nteleport "
        "World/ZoneEntries/EntradaOffRoad\n"
        "wait 3\nteleport World/CashBundles/Fajo4/Cash\nwait 0.5\napp pause\napp resume\n");
    // A copy of the keys is taken after the script has finished, so it covers what the whole run
    // wrote.
    std::vector<std::string> keys = s.rt().store().Keys();
    // These two lookups prove that the run really reached a bundle and a zone entry. Without them
    // the loop below could pass merely because little had been written.
    EXPECT_NE(std::find(keys.begin(), keys.end(), "Fajo4"), keys.end());
    EXPECT_NE(std::find(keys.begin(), keys.end(), "Entrada_OffRoad"), keys.end());
    for (const std::string& name : names) {
        // This is the bundle the script picked up, so its own key is rightly in the store.
        if (name == "Fajo4") continue;
        for (const std::string& key : keys)
            EXPECT_NE(key, name);
        // Nor a key of the scene objects that save under their own names.
        s.rt().ForEachObject([&](engine::GameObject& o) {
            // A speed camera writes its tier under its object name and the mark for the top tier
            // under that name plus "A", for example SpeedCamera1 and SpeedCamera1A. The run passes
            // one camera at most, so the keys of the others are checked through their objects.
            if (o.GetComponent<brontavel::Radar>() == nullptr) return;
            EXPECT_NE(o.name(), name);
            EXPECT_NE(o.name() + "A", name);
        });
    }
}

TEST(CoinsVideo, AnEarnedVideoPaysAndCountsUpAClosedOneDropsTheRequest) {
    Session s;
    // The balance is set to 1200, and the earned video must bring it to 1700. The label is then
    // read twice, one second after the resetAll click and again 1.5 seconds later, to catch it on
    // the way and at rest.
    std::string out = s.Run(
        "set Privacy int:1\nset firstCoins int:1\nset coins int:1200\nwait 1.5\n"
        "click showAd\nwait 0.2\nads earn\nwait 0.2\nget coins\nfind PanelVideoCompleto\n"
        "events\nclick resetAll\nwait 1\ntext TextCoins\nwait 1.5\ntext TextCoins\n"
        "find coinsSound\n");
    EXPECT_NE(out.find("coins=int:1700\nPanelVideoCompleto active\n"), std::string::npos) << out;
    EXPECT_NE(
        out.find(
            "event Rewarded_Menu_Dinero\nevent earn_virtual_currency virtual_currency_name=money "
            "value=500\n"),
        std::string::npos)
        << out;
    // Counting up at 250 a second from 1200, then exactly the balance.
    const size_t first = out.find("TextCoins: \"$ ");
    ASSERT_NE(first, std::string::npos) << out;
    // 14 is the length of the searched text TextCoins: "$ with its trailing space, so the number
    // starts right there, and stoi stops at the closing quote.
    const int shown = std::stoi(out.substr(first + 14));
    // One second at 250 a second puts the label near 1450. The wide bounds allow for some delay,
    // yet still exclude both a label that has not moved and one that jumped straight to 1700.
    EXPECT_GT(shown, 1300);
    EXPECT_LT(shown, 1700);
    // The 500 coins take two seconds to count, and 2.5 have passed, so the label must have stopped
    // on the balance and the sound must be off.
    EXPECT_NE(out.find("TextCoins: \"$ 1700\"\ncoinsSound inactive\n"), std::string::npos) << out;

    // Closed without the reward: nothing, and a later video asked for elsewhere pays nothing here.
    out = s.Run("wait 1\nclick showAd\nwait 0.2\nads close\nwait 1\nget coins\n");
    EXPECT_EQ(out, "coins=int:1700\n");
    // The video is requested on the holder itself rather than through the menu's showAd button,
    // which stands for a request made by some other part of the game.
    auto* holder = s.rt().Find("Rewarded")->GetComponent<brontavel::AdmobManagerRewarded>();
    // If no video were loaded, the unchanged balance below would prove nothing, so the test stops
    // here in that case.
    ASSERT_EQ(holder->VideoCargado, 1);
    holder->ShowRewardBasedVideo();
    out = s.Run("wait 0.2\nads earn\nwait 0.5\nget coins\nfind PanelVideoCompleto\n");
    // Had the closed video left the menu's request pending, this reward would have been paid to it
    // and the balance would be 2200.
    EXPECT_EQ(out, "coins=int:1700\nPanelVideoCompleto inactive\n");
}

TEST(CoinsVideo, WithoutALoadedVideoTheNoConnectionPanelOpens) {
    Session s;
    // The load failure is set up before the first wait, so no video has been loaded by the time
    // showAd is clicked.
    const std::string out = s.Run(
        "ads load fail\nset Privacy int:1\nset firstCoins int:1\nwait 1.5\n"
        "click showAd\nfind PanelInternet\n");
    EXPECT_EQ(out, "PanelInternet active\n");
}

TEST(ZoneEntries, EachOuterZoneLogsItsFirstEntryOnceThenAllThree) {
    Session s({.storePath = ":memory:", .scene = "Driving"});
    // The Port is entered twice, by the bridge and, after a move away, by the causeway, which
    // tests that the second way in does not count as another first entry. Entrada_Todos is read
    // once after the Port alone and once after the last zone.
    const std::string out = s.Run(std::string(kDrive) +
                                  "wait 1\nteleport World/ZoneEntries/EntradaPortBridge\nwait "
                                  "0.3\nteleport -1440 1 -315 90\nwait 0.3\n"
                                  "teleport World/ZoneEntries/EntradaPortCauseway\nwait 0.3\nget "
                                  "Entrada_Port\nget Entrada_Todos\n"
                                  "teleport World/ZoneEntries/EntradaIndustryAvenue\nwait 0.3\n"
                                  "teleport World/ZoneEntries/EntradaOffRoad\nwait 0.3\nget "
                                  "Entrada_Industry\nget Entrada_OffRoad\n"
                                  "get Entrada_Todos\nevents\n");
    EXPECT_NE(out.find("Entrada_Port=int:1\nEntrada_Todos=absent\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Entrada_Industry=int:1\nEntrada_OffRoad=int:1\nEntrada_Todos=int:1\n"),
              std::string::npos)
        << out;
    std::vector<std::string> entries;
    // Event lines read "event Port_Enter", so the suffix picks out the event names and skips
    // stored keys such as Entrada_Port.
    for (const auto& w : Words(out))
        if (w.ends_with("_Enter")) entries.push_back(w);
    // Comparing the complete list checks order and count together: a second Port_Enter from the
    // causeway would make it five entries long.
    EXPECT_EQ(entries, (std::vector<std::string>{"Port_Enter", "Industry_Enter", "OffRoad_Enter",
                                                 "All_Zones_Enter"}));
}

TEST(ZoneGuidance, ADirectionVolumePointsTheArrowAtItsZoneUntilItIsLeft) {
    Session s({.storePath = ":memory:", .scene = "Driving"});
    std::string out = s.Run(
        std::string(kDrive) +
        "wait 1\nfind panelDirectionArrow\nteleport World/PortZone/PortDirectionIndustry\n"
        "wait 0.3\nfind panelDirectionArrow\nfind PortText\nfind IndustryText\nfind ArrowPort\n"
        "text meter\n");
    EXPECT_NE(out.find("panelDirectionArrow inactive\npanelDirectionArrow active\nPortText active\n"
                       "IndustryText inactive\nArrowPort active\n"),
              std::string::npos)
        << out;
    // The distance to the Port's target, in whole metres.
    const engine::Vector3 car = s.rt().Find("Player(Clone)")->transform().position();
    const engine::Vector3 target = s.rt().Find("portTarget")->transform().position();
    // The cast drops the fraction just as the meter does. Rounding here would be one metre off for
    // about half of the possible distances.
    const int metres = static_cast<int>(engine::Vector3::Distance(car, target));
    EXPECT_NE(out.find("meter: \"" + std::to_string(metres) + " m\""), std::string::npos) << out;
    // Leaving takes effect in two steps. After 0.3 seconds the Port's arrow is already off while
    // the panel is still active, and 0.4 seconds later the panel is off too.
    out = s.Run(
        "teleport -1440 1 -315 90\nwait 0.3\nfind panelDirectionArrow\nfind ArrowPort\nwait 0.4\n"
        "find panelDirectionArrow\n");
    EXPECT_EQ(out,
              "panelDirectionArrow active\nArrowPort inactive\npanelDirectionArrow inactive\n");
}

TEST(ZoneGuidance, TheArrowTurnsByTheTargetsBearingAndTheMeterTruncates) {
    Game g;
    // The scene holds only what the guidance needs, wired by hand, so the car stays at the origin
    // and the expected angles and distances are plain numbers.
    g.rt().RegisterScene("Tiny", [](engine::Scene& s) {
        auto& car = s.Create("Player(Clone)");
        auto& look = s.Create("LookAtZones").AddComponent<brontavel::LookAtZones>();
        auto& arrow = s.Create("arrow");
        arrow.AddComponent<engine::RectTransform>();
        look.arrow = &arrow;
        look.meter = &s.Create("meter").AddComponent<engine::Text>();
        look.objective = &s.Create("target");
        // Set directly, so that no direction volume has to be driven into.
        look.port = true;
        (void)car;
    });
    g.rt().LoadScene("Tiny");
    g.Frames(2);
    auto* target = g.rt().Find("target");
    auto* rect = g.Component<engine::RectTransform>("arrow");
    // 35.9 is chosen because truncation gives 35 where rounding would give 36.
    target->transform().SetLocalPosition({0, 0, 35.9f});
    g.Frames(1);
    EXPECT_EQ(g.TextOf("meter"), "35 m");
    // A target straight ahead along +z is the zero bearing: the turn about z is 0, while y holds a
    // constant half turn.
    EXPECT_NEAR(rect->localRotation.y, 180, 1e-3);
    EXPECT_NEAR(rect->localRotation.z, 0, 1e-3);
    // Directly to the side along +x, a quarter turn from the first position, so z must go from 0
    // to 90.
    target->transform().SetLocalPosition({20, 0, 0});
    g.Frames(1);
    EXPECT_NEAR(rect->localRotation.z, 90, 1e-3);
}

TEST(Minimap, TheFullMapTakesAMarkAndTheBackKeyClosesSettingsThenTheMap) {
    Session s({.storePath = ":memory:", .scene = "Driving"});
    // The first tap alone leaves MarcaMini inactive; it is active once AddZone has been clicked
    // and the map closed, and a second tap turns it off again. The first back closes only
    // CanvasSettings and leaves the map in full mode, and the second returns it to navigator mode.
    std::string out = s.Run(
        std::string(kDrive) +
        "wait 1\nmap\nclick ButtonMinimap\nframes 1\nmap\npress FullMap\nrelease FullMap\n"
        "frames 1\nfind MarcaMini\nclick AddZone\nfind CanvasSettings\nback\nfind CanvasSettings\n"
        "map\nback\nmap\nframes 1\nfind MarcaMini\npress FullMap\nrelease FullMap\nframes 1\nfind "
        "MarcaMini\n");
    EXPECT_EQ(out,
              "map mode=navigator destination=2024,1147 icons=50\n"
              "map mode=full destination=2024,1147 icons=50\n"
              "MarcaMini inactive\nCanvasSettings active\nCanvasSettings inactive\n"
              "map mode=full destination=2024,1147 icons=50\n"
              "map mode=navigator destination=2024,1147 icons=50\nMarcaMini active\nMarcaMini "
              "inactive\n");
    // The player icon stands at the car's map position.
    s.Run("teleport World/Radares/SpeedCamera1\nframes 2\n");
    auto* nav = engine::MinimapNavigator::Current(s.rt());
    // The expected place comes from the navigator's own conversion, so the test does not repeat
    // the scale of the real map.
    const engine::Vector2 at =
        nav->WorldToMap(s.rt().Find("Player(Clone)")->transform().position());
    const engine::Vector2 icon =
        s.rt().Find("PlayerIcon")->GetComponent<engine::RectTransform>()->anchoredPosition;
    EXPECT_NEAR(icon.x, at.x, 0.5f);
    EXPECT_NEAR(icon.y, at.y, 0.5f);
    auto* mark = s.rt().Find("Marca")->GetComponent<engine::Image>();
    // The second tap took the mark away, which shows here as zero opacity. The object keeps its
    // position, so the checks below can still read it.
    EXPECT_EQ(mark->color.a, 0);
    // The tap at the area's centre put the mark there, and the arrow points from the player
    // icon to it.
    EXPECT_EQ(s.rt().Find("Marca")->GetComponent<engine::RectTransform>()->anchoredPosition,
              (engine::Vector2{337, 487}));
    const auto& lines = s.rt().log().lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Correct Cursor Pos: 337 487"), lines.end());
    const engine::Vector2 m{337, 487};
    // atan2 measures from the x axis, while an arrow with no rotation points up, hence the 90
    // degrees taken off. A mark straight above the player icon gives 90 - 90 = 0. The factor
    // 57.29578 turns radians into degrees.
    const float bearing = std::atan2(m.y - icon.y, m.x - icon.x) * 57.29578f - 90;
    EXPECT_NEAR(s.rt().Find("ArrowMarca")->GetComponent<engine::RectTransform>()->localRotation.z,
                bearing, 0.01f);
    // Time must run at normal speed again after the map and the settings have been closed.
    EXPECT_EQ(s.rt().time().timeScale, 1);
}

TEST(Minimap, IconsSitAtTheirWorldPlacesAndChallengeIconsAreEnlarged) {
    Game g;
    g.rt().RegisterScene("Tiny", [](engine::Scene& s) {
        auto& map = s.Create("Map");
        auto& nav = map.AddComponent<engine::MinimapNavigator>();
        // 200 world units across a map of 400 give two map units per world unit, with the world's
        // origin at the map's centre.
        nav.worldMin = {-100, -100};
        nav.worldMax = {100, 100};
        nav.mapSize = {400, 400};
        auto& thing = s.Create("Thing");
        thing.transform().SetLocalPosition({50, 0, -25});
        auto& draw = thing.AddComponent<engine::DrawOnMap>();
        draw.iconName = "Thing_icon";
        auto& race = map.CreateChild("Icons").CreateChild("race");
        race.AddComponent<engine::RectTransform>().sizeDelta = {40, 40};
        race.AddComponent<brontavel::MapIcon>();
        auto& destination = s.Create("Destination");
        destination.transform().SetLocalPosition({10, 0, 20});
        // The destination is handed over through DestinosMapa, not set on the navigator, so the
        // last two checks cover that link.
        s.Create("DestinosMapa").AddComponent<brontavel::DestinosMapa>().cube = &destination;
    });
    g.rt().LoadScene("Tiny");
    g.Frames(2);
    auto* nav = g.Component<engine::MinimapNavigator>("Map");
    nav->PlaceIcons();
    auto* icon = g.Component<engine::RectTransform>("Thing_icon");
    // The scene never creates a Thing_icon object; it must have come from DrawOnMap and its
    // iconName.
    ASSERT_NE(icon, nullptr);
    // World x 50 becomes map x 100 and world z -25 becomes map y -50; height plays no part.
    EXPECT_EQ(icon->anchoredPosition, (engine::Vector2{100, -50}));
    // The race icon was placed under the map by hand, without a DrawOnMap, and is not counted.
    EXPECT_EQ(nav->iconCount(), 1u);
    EXPECT_EQ(g.Component<engine::RectTransform>("race")->sizeDelta, (engine::Vector2{90, 90}));
    EXPECT_EQ(nav->destination().x, 10);
    EXPECT_EQ(nav->destination().z, 20);
}

// An icon follows its object wherever a change puts it: the object itself, a parent or the top
// object moved, turned or scaled, or the object under another parent.
TEST(Minimap, AnIconFollowsItsObjectAndTheObjectsAboveIt) {
    Game g;
    g.rt().RegisterScene("Tiny", [](engine::Scene& s) {
        auto& nav = s.Create("Map").AddComponent<engine::MinimapNavigator>();
        nav.worldMin = {-100, -100};
        nav.worldMax = {100, 100};
        nav.mapSize = {400, 400};
        // Two parents above the object let a change at either level move it without touching its
        // own local position.
        auto& thing = s.Create("Top").CreateChild("Mid").CreateChild("Thing");
        thing.transform().SetLocalPosition({5, 0, 5});
        thing.AddComponent<engine::DrawOnMap>().iconName = "Thing_icon";
        s.Create("Other").transform().SetLocalPosition({-30, 0, 40});
    });
    g.rt().LoadScene("Tiny");
    g.Frames(2);
    auto& nav = *g.Component<engine::MinimapNavigator>("Map");
    nav.PlaceIcons();
    engine::GameObject* thing = g.rt().Find("Top/Mid/Thing");
    ASSERT_NE(thing, nullptr);
    auto& top = g.rt().Find("Top")->transform();
    auto& mid = g.rt().Find("Top/Mid")->transform();
    auto& icon = *g.Component<engine::RectTransform>("Thing_icon");
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes add up, since nothing is reset between them. Thing starts at (5, 5) in x and z,
    // which is (10, 10) on the map. The first change takes it to (-10, 20), shown at (-20, 40),
    // and moving the parent by (7, -3) takes it to (-3, 17), shown at (-6, 34).
    const Change changes[] = {
        {"object moved", [&] { thing->transform().SetLocalPosition({-10, 0, 20}); }},
        {"parent moved", [&] { mid.SetLocalPosition({7, 0, -3}); }},
        {"top turned", [&] { top.SetLocalRotation(engine::Quaternion::Euler(0, 90, 0)); }},
        {"top scaled", [&] { top.SetLocalScale({2, 2, 2}); }},
        {"other parent", [&] { thing->SetParent(g.rt().Find("Other"), false); }},
    };
    for (const Change& c : changes) {
        const engine::Vector2 before = icon.anchoredPosition;
        c.apply();
        nav.PlaceIcons();
        // This guards the next check: a change that moved nothing would otherwise pass with an
        // icon that is never updated.
        EXPECT_NE(icon.anchoredPosition, before) << c.what;
        EXPECT_EQ(icon.anchoredPosition, nav.WorldToMap(thing->transform().position())) << c.what;
    }
}

}  // namespace

namespace {

TEST(RunnerObjects, PathsOfAComponentsObjectsTeleportToThemAndNoMapInTheMenu) {
    Session menu;
    // A component that no object carries yields its heading with nothing after it, not an error.
    EXPECT_EQ(menu.Run("set Privacy int:1\nwait 0.5\nmap\nobjects RewardCash\n"),
              "map none\nobjects RewardCash:\n");
    // Fail is used for scripts that are meant to stop with an error, and it returns the message to
    // search.
    EXPECT_NE(menu.Fail("teleport Nowhere\n").find("no active object 'Nowhere'"),
              std::string::npos);
    EXPECT_NE(menu.Fail("objects\n").find("expected: objects COMPONENT"), std::string::npos);

    Session s({.storePath = ":memory:", .scene = "Driving"});
    const std::string out =
        s.Run(std::string(kDrive) +
              "wait 1\nobjects PassCheck\nteleport World/Radares/SpeedCamera4\nwhere\n");
    // The paths are expected on one line and in this order, so adding, renaming or reordering a
    // zone entry means changing this text.
    EXPECT_NE(
        out.find(
            "objects PassCheck: World/ZoneEntries/EntradaPortBridge "
            "World/ZoneEntries/EntradaPortCauseway "
            "World/ZoneEntries/EntradaIndustryAvenue World/ZoneEntries/EntradaIndustryCauseway "
            "World/ZoneEntries/EntradaOffRoad\n"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("x=-1620.0 z=-300.0\n"), std::string::npos) << out;
}

}  // namespace
