// The road of one race as a player takes it at the prompt: into the marker, the start button,
// the reload with the zone, the countdown, five opponents, the laps on autopilot, the finish
// screen, the collect and the way back to free roam; and a lost race, a leave during the
// countdown, and the markers' panel, rewards and counts.
#include <set>

#include "driving/car_additions.h"
#include "driving/ghost_player.h"
#include "driving/pruebas.h"
#include "driving/race.h"
#include "engine/ads.h"
#include "engine/analytics.h"
#include "engine/animator.h"
#include "engine/resources.h"
#include "shell/interstitial.h"
#include "tests/harness.h"

namespace {

using brontavel::Race;
using brontavel::testing::Session;

using brontavel::testing::kToDriving;

struct Drive {
    Session s{{.storePath = ":memory:", .dt = 1.0f / 30}};
    Drive() { s.Run(kToDriving); }
    engine::Runtime& rt() { return s.rt(); }
    Race* race() { return rt().FindObjectOfType<Race>(); }
    std::string Text(const char* name) {
        engine::GameObject* o = rt().Find(name);
        auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "<hidden>";
    }
    std::vector<std::string> Events() {
        std::vector<std::string> out;
        for (const auto& e : rt().Get<engine::Analytics>().TakeNew()) out.push_back(e.name);
        return out;
    }
    // Into the marker and through its start button to the reloaded scene with the race.
    void Launch(const char* marker) {
        s.Run(std::string("teleport ") + marker + "\nwait 0.3\nclick BStart\nwait 1.2\n");
    }
};

bool Opens(const std::string& s, const std::string& head) {
    return s.rfind(head, 0) == 0;
}

bool Has(const std::vector<std::string>& v, const std::string& x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

TEST(RaceFlow, FromTheMarkerThroughTheLapsToTheRewardAndBackToFreeRoam) {
    Drive d;
    EXPECT_EQ(d.s.Run("race\n"), "race none\n");
    d.Events();
    d.s.Run("teleport PruebaCarrera1\nwait 0.3\n");
    EXPECT_FLOAT_EQ(d.rt().time().timeScale, 0.25f);  // standing still inside
    EXPECT_EQ(d.s.Run("text Reward\n"), "Reward: \"+$3000\"\n");  // the Skyline is class D
    EXPECT_EQ(d.s.Run("find NumberComplete\n"), "NumberComplete inactive\n");
    d.s.Run("click BStart\n");
    EXPECT_FLOAT_EQ(d.rt().time().timeScale, 1);
    EXPECT_EQ(brontavel::AdmobManagerInterstitial::typeGame(d.rt()), 1);
    EXPECT_TRUE(Has(d.Events(), "First_Challenge_Start"));
    d.s.Run("wait 1.2\n");
    EXPECT_EQ(d.s.Run("get RaceInt\nget RadarInt\nget ParkourInt\nget zoneMap\n"),
              "RaceInt=int:1\nRadarInt=int:0\nParkourInt=int:0\nzoneMap=int:2\n");
    EXPECT_TRUE(Opens(d.s.Run("scene\n"), "scenes: 1:Driving* 2:City"));
    Race* race = d.race();
    ASSERT_NE(race, nullptr);
    EXPECT_TRUE(Has(d.Events(), "Race_1_Start"));
    EXPECT_EQ(d.s.Run("text TextLaps /3\n"), "TextLaps /3: \"/2\"\n");
    d.s.Run("autopilot on\n");

    // The countdown: hidden, then " 3", " 2", " 1" and "GO!", each about a second; the
    // opponents wait for GO and the car is held meanwhile.
    std::vector<std::string> shown;
    engine::GameObject* ai = d.rt().Find("CarAI3(Clone)");
    ASSERT_NE(ai, nullptr);
    const engine::Vector3 aiStart = ai->transform().position();
    const engine::Vector3 carStart = d.rt().Find("Player(Clone)")->transform().position();
    for (int i = 0; i < 30 * 9; ++i) {
        d.s.Run("frames 1\n");
        const std::string t = d.Text("TextCountdown");
        if (t != "<hidden>" && (shown.empty() || shown.back() != t)) shown.push_back(t);
        if (race->Countdown > 0.6f) {
            EXPECT_FALSE(race->OpponentControl(3)->canControl);
            EXPECT_EQ(race->StartTimer, 0);
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{" 3", " 2", " 1", "GO!"}));
    EXPECT_EQ(d.s.Run("find TextCountdown\n"), "TextCountdown inactive\n");
    EXPECT_LT(engine::Vector3::Distance(d.rt().Find("Player(Clone)")->transform().position(), carStart), 25);
    d.s.Run("wait 5\n");
    EXPECT_GT(engine::Vector3::Distance(ai->transform().position(), aiStart), 30);
    EXPECT_EQ(d.s.Run("text TextLaps\n"), "TextLaps: \" 1\"\n");

    // The laps on autopilot, to the finish.
    for (int i = 0; i < 800 && !race->finished(); ++i) d.s.Run("wait 0.5\n");
    ASSERT_TRUE(race->finished()) << d.s.Run("race\n");
    EXPECT_EQ(d.s.Run("text TextLaps\n"), "TextLaps: \" 2\"\n");
    ASSERT_EQ(race->PosPlayer, 1) << "the autopilot should win against the class's opponents";
    EXPECT_EQ(d.s.Run("find Primero\nfind BCollect\n"), "Primero active\nBCollect inactive\n");
    d.s.Run("wait 4.6\n");
    EXPECT_EQ(d.s.Run("find BCollect\n"), "BCollect active\n");
    d.Events();
    // A double tap during the button swap pays once (a cash bundle on the course may have
    // paid before the finish).
    const int before = d.rt().store().GetInt("coins");
    d.s.Run("click BCollect\n");
    race->RecogerRecompensa();
    race->RecogerRecompensaX2();
    EXPECT_EQ(d.rt().store().GetInt("coins"), before + 3000);
    EXPECT_EQ(d.s.Run("get Race1completed\n"), "Race1completed=int:1\n");
    const auto events = d.Events();
    ASSERT_EQ(events, (std::vector<std::string>{"Race_1_Win", "earn_virtual_currency"}));
    d.s.Run("wait 1\n");
    EXPECT_EQ(d.s.Run("find BCollect\nfind ButtonSiguientePrueba\n"),
              "BCollect inactive\nButtonSiguientePrueba active\n");

    // Leave: the selectors clear at once; 0.9 s later free roam is back in the same scene.
    d.s.Run("set distance float:7\nclick ButtonSiguientePrueba\n");
    // The leave's interstitial request saves the tracker's clocks: the race's kilometres.
    auto* ghost = d.rt().Find("GhostPlayer")->GetComponent<brontavel::GhostPlayer>();
    EXPECT_EQ(d.s.Run("get RaceInt\n"), "RaceInt=int:0\n");
    EXPECT_GT(ghost->distance, 1.0f);
    EXPECT_FLOAT_EQ(d.rt().store().GetFloat("distance"), ghost->distance);
    d.s.Run("wait 1.2\n");
    EXPECT_EQ(d.s.Run("race\nfind CarAI1(Clone)\nfind PuntosPruebas\nfind TrafficManager\n"),
              "race none\nCarAI1(Clone) absent\nPuntosPruebas active\nTrafficManager active\n");
    EXPECT_TRUE(Opens(d.s.Run("scene\n"), "scenes: 1:Driving* 2:City"));  // the same scene
    EXPECT_EQ(brontavel::AdmobManagerInterstitial::typeGame(d.rt()), 0);
}

TEST(RaceFlow, ALostRacePaysNothingAndOffersTheRestartAndTheRedLeave) {
    Drive d;
    d.Launch("PruebaCarrera1");
    Race* race = d.race();
    ASSERT_NE(race, nullptr);
    // The car waits a minute at the start, then passes the path points by teleport: the
    // opponents are far ahead on the waypoints.
    d.s.Run("wait 60\n");
    for (int lap = 0; lap < race->laps(); ++lap)
        for (int i = 0; i < race->numTotalCheckpointsLap; ++i)
            d.s.Run("teleport Path" + std::to_string(i) + "\nwait 0.4\n");
    ASSERT_TRUE(race->finished()) << d.s.Run("race\n");
    EXPECT_NE(race->PosPlayer, 1);
    d.s.Run("wait 4.6\n");
    EXPECT_EQ(d.s.Run("find Ultimo\nfind ButtonRestart\nfind BCollect\nfind TextContinue\n"),
              "Ultimo active\nButtonRestart active\nBCollect inactive\nTextContinue inactive\n");
    engine::GameObject* leave = d.rt().Find("ButtonSiguientePrueba");
    ASSERT_NE(leave, nullptr);
    EXPECT_EQ(leave->GetComponent<engine::Image>()->color, engine::Color::Red());
    race->RecogerRecompensa();
    EXPECT_EQ(d.s.Run("get coins\nget Race1completed\n"), "coins=int:1000\nRace1completed=absent\n");
}

TEST(RaceFlow, LeavingFromThePausePanelDuringTheCountdownRestoresFreeRoam) {
    Drive d;
    d.Launch("PruebaCarrera3");
    EXPECT_TRUE(Opens(d.s.Run("scene\n"), "scenes: 1:Driving* 3:Industry"));
    const std::string report = d.s.Run("race\n");
    EXPECT_EQ(report.substr(0, 14), "race position=");
    EXPECT_NE(report.find(" lap=1/2 checkpoint=0 countdown=8 timer=00:00:00\n"), std::string::npos)
        << report;
    d.s.Run("wait 2\nclick RacePause\nclick ButtonSalirP\n");
    EXPECT_EQ(d.s.Run("get RaceInt\n"), "RaceInt=int:0\n");
    d.s.Run("wait 1.2\n");
    EXPECT_EQ(d.s.Run("race\nfind CarAI5(Clone)\nfind RaceManager\nfind PanelFinish\n"),
              "race none\nCarAI5(Clone) absent\nRaceManager absent\nPanelFinish inactive\n");
}

TEST(RaceFlow, MarkersShowTheClassRewardAndTheCountAndSlowTimeOnlyUntilTheStart) {
    Drive d;
    d.s.Run("set Race4completed int:2\n");
    d.s.Run("teleport PruebaCarrera4\nwait 0.3\n");
    EXPECT_EQ(d.s.Run("text NumberComplete\n"), "NumberComplete: \"2\"\n");
    // Time runs at a quarter inside: the first marker's panel goes 0.55 s of play later.
    d.s.Run("teleport PruebaParkour2\nwait 3\n");
    EXPECT_EQ(d.s.Run("text Reward\nfind NumberComplete\n"),
              "Reward: \"+$1500\"\nNumberComplete inactive\n");
    // Out of the marker: time runs again at once, the panel goes 0.55 s later.
    d.s.Run("teleport -1440 1 -315 90\nframes 8\n");  // physics steps at a quarter pace
    EXPECT_FLOAT_EQ(d.rt().time().timeScale, 1);
    EXPECT_EQ(d.s.Run("find PanelCarreras\n"), "PanelCarreras active\n");
    d.s.Run("wait 0.7\n");
    EXPECT_EQ(d.s.Run("find PanelCarreras\n"), "PanelCarreras inactive\n");
    // The start of the parkour marker: its own interstitial type and zone, and no second
    // first-challenge event.
    d.s.Run("set PruebaIniciada1 int:1\n");
    d.Events();
    d.Launch("PruebaParkour2");
    EXPECT_EQ(d.s.Run("get ParkourInt\nget RaceInt\nget zoneMap\n"),
              "ParkourInt=int:2\nRaceInt=int:0\nzoneMap=int:5\n");
    EXPECT_TRUE(Opens(d.s.Run("scene\n"), "scenes: 1:Driving* 5:Port"));
    EXPECT_FALSE(Has(d.Events(), "First_Challenge_Start"));
}

// A won race without driving it: the last checkpoint passed in first place.
void Win(Drive& d, Race& race) {
    auto* positions = d.rt().FindObjectOfType<brontavel::Posiciones6Player>();
    ASSERT_NE(positions, nullptr);
    positions->SetEnabled(false);
    positions->Posicion = 1;
    race.TotalCheckpoints = race.numTotalCheckpoints;
}

TEST(RaceFlow, TheBonusVideoPaysTheRewardPlus500OnceAndTheLeaveShowsNoAd) {
    Drive d;
    d.Launch("PruebaCarrera1");
    Race* race = d.race();
    ASSERT_NE(race, nullptr);
    d.s.Run("wait 8.5\n");
    Win(d, *race);
    d.s.Run("wait 4.7\n");
    EXPECT_EQ(d.s.Run("find BCollectx2\nfind PanelX2\n"), "BCollectx2 active\nPanelX2 inactive\n");
    // A confirmation before the video's reward pays nothing.
    race->RecogerRecompensaX2();
    EXPECT_EQ(d.s.Run("get coins\n"), "coins=int:1000\n");
    d.Events();
    d.s.Run("click BCollectx2\nwait 0.2\nads earn\nwait 0.5\n");
    EXPECT_EQ(d.s.Run("find PanelX2\n"), "PanelX2 active\n");
    d.s.Run("click BConfirmarReward\n");
    race->RecogerRecompensaX2();  // a second press
    race->RecogerRecompensa();    // and a plain collect after it
    EXPECT_EQ(d.s.Run("get coins\nget Race1completed\n"), "coins=int:4500\nRace1completed=int:1\n");
    std::vector<std::string> names;
    double earned = 0;
    for (const auto& e : d.rt().Get<engine::Analytics>().TakeNew()) {
        if (e.name.rfind("paid_", 0) == 0 || e.name.rfind("cohort_", 0) == 0) continue;
        names.push_back(e.name);
        if (e.name == "earn_virtual_currency")
            for (const auto& p : e.params)
                if (p.key == "value" && std::holds_alternative<double>(p.value))
                    earned = std::get<double>(p.value);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Race_1_Win", "Reward_Challenge", "earn_virtual_currency"}));
    EXPECT_EQ(earned, 3500);
    EXPECT_TRUE(race->HaVistoRewarded);
    // Leaving after the video asks for no interstitial: the tracker's clocks are not saved
    // on the way (the scene's tracker holds 0 km, the store 7).
    d.s.Run("set distance float:7\nwait 1\nclick ButtonSiguientePrueba\nwait 1.2\n");
    EXPECT_EQ(d.s.Run("race\nget distance\n"), "race none\ndistance=float:7\n");
}

TEST(RaceFlow, TheLeaveStepRunsOnceEvenWhenTheRaceOutlivesItsObjects) {
    Drive d;
    d.Launch("PruebaCarrera1");
    Race* race = d.race();
    ASSERT_NE(race, nullptr);
    // The race's object taken out of the template, so the template's end leaves it alive.
    race->gameObject().SetParent(nullptr);
    auto* controls = d.rt().Find("Controller Buttons")->GetComponent<engine::Animator>();
    auto count = [&] {
        return std::count(controls->played().begin(), controls->played().end(), "DegradadoPositivo");
    };
    const auto before = count();
    race->continuar();
    race->continuar();  // a second press changes nothing
    d.s.Run("wait 3\n");
    EXPECT_EQ(d.rt().Find("Carrera(Clone)"), nullptr);
    EXPECT_EQ(count() - before, 1);
    EXPECT_EQ(brontavel::AdmobManagerInterstitial::typeGame(d.rt()), 0);
}

TEST(RaceFlow, TheRaceGoesOnWithoutAnOpponentOrAPlayerCar) {
    // A class with no opponent cars, and an opponent object whose name is too short.
    brontavel::testing::Game g;
    g.store().SetString("classCar", "Z");
    g.store().SetInt("RaceInt", 2);
    const engine::Template* t = g.rt().Get<engine::Resources>().LoadTemplate("Challenges/Race2");
    ASSERT_NE(t, nullptr);
    engine::GameObject* root = g.rt().Instantiate(*t);
    root->CreateChild("CarAI1").AddComponent<brontavel::RaceAI>();
    g.Frames(60);
    EXPECT_EQ(g.rt().Find("CarAI1(Clone)"), nullptr);
    auto* race = root->transform().Find("CheckpointPlayer")->gameObject().GetComponent<Race>();
    EXPECT_EQ(race->RewardCoins, 12000);
    EXPECT_EQ(race->laps(), 2);
    race->continuar();
    g.Frames(60);
    EXPECT_EQ(g.rt().Find("Carrera(Clone)"), nullptr);
}

TEST(RaceCommands, TeleportByPathAutopilotInFreeRoamAndBadArguments) {
    Session menu;
    EXPECT_EQ(menu.Fail("autopilot on\n"), "line 1: no player car\n");
    EXPECT_EQ(menu.Fail("teleport ClickGarage\n"), "line 1: no player car\n");  // a menu button
    EXPECT_EQ(menu.Run("race\n"), "race none\n");
    Drive d;
    EXPECT_EQ(d.s.Fail("autopilot maybe\n"), "line 1: expected: autopilot on|off\n");
    EXPECT_EQ(d.s.Fail("race now\n"), "line 1: race takes no argument\n");
    EXPECT_EQ(d.s.Fail("teleport Nowhere\n"), "line 1: no active object 'Nowhere'\n");
    EXPECT_EQ(d.s.Fail("teleport 1 2 3\n"), "line 1: expected: teleport X Y Z YAW (each -100000 to 100000), not '1 2 3'\n");
    // A hierarchy path, and the marker's heading.
    d.s.Run("teleport World/PuntosPruebas/PruebaCarrera2\nframes 1\n");
    EXPECT_EQ(d.s.Run("where\n"), "where zones=City,CityNorth,CitySouth x=-600.0 z=-480.0\n");
    // In free roam the autopilot keeps to the road the car is on.
    d.s.Run("teleport -1440 1 -315 90\nautopilot on\nwait 12\n");
    engine::GameObject* car = d.rt().Find("Player(Clone)");
    const engine::Vector3 p = car->transform().position();
    EXPECT_GT(p.x, -1300);
    EXPECT_NEAR(p.z, -310, 12);  // on CityMain
    d.s.Run("autopilot off\n");
    EXPECT_FALSE(d.rt().Find("Gas")->GetComponent<engine::TouchButton>()->pressed);
}

TEST(RaceFlow, ALostCarIsPutBackOnTheLastPassedPointOnceIn3Seconds) {
    Drive d;
    d.Launch("PruebaCarrera1");
    Race* race = d.race();
    ASSERT_NE(race, nullptr);
    engine::GameObject* car = d.rt().Find("Player(Clone)");
    auto far = [&] { d.s.Run("autopilot off\nteleport -700 1 -600 0\nwait 0.5\n"); };
    auto from = [&](engine::Vector3 p) { return engine::Vector3::Distance(car->transform().position(), p); };
    // Lost before the first checkpoint: back on the start pose, with the flash and the sign.
    d.s.Run("autopilot on\nwait 11\n");
    ASSERT_EQ(race->CuentaCheckpoints, 0);
    far();
    EXPECT_LT(from(race->initialPos), 3);
    EXPECT_EQ(d.s.Run("find Flash\nfind WrongWay\n"), "Flash active\nWrongWay active\n");
    far();  // within 3 s: no second respawn
    EXPECT_GT(from(race->initialPos), 100);
    d.s.Run("wait 3\n");
    EXPECT_LT(from(race->initialPos), 3);
    // Lost after two checkpoints: back on "Path1".
    d.s.Run("wait 3\nautopilot on\n");
    for (int i = 0; i < 120 && race->CuentaCheckpoints < 2; ++i) d.s.Run("wait 0.5\n");
    ASSERT_EQ(race->CuentaCheckpoints, 2);
    d.s.Run("wait 3\n");
    far();
    d.s.Run("wait 1.5\n");  // one waypoint of progress lost a frame, down to the first ones
    const engine::Vector3 at = d.rt().Find("Path1")->transform().position();
    EXPECT_LT(from(at), 3);
}

}  // namespace

namespace {

// What Find gives for a name, worked out by walking the open scenes: the first active object
// of the name, else the first at the end of a path of that name.
engine::GameObject* WalkFirst(engine::Runtime& rt, const std::string& name) {
    const auto all = rt.FindAll(name);
    return all.empty() ? nullptr : all.front();
}

}  // namespace

// Find answers from an index of names; in a race in the City (thousands of objects, many
// names shared, the opponents made and some objects switched off) it gives what the walk
// gives, for every name there is, and for paths.
TEST(RaceFlow, FindGivesWhatAWalkOfTheWorldGivesForEveryName) {
    Drive d;
    d.Launch("PruebaCarrera1");
    d.s.Run("wait 5\n");
    std::set<std::string> names;
    d.rt().ForEachObject([&](engine::GameObject& o) { names.insert(o.name()); });
    ASSERT_GT(names.size(), 500u);
    int shared = 0;
    for (const std::string& name : names) {
        ASSERT_EQ(d.rt().Find(name), WalkFirst(d.rt(), name)) << name;
        shared += d.rt().FindAll(name).size() > 1;
    }
    EXPECT_GT(shared, 10);
    for (const char* path : {"Player(Clone)/Body", "CarAI1(Clone)", "/Canvas", "Nothing/At/All"})
        EXPECT_EQ(d.rt().Find(path), WalkFirst(d.rt(), path)) << path;
}
