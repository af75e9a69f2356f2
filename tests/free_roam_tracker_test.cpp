// The free-roam tracker: jumps paid by air time, falls respawned at their points, the distance
// with its reward-car offers, and the play clocks stored when the app pauses.
#include <cmath>
#include <sstream>

#include "driving/ghost_player.h"
#include "engine/analytics.h"
#include "engine/animator.h"
#include "tests/harness.h"

namespace {

using brontavel::GhostPlayer;
using brontavel::testing::Game;
using brontavel::testing::Session;

// A tiny scene: a tracker and a parked car whose controller does not run, so a test sets
// its airborne flag by hand.
struct Flight {
    Game g;
    GhostPlayer* ghost = nullptr;
    brontavel::GameCarController* car = nullptr;
    Flight() {
        g.rt().RegisterScene("Tiny", [](engine::Scene& s) {
            auto& player = s.Create("Player(Clone)");
            player.AddComponent<brontavel::GameCarController>().SetEnabled(false);
            auto& tracker = s.Create("GhostPlayer").AddComponent<GhostPlayer>();
            for (auto [field, name] : {std::pair{&tracker.PanelJumps, "PanelJumps"},
                                       {&tracker.PanelRecompensaMoto, "PanelRecompensaMoto"}}) {
                auto& panel = s.Create(name);
                panel.AddComponent<engine::Animator>();
                panel.SetActive(false);
                *field = &panel;
            }
        });
        g.store().SetInt("coins", 1000);
        g.store().SetInt("multiplica", 1);
        g.store().SetInt("multiplicaM", 1);
        g.rt().LoadScene("Tiny");
        g.Frames(2);
        ghost = g.Component<GhostPlayer>("GhostPlayer");
        car = g.Component<brontavel::GameCarController>("Player(Clone)");
    }
    // Flies for `frames` frames of 0.1 s, then lands.
    void Fly(int frames) {
        car->flying = 1;
        g.Frames(frames, 0.1f);
        car->flying = 0;
        g.Frames(1, 0.1f);
    }
    int Earned() {
        int total = 0;
        for (const auto& e : g.rt().Get<engine::Analytics>().events())
            if (e.name == "earn_virtual_currency")
                for (const auto& p : e.params)
                    if (p.key == "value") total += static_cast<int>(std::get<double>(p.value));
        return total;
    }
};

TEST(Jumps, PayRoundedAirTimesCoinsOnLandingAndOnlyPastOneAndAHalfSeconds) {
    const struct {
        int frames;  // of 0.1 s in the air
        int coins;
    } cases[] = {{14, 0}, {16, 151}, {20, 189}, {30, 284}};
    for (const auto& c : cases) {
        Flight f;
        f.Fly(c.frames);
        EXPECT_EQ(f.g.store().GetInt("coins"), 1000 + c.coins) << c.frames;
        EXPECT_EQ(f.Earned(), c.coins) << c.frames;
        EXPECT_EQ(f.ghost->rewardAirInt, c.coins) << c.frames;
    }
}

TEST(Jumps, ThePanelShowsPastOneAndAHalfSecondsAndFadesThreeSecondsAfterLanding) {
    Flight f;
    f.car->flying = 1;
    f.g.Frames(14, 0.1f);
    EXPECT_FALSE(f.g.Active("PanelJumps"));
    f.g.Frames(3, 0.1f);
    EXPECT_TRUE(f.g.Active("PanelJumps"));
    f.car->flying = 0;
    f.g.Frames(31, 0.1f);  // landed, then 3.0 s
    auto* anim = f.ghost->PanelJumps->GetComponent<engine::Animator>();
    EXPECT_EQ(anim->currentState(), "DegradadoNegativo");
    EXPECT_TRUE(f.g.Active("PanelJumps"));
    f.g.Frames(5, 0.1f);
    EXPECT_FALSE(f.g.Active("PanelJumps"));
}

TEST(Jumps, AnOverlapEndsTheFlightPaidWithoutAnEventAndAFallCancelsIt) {
    Flight f;
    f.car->flying = 1;
    f.g.Frames(20, 0.1f);
    f.ghost->collisionScript =
        &f.g.rt().Find("GhostPlayer")->AddComponent<brontavel::DetectCollision>();
    f.ghost->collisionScript->collisionB = true;
    f.g.Frames(1, 0.1f);
    EXPECT_EQ(f.g.store().GetInt("coins"), 1189);
    EXPECT_EQ(f.Earned(), 0);
    // While the flag stays set no flight is timed.
    f.g.Frames(30, 0.1f);
    EXPECT_EQ(f.ghost->timerInAir, 0);
    f.ghost->collisionScript->collisionB = false;

    // A fall pending: the flight is dropped, nothing is paid, the car is moved 1 s later.
    f.g.Frames(20, 0.1f);
    f.ghost->startTimer = true;
    f.ghost->moveTo = {10, 5, 20};
    f.car->flying = 0;
    f.g.Frames(5, 0.1f);
    EXPECT_FALSE(f.ghost->oneTimeAir);
    EXPECT_EQ(f.g.store().GetInt("coins"), 1189);
    f.g.Frames(7, 0.1f);
    EXPECT_FALSE(f.ghost->startTimer);
    const engine::Vector3 p = f.g.rt().Find("Player(Clone)")->transform().position();
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.z, 20);
}

