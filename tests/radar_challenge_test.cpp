// The radar-gate run as a player reaches it: the marker's start button, the gates passed at
// set speeds, the speeds in km/h and mph, the win at the target and the loss below it, the
// off-course respawn, the collect and the leave; and the five templates' courses.
#include <cmath>

#include "driving/car_additions.h"
#include "driving/challenge_courses.h"
#include "driving/radar_challenge.h"
#include "driving/world_layout.h"
#include "engine/numbers.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/rigid_body.h"
#include "scenes/challenge_templates.h"
#include "shell/interstitial.h"
#include "tests/harness.h"

namespace {

using brontavel::RadarChallenge;
using brontavel::testing::Session;
using engine::GameObject;
using engine::Vector3;

std::string Num(float v) {
    return std::to_string(v);
}

// A run started from marker PruebaRadar<n>, with the car class and units set on the way.
struct GateRun {
    Session s;
    explicit GateRun(const std::string& carClass, int units, int number = 1, bool consent = false) {
        const auto* marker =
            brontavel::world::TheLayout().FindPlace("PruebaRadar" + std::to_string(number));
        s.Run(std::string("set Privacy int:0\nset CarSelected int:0\nwait 1\n") +
              (consent ? "click aceptPrivacy\nwait 1\n" : "") + "set classCar str:" + carClass +
              "\nset intUnits int:" + std::to_string(units) + "\nteleport " +
              Num(marker->position.x) + " 1 " + Num(marker->position.z) +
              " 0\nwait 0.5\nclick BStart\nwait 2\n" + (consent ? "ads close\n" : ""));
    }
    RadarChallenge* radar() {
        GameObject* o = s.rt().Find("Checkpoint");
        return o ? o->GetComponent<RadarChallenge>() : nullptr;
    }
    GameObject& car() { return *s.rt().Find("Player(Clone)"); }
    void Go() { s.Run("wait 8\n"); }  // through the countdown
    // Puts the car 6 m before the gate, moving through it at kmh, until the pass counts.
    bool Pass(float kmh) {
        s.Run("wait 0.25\n");  // the gate re-arms 0.2 s after a pass
        RadarChallenge& r = *radar();
        const int before = r.TotalCheckpoints;
        engine::Transform& gate = r.transform();
        const engine::Quaternion rot = gate.rotation();
        const Vector3 fwd = rot * Vector3{0, 0, 1};
        auto* body = car().GetComponent<engine::RigidBody>();
        body->Teleport(gate.position() - fwd * 6 + Vector3{0, 0.3f, 0}, rot, true);
        for (int i = 0; i < 60 && r.TotalCheckpoints == before; ++i) {
            body->SetVelocity(fwd * (kmh / 3.6f));
            s.Run("frames 1\n");
        }
        return r.TotalCheckpoints == before + 1;
    }
    std::string Text(const std::string& name) { return s.Run("text " + name + "\n"); }
    bool Active(const std::string& name) {
        return s.Run("find " + name + "\n") == name + " active\n";
    }
    int Coins() { return s.rt().store().GetInt("coins"); }
};

TEST(RadarRun, TheTargetIsShownByClassAndUnit) {
    const struct {
        const char* carClass;
        int units;
        const char* shown;
    } cases[] = {
        {"D", 0, "100 KM/H"}, {"M", 0, "120 KM/H"},  {"C", 0, "140 KM/H"}, {"B", 0, "150 KM/H"},
        {"A", 0, "160 KM/H"}, {"XX", 0, "100 KM/H"},  // a class outside the table: as set
        {"M", 1, "75 MPH"},   {"C", 1, "87 MPH"},    {"A", 1, "99 MPH"},
    };
    for (const auto& c : cases) {
        GateRun run(c.carClass, c.units);
        EXPECT_EQ(run.Text("TextSpeed"), std::string("TextSpeed: \"") + c.shown + "\"\n")
            << c.carClass << " " << c.units;
    }
}

TEST(RadarRun, GateSpeedsAndTheirAverageInTheDriversUnits) {
    // 150, 170 and 180 km/h: 166.67 km/h or 103.56 mph, shown whole.
    const struct {
        int units;
        const char* first;
        const char* average;
    } cases[] = {{0, "150 KM/H", "167 KM/H"}, {1, "93 MPH", "104 MPH"}};
    for (const auto& c : cases) {
        GateRun run("A", c.units);  // target 160 km/h or 99 mph
        run.Go();
        EXPECT_EQ(run.Text("TextMySpeed"), "TextMySpeed: \"\"\n");
        ASSERT_TRUE(run.Pass(150));
        EXPECT_EQ(run.Text("TextActualSpeed"),
                  std::string("TextActualSpeed: \"") + c.first + "\"\n");
        // Below the target: red.
        EXPECT_EQ(run.radar()->TextActualSpeed->color, engine::Color::Red());
        EXPECT_TRUE(run.Active("Flash"));
        ASSERT_TRUE(run.Pass(170));
        EXPECT_EQ(run.radar()->TextActualSpeed->color, engine::Color::Green());
        ASSERT_TRUE(run.Pass(180));
        EXPECT_EQ(run.radar()->mediaSpeed, c.units == 0 ? 167 : 104);
        run.s.Run("wait 4\n");  // the eased average settles
        EXPECT_EQ(run.Text("TextMySpeed"), std::string("TextMySpeed: \"") + c.average + "\"\n");
        // The slider: the average against the target, 0.5 at the target.
        const RadarChallenge& r = *run.radar();
        EXPECT_NEAR(r.SliderRadar->value(), r.mediaSpeed * 0.5f / r.velocidaObjetivo, 0.011f);
        // The gate panel and the flash have gone by now.
        EXPECT_FALSE(run.Active("PanelActualSpeed"));
        EXPECT_FALSE(run.Active("Flash"));
    }
}

TEST(RadarRun, ADrivenCarIsMeasuredAtTheFirstGate) {
    GateRun run("D", 0);
    run.Go();
    run.s.Run("press Gas\n");
    float speed = 0;
    for (int i = 0; i < 60 * 20 && run.radar()->TotalCheckpoints == 0; ++i) {
        speed = run.car().GetComponent<brontavel::GameCarController>()->speed();
        run.s.Run("frames 1\n");
    }
    ASSERT_EQ(run.radar()->TotalCheckpoints, 1);
    EXPECT_GT(speed, 60);
    const float measured = run.radar()->sumaSpeed;
    EXPECT_NEAR(measured, speed, 3);
    EXPECT_EQ(run.Text("TextActualSpeed"),
              "TextActualSpeed: \"" + engine::FormatF0(measured) + " KM/H\"\n");
    EXPECT_EQ(run.radar()->mediaSpeed, engine::RoundToInt(measured));
}

TEST(RadarRun, AnAverageOnHalfGoesToTheEvenNeighbour) {
    EXPECT_EQ(RadarChallenge::Average(325, 1, 2), 162);  // 162.5
    EXPECT_EQ(RadarChallenge::Average(327, 1, 2), 164);  // 163.5
    EXPECT_EQ(RadarChallenge::Average(500, RadarChallenge::kMilesPerKm, 3), 104);
}

TEST(RadarRun, WonAtTheTargetLostBelowItWithTheClassReward) {
    const struct {
        const char* carClass;
        int units;
        float kmh;
        bool won;
        int reward;
    } cases[] = {
        {"D", 0, 100, true, 2000},     // exactly the target
        {"D", 0, 99, false, 0},        // one below
        {"C", 1, 140.8f, true, 4000},  // 87.49 mph gates: 87, the target
        {"C", 1, 138, false, 0},       // 85.7 mph
    };
    for (const auto& c : cases) {
        GateRun run(c.carClass, c.units);
        run.Go();
        const int gates = run.radar()->numTotalCheckpoints;
        EXPECT_EQ(gates, c.carClass == std::string("C") ? 8 : 4);  // class C drives a lap more
        const int before = run.Coins();
        run.s.Run("events\n");
        for (int i = 0; i < gates; ++i)
            ASSERT_TRUE(run.Pass(c.kmh)) << c.kmh << " gate " << i;
        run.s.Run("wait 1\n");
        EXPECT_EQ(run.Active("MisionCompletada"), c.won) << c.kmh;
        EXPECT_EQ(run.Active("Ultimo"), !c.won) << c.kmh;
        EXPECT_FALSE(run.Active("Primero"));
        // The gate is moved far away with its look off, so nothing passes it any more.
        EXPECT_FALSE(run.radar()->GetComponent<engine::MeshRenderer>()->enabled());
        EXPECT_EQ(run.radar()->transform().position(), (Vector3{-1000, 100, -128}));
        EXPECT_TRUE(run.Active("TextFinalSpeed"));
        run.s.Run("wait 4\n");
        if (c.won) {
            run.s.Run("click BCollect\nwait 1\n");
            EXPECT_EQ(run.Coins(), before + c.reward);
            EXPECT_EQ(run.s.rt().store().GetInt("Radar1completed"), 1);
            const std::string events = run.s.Run("events\n");
            EXPECT_NE(events.find("event Radar_1_Win"), std::string::npos) << events;
        } else {
            EXPECT_TRUE(run.Active("ButtonRestart"));
            EXPECT_FALSE(run.Active("BCollect"));
            EXPECT_EQ(run.Coins(), before);
            EXPECT_FALSE(run.s.rt().store().Peek("Radar1completed").has_value());
        }
    }
}

TEST(RadarRun, AnOffCourseCarIsPutBackAtTheNextCheck) {
    GateRun run("D", 0);
    run.Go();
    RadarChallenge& r = *run.radar();
    auto* body = run.car().GetComponent<engine::RigidBody>();
    // Before the first gate: back to the start pose.
    body->Teleport(r.initialPos + Vector3{0, 0, -400}, r.initialRot, true);
    run.s.Run("wait 2.1\n");
    EXPECT_LT(Vector3::Distance(run.car().transform().position(), r.initialPos), 2.0f);
    ASSERT_TRUE(run.Pass(120));
    // Far off the course after the first gate: back at that gate, 0.5 higher, its yaw.
    GameObject* path0 = run.s.rt().Find("Path0");
    body->Teleport(path0->transform().position() + Vector3{300, 0, 0}, {}, true);
    // Put back within the 2 s of the check clock.
    int frames = 0;
    auto back = [&] {
        return Vector3::Distance(run.car().transform().position(), path0->transform().position()) <
               2;
    };
    while (!back() && frames < 130) {
        run.s.Run("frames 1\n");
        ++frames;
    }
    EXPECT_TRUE(back());
    EXPECT_GT(frames, 0);
    EXPECT_TRUE(run.Active("Flash"));
    EXPECT_TRUE(run.Active("WrongWay"));
    run.s.Run("wait 1.3\n");
    EXPECT_FALSE(run.Active("Flash"));
    EXPECT_FALSE(run.Active("WrongWay"));
    EXPECT_EQ(r.TotalCheckpoints, 1);
}

TEST(RadarRun, RewardPaidOnceAndTheLeaveRunsOnce) {
    GateRun run("D", 0);
    run.Go();
    const int before = run.Coins();
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(run.Pass(130));
    run.s.Run("wait 5\nclick BCollect\n");
    EXPECT_EQ(run.Coins(), before + 2000);
    // The bonus confirmation pays nothing after a collect, nor does a second collect.
    run.radar()->RecogerRecompensaX2();
    run.radar()->RecogerRecompensa();
    EXPECT_EQ(run.Coins(), before + 2000);
    run.s.Run("wait 1\n");
    brontavel::AdmobManagerInterstitial::typeGame(run.s.rt()) = 0;
    run.s.Run("click ButtonSiguientePrueba\n");
    const int requested = brontavel::AdmobManagerInterstitial::typeGame(run.s.rt());
    EXPECT_EQ(requested, 2);
    run.radar()->continuar();  // a second leave changes nothing
    run.s.Run("wait 1\n");
    EXPECT_EQ(run.s.Run("find RadarChallengeObj(Clone)\n"), "RadarChallengeObj(Clone) absent\n");
    EXPECT_FALSE(run.Active("ButtonRetryCheckpoint"));
    EXPECT_EQ(run.s.rt().store().GetInt("RadarInt"), 0);
    EXPECT_EQ(brontavel::AdmobManagerInterstitial::typeGame(run.s.rt()), 0);
    EXPECT_EQ(run.s.rt().store().GetInt("Radar1completed"), 1);
}

TEST(RadarRun, TheBonusVideoPaysFiveHundredMore) {
    GateRun run("M", 0, 1, /*consent=*/true);  // 2000, target 120 km/h
    run.Go();
    EXPECT_FALSE(run.Active("TextLaps"));  // this course hides its lap texts
    const int before = run.Coins();
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(run.Pass(125));
    run.s.Run(
        "wait 5\nevents\nclick BCollectx2\nframes 1\nads earn\nframes 2\nclick BConfirmarReward\n");
    EXPECT_EQ(run.Coins(), before + 2500);
    const std::string events = run.s.Run("events\n");
    const size_t win = events.find("event Radar_1_Win"),
                 bonus = events.find("event Reward_Challenge");
    EXPECT_NE(win, std::string::npos) << events;
    EXPECT_NE(bonus, std::string::npos) << events;
    EXPECT_LT(win, bonus);
    EXPECT_TRUE(run.radar()->HaVistoRewarded);
    run.s.Run("wait 1\n");
    EXPECT_FALSE(run.Active("BCollect"));
    EXPECT_TRUE(run.Active("ButtonSiguientePrueba"));
}

TEST(RadarTemplates, EveryCourseIsOnTheRoadsAndBuilds) {
    const auto& layout = brontavel::world::TheLayout();
    for (const brontavel::RadarCourse& c : brontavel::RadarCourses()) {
        EXPECT_EQ(brontavel::RadarCourseProblem(c), "") << c.number;
        const brontavel::RaceCourse line = c.Line();
        for (float along : c.gates) {
            const Vector3 p = brontavel::CourseAt(line, along).position;
            bool onRoad = false;
            for (const auto& road : layout.roads)
                onRoad = onRoad || road.area().Contains(p.x, p.z);
            EXPECT_TRUE(onRoad) << c.number << " gate at " << along;
        }
    }
}

TEST(RadarTemplates, ATargetThatRoundsToZeroIsRefused) {
    brontavel::RadarCourse course = *brontavel::RadarCourseNumber(1);
    for (float target : {0.0f, 0.8f, -10.0f}) {
        course.target = target;  // 0.8 km/h is 0.497 mph, shown as 0
        EXPECT_NE(brontavel::RadarCourseProblem(course), "") << target;
        brontavel::testing::Game g;
        g.rt().RegisterScene("Empty", [](engine::Scene&) {});
        g.rt().LoadScene("Empty");
        g.Frames(1);
        GameObject* root = g.rt().Instantiate(engine::Template{"Bad", {}});
        ASSERT_NE(root, nullptr);
        EXPECT_THROW(brontavel::BuildRadarTemplate(*root, course), std::invalid_argument);
    }
    course.target = 1;  // 0.62 mph shows 1
    EXPECT_EQ(brontavel::RadarCourseProblem(course), "");
}

}  // namespace

