// Speed cameras and distance milestones: tiers stored under the camera's name, pay on every
// pass, and milestones every 25 km (16 miles) paying 500 coins a step.
#include <cmath>
#include <set>
#include <sstream>

#include "driving/ghost_player.h"
#include "driving/speed_cameras.h"
#include "engine/rigid_body.h"
#include "shell/scene_ids.h"
#include "tests/harness.h"

namespace {

using brontavel::testing::Game;
using brontavel::testing::Session;

// The driving scene with the Bugatti, `units` 0 for kilometres, 1 for miles.
struct Drive {
    Game g;
    explicit Drive(int units = 0) {
        // The values are stored before the scene loads, so its objects find them when they start.
        // Changing the units afterwards would not test the same thing.
        g.store().SetInt("Privacy", 1);
        g.store().SetInt("firtsCheck", 1);
        g.store().SetInt("CarSelected", 13);
        g.store().SetInt("coins", 1000);
        g.store().SetInt("intUnits", units);
        g.rt().LoadScene(brontavel::kSceneDriving);
        g.Frames(10);
    }
    // Looked up by name on each call, so no pointer is kept from one use to the next.
    brontavel::Radar& camera() {
        return *g.Component<brontavel::Radar>("SpeedCamera1");
    }
    // Through the first camera (on the City's main road) eastward at `kmh`.
    void Pass(float kmh) {
        engine::GameObject* car = g.rt().Find("Player(Clone)");
        auto* body = car->GetComponent<engine::RigidBody>();
        const engine::Vector3 at = camera().transform().position();
        // The start is 8 units before the camera and 4 to its side, and a turn of 90 degrees about
        // the vertical axis faces the car along +x, the direction of the velocity below.
        body->Teleport({at.x - 8, 0.1f, at.z - 4}, engine::Quaternion::Euler(0, 90, 0), true);
        g.Frames(1);
        // Dividing by 3.6 turns km/h into metres per second, so 110 becomes about 30.6. The speed
        // is set once and not held, so the car may pass the camera at slightly less than kmh.
        body->SetVelocity({kmh / 3.6f, 0, 0});
        g.Frames(40);
    }
};

TEST(SpeedCameras, TiersRiseWithFasterPassesAndEveryPassPays) {
    Drive d;
    auto& store = d.g.store();
    EXPECT_EQ(d.camera().speedObjetivo1, 80);
    EXPECT_EQ(d.camera().speedObjetivo2, 160);
    EXPECT_EQ(d.camera().speedObjetivo3, 240);
    EXPECT_EQ(d.g.TextOf("World/Radares/SpeedCamera1/Canvas/textObjetivo"), "80 KM/H");
    // The passes share one camera and one store, so their order matters. 60 is below the first
    // tier of 80; 110, 200 and 270 reach tiers one, two and three. The pass at 120 comes after
    // tier two and must not lower the stored state, yet it still pays.
    const struct {
        float kmh;
        const char* stored;  // the camera's state after the pass
        bool pays;
    } passes[] = {{60, "", false}, {110, "radar1", true}, {200, "radar2", true},
                  {120, "radar2", true}, {270, "radar3", true}, {270, "radar3", true}};
    int coins = store.GetInt("coins");
    for (const auto& p : passes) {
        d.Pass(p.kmh);
        EXPECT_EQ(store.GetString("SpeedCamera1"), p.stored) << p.kmh;
        const int paid = store.GetInt("coins") - coins;
        coins = store.GetInt("coins");
        if (p.pays) {
            // The reward is about 1.12 coins per km/h, so 110 should bring about 123. The margin
            // of 8 covers the difference between the set speed and the one measured at the camera.
            EXPECT_NEAR(paid, p.kmh * 1.12f, 8) << p.kmh;
            EXPECT_EQ(d.g.TextOf("RadarTextReward"), "+ $" + std::to_string(paid)) << p.kmh;
        } else {
            EXPECT_EQ(paid, 0) << p.kmh;
        }
    }
    // The top tier is counted once, however often it is reached.
    EXPECT_EQ(store.GetString("SpeedCamera1A"), "completed");
    EXPECT_EQ(store.GetInt("totalRadar"), 1);
    // With no higher tier to ask for, the sign stays at the third.
    EXPECT_EQ(d.g.TextOf("World/Radares/SpeedCamera1/Canvas/textObjetivo"), "240 KM/H");
}

TEST(SpeedCameras, TheSignTurnsToTheCameraAboutTheVerticalAxis) {
    Drive d;
    d.g.Wait(0.6f);
    engine::GameObject* sign = d.g.rt().Find("World/Radares/SpeedCamera2/Canvas");
    engine::GameObject* cam = d.g.rt().FindWithTag("MainCamera");
    ASSERT_TRUE(sign && cam);
    // Only x and z of this vector are used: the sign must stay upright even though the camera is
    // at another height.
    const engine::Vector3 to = cam->transform().position() - sign->transform().position();
    const engine::Vector3 forward = sign->transform().forward();
    EXPECT_NEAR(forward.y, 0, 1e-4);
    // Dividing by the horizontal length gives a unit direction, which is what forward is once its
    // y is 0.
    const float len = std::sqrt(to.x * to.x + to.z * to.z);
    EXPECT_NEAR(forward.x, to.x / len, 1e-3);
    EXPECT_NEAR(forward.z, to.z / len, 1e-3);
}

TEST(SpeedCameras, InMilesTheTiersAreRoundedFromTheConvertedBaseSpeed) {
    Drive d(1);
    // 80 km/h is 49.71 MPH. The multiples are taken before rounding: twice that is 99.4, so 99,
    // and three times is 149.1, so 149. Multiplying the rounded 50 would give 100 and 150.
    EXPECT_EQ(d.camera().speedObjetivo1, 50);
    EXPECT_EQ(d.camera().speedObjetivo2, 99);
    EXPECT_EQ(d.camera().speedObjetivo3, 149);
    EXPECT_EQ(d.g.TextOf("World/Radares/SpeedCamera1/Canvas/textObjetivo"), "50 MPH");
    d.Pass(72);  // about 45 MPH
    EXPECT_EQ(d.g.store().GetString("SpeedCamera1"), "");
    EXPECT_EQ(d.g.store().GetInt("coins"), 1000);
    d.Pass(100);  // about 62 MPH
    EXPECT_EQ(d.g.store().GetString("SpeedCamera1"), "radar1");
    EXPECT_EQ(d.g.TextOf("World/Radares/SpeedCamera1/Canvas/textObjetivo"), "99 MPH");
}

TEST(SpeedCameras, ThereAreTenOrMoreWithUniqueNamesAndTheirStateSurvivesAReload) {
    Session s({.storePath = ":memory:", .scene = "Driving"});
    const std::string out = s.Run("set Privacy int:1\nset CarSelected int:13\n"
                                  "set SpeedCamera3 str:radar2\nwait 0.5\nobjects Radar\n"
                                  "text World/Radares/SpeedCamera3/Canvas/textObjetivo\n");
    // Only the first output line lists the cameras; the sign's text on the next one must not be
    // counted.
    std::istringstream words(out.substr(0, out.find('\n')));
    std::string word;
    std::set<std::string> names;
    int count = 0;
    words >> word >> word;  // "objects Radar:"
    while (words >> word) {
        ++count;
        // Keeps the part after the last slash, which is the object name the camera's state is
        // stored under. Two cameras with the same name would share one state.
        names.insert(word.substr(word.rfind('/') + 1));
    }
    EXPECT_GE(count, 10);
    EXPECT_EQ(names.size(), static_cast<size_t>(count));
    // A camera stored at tier 2 asks for tier 3 and shows two stars.
    EXPECT_NE(out.find("textObjetivo: \"210 KM/H\""), std::string::npos) << out;
    auto* radar = s.rt().Find("SpeedCamera3")->GetComponent<brontavel::Radar>();
    // Star two is filled and star three still empty, which matches the stored radar2.
    EXPECT_EQ(radar->RadarStar2->sprite, radar->star);
    EXPECT_EQ(radar->RadarStar3->sprite, radar->starEmpty);
}

// A tiny scene: a tracker whose distance a test sets, and the milestone display.
struct Milestones {
    Game g;
    // Points into the loaded scene, so it is set only after LoadScene and is of use only while
    // that scene stays loaded.
    brontavel::GhostPlayer* ghost = nullptr;
    // n is the number of the next milestone to pass, so 1 means that none has been passed yet; km
    // is the distance already stored when the scene starts.
    Milestones(int n, int units, float km) {
        g.rt().RegisterScene("Tiny", [](engine::Scene& s) {
            auto& tracker = s.Create("GhostPlayer").AddComponent<brontavel::GhostPlayer>();
            auto& display = s.Create("DistanceReward");
            auto& d = display.AddComponent<brontavel::DistanceReward>();
            d.playerInfo = &tracker;
            d.anim = &display.AddComponent<engine::Animator>();
            d.TextDistance = &display.CreateChild("TextDistance").AddComponent<engine::Text>();
            d.TextDistancesuperada = &display.CreateChild("TextDistancesuperada").AddComponent<engine::Text>();
            d.RewardText = &display.CreateChild("RewardText").AddComponent<engine::Text>();
        });
        g.store().SetInt("distanciasSuperadas", n);
        g.store().SetInt("intUnits", units);
        g.store().SetFloat("distance", km);
        g.store().SetInt("coins", 0);
        g.rt().LoadScene("Tiny");
        g.Frames(2);
        ghost = g.Component<brontavel::GhostPlayer>("GhostPlayer");
    }
};

TEST(DistanceMilestones, PassAtTwentyFiveKilometresAndPayFiveHundredASteps) {
    // Milestone 1 lies at 1 * 25 km, and 24.9 is just short of it.
    Milestones m(1, 0, 24.9f);
    EXPECT_EQ(m.g.TextOf("TextDistance"), "24.9/25 KM");
    EXPECT_EQ(m.g.TextOf("RewardText"), "+ $500");
    m.ghost->distance = 25.2f;
    m.g.Wait(2.1f);
    // Right after the payment the label still shows the old goal of 25; it has moved on to 50 by
    // the end of the next wait.
    EXPECT_EQ(m.g.TextOf("TextDistance"), "25.2/25 KM");
    EXPECT_EQ(m.g.TextOf("RewardText"), "+$500");
    EXPECT_EQ(m.g.TextOf("TextDistancesuperada"), "25 KM");
    EXPECT_EQ(m.g.store().GetInt("coins"), 500);
    EXPECT_EQ(m.g.store().GetInt("distanciasSuperadas"), 2);
    m.g.Wait(2.1f);
    EXPECT_EQ(m.g.TextOf("TextDistance"), "25.2/50 KM");
    // The distance is still beyond 25 km, but the counter now stands at 2, so the same milestone
    // is not paid a second time.
    EXPECT_EQ(m.g.store().GetInt("coins"), 500);
}

TEST(DistanceMilestones, DrivingPastTwentyFiveKilometresPaysTheFirst) {
    Session s({.storePath = ":memory:", .scene = "Driving"});
    // 24.99 km leaves 10 metres to drive. The label rounds it to 25.0 before the milestone is
    // passed, so the text alone does not show that it was reached.
    const std::string out = s.Run("set Privacy int:1\nset CarSelected int:13\nset coins int:1000\n"
                                  "set distanciasSuperadas int:1\nset distance float:24.99\nwait 1\n"
                                  "text TextDistance\npress Gas\nwait 5\nrelease Gas\nget coins\n"
                                  "get distanciasSuperadas\ntext TextDistancesuperada\n");
    EXPECT_NE(out.find("TextDistance: \"25.0/25 KM\"\n"), std::string::npos) << out;
    EXPECT_NE(out.find("coins=int:1500\ndistanciasSuperadas=int:2\nTextDistancesuperada: \"25 KM\"\n"),
              std::string::npos)
        << out;
}

TEST(DistanceMilestones, InMilesTheFirstIsSixteenAndTheLastTwoComeInOneScene) {
    Milestones miles(1, 1, 25.0f);  // 15.5 miles
    EXPECT_EQ(miles.g.TextOf("TextDistance"), "15.5/16 MI");
    // 25 km is 15.5 miles: enough for the first milestone in kilometres, but not in miles, so
    // nothing may be paid yet.
    miles.g.Wait(2.1f);
    EXPECT_EQ(miles.g.store().GetInt("coins"), 0);
    miles.ghost->distance = 25.8f;  // 16.03 miles
    miles.g.Wait(2.1f);
    EXPECT_EQ(miles.g.TextOf("TextDistancesuperada"), "16 MI");
    EXPECT_EQ(miles.g.store().GetInt("coins"), 500);

    // Milestone 23 lies at 23 * 25 = 575 km, so 576 has already passed it and the first wait pays
    // 11500. At 601 the one at 600 km follows with 12000, 23500 in total. The wait between them
    // lets the first be paid before the distance moves on.
    Milestones late(23, 0, 576);
    late.g.Wait(2.1f);
    late.ghost->distance = 601;
    late.g.Wait(2.1f);
    EXPECT_EQ(late.g.store().GetInt("coins"), 500 * 23 + 500 * 24);
    EXPECT_EQ(late.g.store().GetInt("distanciasSuperadas"), 25);
    // From 24 on the display is gone and pays nothing.
    Milestones done(24, 0, 700);
    // Longer than two of the waits above. 700 km is well past the 600 of milestone 24, so a
    // display still at work would have had time and cause to pay.
    done.g.Wait(4.5f);
    EXPECT_FALSE(done.g.Active("DistanceReward"));
    EXPECT_EQ(done.g.store().GetInt("coins"), 0);
}

}  // namespace