// A line of the runner's output that starts with `prefix`.
std::string LineOf(const std::string& out, const std::string& prefix) {
    std::istringstream in(out);
    std::string line, found;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) found = line;
    return found;
}

float Field(const std::string& line, const std::string& key) {
    const size_t at = line.find(" " + key + "=");
    return at == std::string::npos ? NAN : std::stof(line.substr(at + key.size() + 2));
}

// The driving scene with the Bugatti; `sets` are stored before it opens.
std::string Drive(const std::string& sets = "") {
    return "set Privacy int:1\nset firstCoins int:1\nset firtsCheck int:1\nset multiplica int:1\n"
           "set multiplicaM int:1\nset CarSelected int:13\nset coins int:1000\n" +
           sets + "wait 1\n";
}

TEST(Jumps, ACarDrivenOverTheStuntRampIsPaidForItsAirTime) {
    Session s({.storePath = ":memory:", .scene = "Driving"});
    // A long run-up down the avenue, straight over the highest ramp.
    // The bundles along the avenue are found already, so only the jump pays.
    const std::string out = s.Run(Drive("set Fajo21 str:collected\nset Fajo47 str:collected\n") +
                                  "teleport -1078 1 -1300 180\nwait 0.3\npress Gas\nwait 13.5\n"
                                  "release Gas\ntext rewardInAirText\ntext timeInAirText\n"
                                  "get coins\nevents\n");
    const std::string reward = LineOf(out, "rewardInAirText: ");
    ASSERT_FALSE(reward.empty()) << out;
    const int paid = std::stoi(reward.substr(reward.find('$') + 1));
    const std::string air = LineOf(out, "timeInAirText: ");
    const float seconds = std::stof(air.substr(air.find('"') + 1));
    EXPECT_GT(seconds, 1.5f);
    EXPECT_NEAR(paid, seconds * 94.6f, 1.0f);
    EXPECT_NE(out.find("coins=int:" + std::to_string(1000 + paid)), std::string::npos) << out;
    EXPECT_NE(out.find("event earn_virtual_currency virtual_currency_name=money value=" +
                       std::to_string(paid)),
              std::string::npos)
        << out;
}

TEST(Falls, EachFallVolumePutsTheCarBackAtItsPointASecondLater) {
    const struct {
        const char* where;  // teleport target inside the volume
        float x, z;         // expected respawn (x, z)
    } cases[] = {
        {"-2500 -8 -600", -2335, -480},  // "FallPort": both coordinates clamped
        {"-2100 -8 100", -2100, -130},   // "FallPort": only z clamped
        {"-1540 -8 -100", -1491, -314},  // "BridgeCity"
        {"-1700 -8 -100", -1655, -307},  // "BridgePort"
        {"-680 -8 -1400", -780, -1414},  // "FallIndustry"
        {"-1670 -8 900", -1630, 900},    // "FallOffRoad": x clamped, the car's z kept
        {"-880 1 -430", -819, -362},     // "RestrictedCity": point B is nearest
    };
    for (const auto& c : cases) {
        Session s({.storePath = ":memory:", .scene = "Driving"});
        const std::string out =
            s.Run(Drive() + "teleport " + c.where + " 0\nwait 0.5\ncar\nwait 0.7\ncar\n");
        std::istringstream lines(out);
        std::string before, after;
        std::getline(lines, before);
        std::getline(lines, after);
        // Still in the volume half a second after the contact, then at the point.
        EXPECT_GT(std::fabs(Field(before, "x") - c.x) + std::fabs(Field(before, "z") - c.z), 20)
            << c.where << ": " << before;
        EXPECT_NEAR(Field(after, "x"), c.x, 1.5f) << c.where << ": " << after;
        EXPECT_NEAR(Field(after, "z"), c.z, 1.5f) << c.where << ": " << after;
    }
}