namespace {

// Without the HUD, the car or the services around them, every template still runs its
// countdown, its buttons and its leave: each lookup is tested before use.
TEST(ChallengeTemplates, RunWithoutHudOrCar) {
    for (const char* name :
         {"RadarChallenge1", "RadarChallenge2", "RadarChallenge3", "RadarChallenge4",
          "RadarChallenge5", "Parkour1", "Parkour2", "Parkour3"}) {
        brontavel::testing::Game g;
        g.rt().RegisterScene("Bare", [](engine::Scene&) {});
        g.rt().LoadScene("Bare");
        g.Frames(1);
        const engine::Template* t =
            g.rt().Get<engine::Resources>().LoadTemplate(std::string("Challenges/") + name);
        ASSERT_NE(t, nullptr) << name;
        ASSERT_NE(g.rt().Instantiate(*t), nullptr);
        g.Wait(10);
        GameObject* checkpoint = g.rt().Find("Checkpoint");
        ASSERT_NE(checkpoint, nullptr) << name;
        auto* course = checkpoint->GetComponent<brontavel::SoloCourse>();
        ASSERT_NE(course, nullptr) << name;
        course->restartPosInCheckpoint();
        course->RecogerRecompensa();
        course->RewardedCoinsX2();
        course->RecogerRecompensaX2();
        EXPECT_EQ(g.store().GetInt("coins"), 0) << name;  // nothing won, nothing paid
        course->continuar();
        g.Wait(1.5f);
        EXPECT_EQ(g.rt().Find("Checkpoint"), nullptr) << name;  // the template is gone
    }
}

}  // namespace
