// The parkour trial as a player reaches it: the marker's start button, the checkpoints passed
// against the clock, the time to beat by class, the retry, the speed zones of class "D" and
// the leave; and the three templates' courses.
#include "driving/parkour.h"
#include "driving/car_additions.h"
#include "driving/challenge_courses.h"
#include "driving/world_layout.h"
#include "engine/car.h"
#include "engine/rigid_body.h"
#include "scenes/challenge_templates.h"
#include "shell/interstitial.h"
#include "tests/harness.h"

namespace {

using brontavel::Parkour;
using brontavel::testing::Session;
using engine::GameObject;
using engine::Vector3;

constexpr float kDt = 1.0f / 64;  // exact sums: the clock reads whole frames

// A trial started from marker PruebaParkour<n>, with the car class set on the way.
struct Trial {
    Session s{{.storePath = ":memory:", .dt = kDt}};
    explicit Trial(const std::string& carClass, int number = 2) {
        const auto* marker =
            brontavel::world::TheLayout().FindPlace("PruebaParkour" + std::to_string(number));
        s.Run("set Privacy int:0\nset CarSelected int:0\nwait 1\nset classCar str:" + carClass +
              "\nteleport " + std::to_string(marker->position.x) + " 1 " +
              std::to_string(marker->position.z) + " 0\nwait 0.5\nclick BStart\nwait 2\n");
    }
    Parkour* parkour() {
        GameObject* o = s.rt().Find("Checkpoint");
        return o ? o->GetComponent<Parkour>() : nullptr;
    }
    GameObject& car() { return *s.rt().Find("Player(Clone)"); }
    engine::RigidBody& body() { return *car().GetComponent<engine::RigidBody>(); }
    void Go() { s.Run("wait 8\n"); }
    // Drops the car into the current checkpoint and waits for the pass; `before` runs before
    // each frame until then.
    template <typename F>
    bool Pass(F before) {
        s.Run("wait 0.25\n");  // re-armed 0.2 s after a pass
        Parkour& p = *parkour();
        const int count = p.TotalCheckpoints;
        body().Teleport(p.transform().position() + Vector3{0, 0.5f, 0}, p.transform().rotation(),
                        true);
        for (int i = 0; i < 20 && p.TotalCheckpoints == count; ++i) {
            before(p);
            s.Run("frames 1\n");
        }
        return p.TotalCheckpoints == count + 1;
    }
    bool Pass() {
        return Pass([](Parkour&) {});
    }
    std::string Text(const std::string& name) { return s.Run("text " + name + "\n"); }
    bool Active(const std::string& name) {
        return s.Run("find " + name + "\n") == name + " active\n";
    }
    float Torque() { return car().GetComponent<engine::CarController>()->engineTorque; }
};

TEST(ParkourTrial, TheTimeToBeatByClass) {
    // Parkour 2 gives 60 s.
    const struct {
        const char* carClass;
        const char* shown;
    } cases[] = {{"B", "00:50:00"}, {"A", "00:50:00"},  {"C", "00:55:00"},
                 {"M", "01:00:00"}, {"HR", "01:00:00"}, {"D", "01:00:00"}};
    for (const auto& c : cases) {
        Trial t(c.carClass);
        EXPECT_EQ(t.Text("TextTimeObjetivo"),
                  std::string("TextTimeObjetivo: \"") + c.shown + "\"\n")
            << c.carClass;
        EXPECT_EQ(t.Text("TextCheckpointsTotal"), "TextCheckpointsTotal: \"/4\"\n");
    }
}

TEST(ParkourTrial, WonAtExactlyTheTimeToBeatLostJustOver) {
    const struct {
        float finish;
        bool won;
    } cases[] = {{50.0f, true}, {50.01f, false}};
    for (const auto& c : cases) {
        Trial t("B");
        t.Go();
        const int coins = t.s.rt().store().GetInt("coins");
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(t.Pass());
        EXPECT_EQ(t.Text("TextCheckpoints"), "TextCheckpoints: \"3\"\n");
        // The clock reads `finish` in the frame of the last pass.
        ASSERT_TRUE(t.Pass([&](Parkour& p) { p.Timer = c.finish - kDt; }));
        EXPECT_EQ(t.parkour()->Timer, c.finish);
        t.s.Run("wait 5\n");
        EXPECT_EQ(t.Active("MisionCompletada"), c.won) << c.finish;
        EXPECT_EQ(t.Active("Ultimo"), !c.won) << c.finish;
        EXPECT_EQ(t.Text("TextFinalTime"),
                  std::string("TextFinalTime: \"") + (c.won ? "00:50.00" : "00:50.01") + "\"\n");
        if (c.won) {
            t.s.Run("click BCollect\n");
            EXPECT_EQ(t.s.rt().store().GetInt("coins"), coins + 6000);
            EXPECT_EQ(t.s.rt().store().GetInt("Parkour2completed"), 1);
        } else {
            EXPECT_TRUE(t.Active("ButtonRestart"));
            EXPECT_EQ(t.s.rt().store().GetInt("coins"), coins);
        }
    }
}

TEST(ParkourTrial, ADrivenCarJumpsTheFirstTableTopBetweenTwoCheckpoints) {
    Trial t("M", 1);  // Industry: a checkpoint at 100 m, the jump at 160 m, one at 260 m
    t.Go();
    t.s.Run("press Gas\n");
    bool flew = false;
    for (int i = 0; i < 64 * 20 && t.parkour()->TotalCheckpoints < 2; ++i) {
        t.s.Run("frames 1\n");
        flew = flew || t.car().GetComponent<brontavel::GameCarController>()->flying;
        if (t.parkour()->TotalCheckpoints == 0) EXPECT_FALSE(flew);
    }
    EXPECT_TRUE(flew);
    EXPECT_EQ(t.parkour()->TotalCheckpoints, 2);
    EXPECT_EQ(t.Text("TextCheckpoints"), "TextCheckpoints: \"2\"\n");
    EXPECT_GT(t.car().GetComponent<brontavel::GameCarController>()->speed(), 60);  // landed well
}

TEST(ParkourTrial, TheRetryGoesBackToTheLastCheckpointAndTheClockRunsOn) {
    Trial t("M");
    t.Go();
    Parkour& p = *t.parkour();
    t.body().Teleport(p.initialPos + Vector3{0, 0, 30}, p.initialRot, true);
    t.s.Run("click ButtonRetryCheckpoint\nframes 1\n");
    EXPECT_LT(Vector3::Distance(t.car().transform().position(), p.initialPos), 1.0f);
    EXPECT_TRUE(t.Active("Flash"));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(t.Pass());
    const float clock = p.Timer;
    t.s.Run("click ButtonRetryCheckpoint\nframes 1\n");
    GameObject* path2 = t.s.rt().Find("Path2");
    const Vector3 at = path2->transform().position() + Vector3{0, 0.5f, 0};
    EXPECT_LT(Vector3::Distance(t.car().transform().position(), at), 0.3f);
    EXPECT_NEAR(t.car().transform().eulerAngles().y, 270, 1);  // the run heads west
    EXPECT_GT(p.Timer, clock);
    EXPECT_EQ(p.TotalCheckpoints, 3);
}

TEST(ParkourTrial, SpeedZonesDoubleTheTorqueOfClassDOnly) {
    for (const char* carClass : {"D", "B"}) {
        Trial t(carClass);
        t.Go();
        const float torque = t.Torque();
        GameObject* zone = t.s.rt().Find("SpeedZone1");
        if (std::string(carClass) != "D") {
            EXPECT_EQ(zone, nullptr);  // gone at its first frame
            continue;
        }
        ASSERT_NE(zone, nullptr);
        // Up to the zone's part of the course, so the off-course check leaves the car there.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(t.Pass());
        const Vector3 in = zone->transform().position() + Vector3{0, 0.5f, 0};
        t.body().Teleport(in, zone->transform().rotation(), true);
        t.s.Run("frames 3\n");
        EXPECT_EQ(t.Torque(), torque * 2);
        const Vector3 past = t.parkour()->transform().position() + Vector3{10, 0.5f, 0};
        t.body().Teleport(past, zone->transform().rotation(), true);
        t.s.Run("frames 3\n");
        EXPECT_EQ(t.Torque(), torque);
        // Leaving the trial from the pause panel while inside gives the torque back.
        t.body().Teleport(in, zone->transform().rotation(), true);
        t.s.Run("frames 3\n");
        EXPECT_EQ(t.Torque(), torque * 2);
        t.s.Run("wait 2.5\n");  // an off-course check goes by
        EXPECT_EQ(t.Torque(), torque * 2);
        t.s.Run("click RacePause\nclick ButtonSalirP\nwait 1.5\n");
        EXPECT_EQ(t.s.Run("find Parkour(Clone)\n"), "Parkour(Clone) absent\n");
        EXPECT_EQ(t.Torque(), torque);
        // Left without a rewarded video: the interstitial's type was the trial's.
        EXPECT_EQ(t.s.rt().store().GetInt("ParkourInt"), 0);
        EXPECT_EQ(brontavel::AdmobManagerInterstitial::typeGame(t.s.rt()), 0);
    }
}

TEST(ParkourTrial, LeavingShowsTheInterstitialUnderTheTrialsType) {
    Trial t("M");
    t.s.Run("wait 1\n");
    brontavel::AdmobManagerInterstitial::typeGame(t.s.rt()) = 0;
    t.s.Run("click RacePause\nclick ButtonSalirP\n");
    EXPECT_EQ(brontavel::AdmobManagerInterstitial::typeGame(t.s.rt()), 3);
    t.s.Run("wait 1\n");
    EXPECT_EQ(brontavel::AdmobManagerInterstitial::typeGame(t.s.rt()), 0);
    EXPECT_FALSE(t.Active("ButtonRetryCheckpoint"));
}

TEST(ParkourTemplates, EveryTrialRunsAlongItsRoad) {
    const auto& layout = brontavel::world::TheLayout();
    for (const brontavel::ParkourCourse& c : brontavel::ParkourCourses()) {
        EXPECT_EQ(brontavel::ParkourCourseProblem(c), "") << c.number;
        const auto* road = layout.FindRoad(c.road);
        ASSERT_NE(road, nullptr) << c.road;
        auto onRoad = [&](float along, float right) {
            const Vector3 p = c.At(along, right);
            return road->area().Contains(p.x, p.z);
        };
        EXPECT_TRUE(onRoad(0, 0)) << c.number;
        for (float at : c.checkpoints)
            EXPECT_TRUE(onRoad(at, 0)) << c.number << " " << at;
        for (const auto& j : c.jumps)
            EXPECT_TRUE(onRoad(j.end(), j.width / 2) && onRoad(j.at, -j.width / 2)) << c.number;
        for (const auto& b : c.obstacles)
            EXPECT_TRUE(onRoad(b.at, b.right + b.width / 2) && onRoad(b.at, b.right - b.width / 2))
                << c.number << " " << b.at;
        EXPECT_FALSE(c.jumps.empty());
        EXPECT_FALSE(c.obstacles.empty());
    }
}

}  // namespace