// A car below the world, or off its edge with nothing under it, falls into the catch-all below
// everything and is put back on the nearest road, clear of the road's ends, to land on it.
TEST(Falls, ACarBelowTheWorldOrOffItIsPutBackOnTheNearestRoad) {
    const struct {
        const char* where;  // teleport target, nothing solid below it
        float x, z;         // expected respawn (x, z)
    } cases[] = {
        {"-1300 -60 -320", -1300, -310},  // under the City: onto CityMain
        {"500 30 -500", -448, -480},      // off the map east: CityStreetZ480, 8 m in from its end
    };
    for (const auto& c : cases) {
        Session s({.storePath = ":memory:", .scene = "Driving"});
        std::string out = s.Run(Drive() + "teleport " + c.where + " 0\nwait 6\ncar\n");
        EXPECT_NEAR(Field(out, "x"), c.x, 1.5f) << c.where << ": " << out;
        EXPECT_NEAR(Field(out, "z"), c.z, 1.5f) << c.where << ": " << out;
        out = s.Run("wait 3\ncar\n");
        EXPECT_NEAR(Field(out, "y"), 0.05f, 0.1f) << c.where << ": " << out;
        EXPECT_EQ(Field(out, "grounded"), 4) << c.where << ": " << out;
    }
}

TEST(Traffic, TheTrafficVolumesSwitchTheTrafficOnInsideAndOffOutside) {
    Session s({.storePath = ":memory:", .scene = "Driving"});
    const std::string out =
        s.Run(Drive() +
              "find TrafficManager\nteleport World/Radares/SpeedCamera9\nwait 0.3\n"
              "find TrafficManager\nfind TrafficHolder\nteleport World/Radares/SpeedCamera1\n"
              "wait 0.3\nfind TrafficManager\nfind TrafficHolder\n");
    EXPECT_EQ(out,
              "TrafficManager active\nTrafficManager inactive\nTrafficHolder inactive\n"
              "TrafficManager active\nTrafficHolder active\n");
}

TEST(RewardCars, FifteenKilometresOfferTheHotRodWhoseButtonKeepsTheDistanceAndRestarts) {
    Session s({.storePath = ":memory:", .scene = "Driving"});
    std::string out =
        s.Run(Drive("set distance float:14.99\nset zoneMap int:4\n") +
              "wait 0.5\n"
              "find PanelRecompensaMoto\nteleport -1440 1 -315 90\npress Gas\n"
              "wait 3\nrelease Gas\nfind PanelRecompensaMoto\ntext TextoDesbloqueado\n"
              "get objetivo1win\nget objetivo2win\nclick DesbloquearMoto\nwait 2\n"
              "get unlockCar17\nget CarSelected\nget classCar\nscene\nevents\n");
    EXPECT_NE(out.find("PanelRecompensaMoto inactive\nPanelRecompensaMoto active\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("TextoDesbloqueado: \""), std::string::npos);
    EXPECT_NE(out.find(" 15.0 KM\"\n"), std::string::npos) << out;
    EXPECT_NE(out.find("objetivo1win=int:1\nobjetivo2win=absent\n"), std::string::npos) << out;
    EXPECT_NE(out.find("unlockCar17=int:1\nCarSelected=int:17\nclassCar=str:HR\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("scenes: 1:Driving* 4:OffRoad\n"), std::string::npos) << out;
    EXPECT_NE(out.find("event Desbloqueado_HotRod\n"), std::string::npos) << out;
    // The distance driven before the button survives the restart.
    out = s.Run("get distance\n");
    EXPECT_GT(std::stof(out.substr(out.find(':') + 1)), 15.0f) << out;
    // The new scene carries the HotRod and makes no second offer.
    out = s.Run("wait 3\nfind PanelRecompensaMoto\n");
    EXPECT_EQ(out, "PanelRecompensaMoto inactive\n");
    EXPECT_EQ(s.rt().Find("Player(Clone)")->GetComponent<brontavel::GameCarController>() != nullptr,
              true);
}

// The offer's text in each language and unit: the goal is given once, by the number the
// tracker appends.
TEST(RewardCars, TheOfferNamesTheGoalOnceInEveryLanguageAndUnit) {
    const struct {
        int language;      // "intLanguage"
        const char* text;  // before the goal
    } languages[] = {
        {0, "Belohnung für gefahrene"},  {1, "Reward for driving"},
        {2, "Recompensa por conducir"},  {3, "Récompense pour avoir roulé"},
        {4, "Premio per aver percorso"}, {5, "Recompensa por dirigir"},
    };
    const struct {
        float distance;  // "distance", km
        int units;       // "intUnits"
        const char* goal;
    } goals[] = {
        {15.5f, 0, "15.0 KM"},
        {15.5f, 1, "9.3 MI"},
        {30.5f, 0, "30.0 KM"},
        {30.5f, 1, "18.6 MI"},
    };
    for (const auto& l : languages)
        for (const auto& g : goals) {
            SCOPED_TRACE(std::to_string(l.language) + " " + g.goal);
            Session s({.storePath = ":memory:", .scene = "Driving"});
            const std::string out = s.Run(
                Drive("set initialVol int:1\nset intLanguage int:" + std::to_string(l.language) +
                      "\nset intUnits int:" + std::to_string(g.units) +
                      "\nset distance float:" + std::to_string(g.distance) + "\n") +
                "wait 1.5\ntext TextoDesbloqueado\n");
            EXPECT_EQ(out, std::string("TextoDesbloqueado: \"") + l.text + " " + g.goal + "\"\n");
        }
}

TEST(RewardCars, BothGoalsPassedInOneStepOfferTheCayenneOnce) {
    Flight f;
    f.ghost->distance = 30.5f;
    f.g.Frames(12, 0.1f);
    EXPECT_EQ(f.ghost->motoDesbloqueada, 2);
    EXPECT_EQ(f.g.store().GetInt("objetivo1win"), 1);
    EXPECT_EQ(f.g.store().GetInt("objetivo2win"), 1);
    // In miles the text gives the goal in miles.
    Flight m;
    m.g.store().SetInt("intUnits", 1);
    m.g.rt().LoadScene("Tiny");
    m.g.Frames(2);
    m.ghost = m.g.Component<GhostPlayer>("GhostPlayer");
    m.ghost->RecompensaMoto(2);
    EXPECT_EQ(m.ghost->typeUnit, "MI");
    EXPECT_FLOAT_EQ(m.ghost->multiplicador, 0.621371f);
}

TEST(RewardCars, AnOfferNotTakenFadesAfterTwentySecondsAndIsNotMadeAgain) {
    Flight f;
    f.ghost->distance = 15.5f;
    f.g.Frames(11, 0.1f);
    EXPECT_TRUE(f.g.Active("PanelRecompensaMoto"));
    EXPECT_EQ(f.ghost->motoDesbloqueada, 1);
    f.g.Frames(200, 0.1f);
    EXPECT_EQ(f.ghost->PanelRecompensaMoto->GetComponent<engine::Animator>()->currentState(),
              "DegradadoNegativo");
    f.g.Frames(15, 0.1f);
    EXPECT_FALSE(f.g.Active("PanelRecompensaMoto"));
    f.g.Frames(20, 0.1f);
    EXPECT_FALSE(f.g.Active("PanelRecompensaMoto"));
}

TEST(RewardCars, AnOfferDuringAChallengeWaitsForItsEnd) {
    Flight f;
    f.ghost->Jugando = true;
    f.ghost->RecompensaMoto(3);
    EXPECT_EQ(f.ghost->motoDesbloqueada, 3);
    EXPECT_EQ(f.ghost->TimerReward, 0);
    f.ghost->EnseñarPanel();
    EXPECT_FLOAT_EQ(f.ghost->TimerReward, 0.1f);
    EXPECT_FALSE(f.ghost->Jugando);
    // Nothing to show: the panel's timer stays idle.
    f.ghost->TimerReward = 0;
    f.ghost->EnseñarPanel();
    EXPECT_EQ(f.ghost->TimerReward, 0);
}

TEST(Challenges, AChallengeSceneSwitchesTheOpenWorldOffUntilItIsLeft) {
    Session s({.storePath = ":memory:", .scene = "Driving"});
    std::string out =
        s.Run(Drive("set RaceInt int:1\n") +
              "find Radares\nfind PuntosPruebas\nfind UIIndicator\nfind ZoneIndicator\n");
    EXPECT_EQ(
        out,
        "Radares inactive\nPuntosPruebas inactive\nUIIndicator inactive\nZoneIndicator inactive\n");
    auto* ghost = s.rt().Find("GhostPlayer")->GetComponent<GhostPlayer>();
    EXPECT_TRUE(ghost->Jugando);
    ghost->EnseñarPanel();
    ghost->activeCityProps();
    out = s.Run(
        "frames 1\nfind Radares\nfind PuntosPruebas\nfind UIIndicator\nfind ZoneIndicator\n"
        "find TrafficManager\nfind TrafficHolder\n");
    EXPECT_EQ(out,
              "Radares active\nPuntosPruebas active\nUIIndicator inactive\nZoneIndicator active\n"
              "TrafficManager active\nTrafficHolder active\n");
    EXPECT_FALSE(ghost->Jugando);
}

TEST(PlayClocks, PauseStoresTheClocksAndTheReviewClockRunsOnlyBelowItsLimit) {
    for (float stored : {479.9f, 480.0f}) {
        Session s({.storePath = ":memory:", .scene = "Driving"});
        s.Run(
            Drive("set timerPlaying float:" + std::to_string(stored) + "\nset distance float:3\n") +
            "wait 2\n");
        const std::string out = s.Run(
            "get tiempoJugando\napp pause\nget tiempoJugando\n"
            "get timerPlaying\nget distance\napp resume\nwait 1\n"
            "get tiempoJugando\n");
        std::istringstream lines(out);
        std::string beforePause, paused, review, distance, resumed;
        std::getline(lines, beforePause);
        std::getline(lines, paused);
        std::getline(lines, review);
        std::getline(lines, distance);
        std::getline(lines, resumed);
        EXPECT_EQ(beforePause, "tiempoJugando=absent");
        EXPECT_NEAR(std::stof(paused.substr(paused.find(':') + 1)), 3.0f, 0.1f) << paused;
        EXPECT_EQ(paused, resumed) << "resuming stores nothing";
        const float r = std::stof(review.substr(review.find(':') + 1));
        if (stored < 480)
            EXPECT_GT(r, 482.0f) << review;
        else
            EXPECT_EQ(r, 480.0f) << review;
        EXPECT_NEAR(std::stof(distance.substr(distance.find(':') + 1)), 3.0f, 0.01f) << distance;
    }
}

TEST(PlayClocks, WithoutACarTheClocksKeepTheirStoredValuesAndTheCarIsLookedUpAgain) {
    Flight f;
    f.ghost->destroyPlayer();
    f.g.Frames(2, 0.1f);
    EXPECT_EQ(f.g.rt().Find("Player(Clone)"), nullptr);
    f.g.store().SetFloat("distance", 7);
    f.g.rt().LoadScene("Tiny");
    f.g.Frames(1);
    auto* ghost = f.g.Component<GhostPlayer>("GhostPlayer");
    f.g.rt().Destroy(f.g.rt().Find("Player(Clone)"));
    f.g.Frames(20, 0.1f);  // no car: no distance step, no respawn
    ghost->SaveDistance();
    EXPECT_EQ(f.g.store().GetFloat("distance"), 7);
    // A car that turns up later is found.
    f.g.rt().CreateObject("Player(Clone)");
    f.g.Frames(1);
    EXPECT_NE(ghost->Player.get(), nullptr);
}

TEST(PlayClocks, MilestonesAreLoggedOnceEachAndStopAtTheirLimits) {
    Flight f;
    f.g.Frames(400, 0.5f);  // 200 s
    std::vector<std::string> seconds, minutes;
    for (const std::string& e : f.g.EventNames()) {
        if (e.ends_with("_Seconds")) seconds.push_back(e);
        if (e.ends_with("_2Minutes")) minutes.push_back(e);
    }
    ASSERT_EQ(seconds.size(), 12u);
    EXPECT_EQ(seconds.front(), "First_15_Seconds");
    EXPECT_EQ(seconds.back(), "First_180_Seconds");
    EXPECT_EQ(minutes, (std::vector<std::string>{"First_1_2Minutes"}));
    EXPECT_EQ(f.g.store().GetInt("multiplica"), 13);
    EXPECT_EQ(f.g.store().GetInt("firts12"), 1);
    f.g.Frames(400, 0.5f);  // 400 s
    EXPECT_EQ(f.g.store().GetInt("multiplicaM"), 4);
    EXPECT_EQ(f.g.store().GetInt("multiplica"), 13);
}

}  // namespace
