// The police escape as a player reaches it: police mode, the rolling start, the escape clock
// and the siren by the police cars' distance, a win by keeping away, a loss to the police's
// hits, the pay-outs, and the police cars' stabiliser.
#include <cmath>
#include <sstream>
#include <string>

#include "driving/car_additions.h"
#include "driving/police.h"
#include "driving/vehicle_effects.h"
#include "engine/rigid_body.h"
#include "tests/harness.h"

namespace {

using brontavel::Pursuit1;
using brontavel::testing::Session;

constexpr const char* kToPolice =
    "set Privacy int:1\nset firstCoins int:1\nset firtsCheck int:1\nset unlockCar1 int:1\n"
    "set CarSelected int:1\nwait 1\nclick ClickGarage\nwait 1\nclick driveButton\nads close\n"
    "wait 6\nteleport PoliceStartPlayer\nwait 0.5\nclick BStartMision\nwait 0.5\n";

// Far from the police's route, on the Industry's road.
constexpr const char* kAway = "teleport -1700 0.5 -1147 90\n";

int Coins(Session& s) {
    const std::string out = s.Run("get coins\n");
    return std::stoi(out.substr(out.find(':') + 1));
}

Pursuit1& TheRun(Session& s) {
    auto* run = s.rt().FindObjectOfType<Pursuit1>();
    EXPECT_NE(run, nullptr);
    return *run;
}

std::string Teleport(engine::Vector3 p, float yaw) {
    std::ostringstream out;
    out << "teleport " << p.x << " " << p.y << " " << p.z << " " << yaw << "\n";
    return out.str();
}

TEST(Police, TheMarkerSwitchesPoliceModeOnAndTheCarsGetARollingStart) {
    Session s;
    EXPECT_EQ(s.Run(std::string(kToPolice).substr(0, std::string(kToPolice).find("teleport")) +
                    "find ObtimizeZone\nfind PoliceCar1\n"),
              "ObtimizeZone active\nPoliceCar1 absent\n");
    // Free roam carries police mode switched off.
    auto* mode = s.rt().Find("THE MANAGER")->GetComponent<brontavel::ModoPolicia>();
    ASSERT_NE(mode, nullptr);
    EXPECT_FALSE(mode->Building1->activeSelf());
    EXPECT_FALSE(mode->Decoration16->activeSelf());
    EXPECT_FALSE(mode->DispositivoPolicial->activeSelf());
    std::string out = s.Run(std::string("teleport PoliceStartPlayer\nwait 0.5\nclick BStartMision\nwait 0.5\n") +
                            "find PoliceMode/Building1\nfind PoliceMode/Building17\nfind Decoration16\n"
                            "find DispositivoPolicial\n"
                            "find ObtimizeZone\nfind Controller Buttons\nmission\n");
    EXPECT_NE(out.find("PoliceMode/Building1 active\nPoliceMode/Building17 active\nDecoration16 active\nDispositivoPolicial active\n"
                       "ObtimizeZone inactive\nController Buttons inactive\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("mission police state=countdown"), std::string::npos) << out;
    Pursuit1& run = TheRun(s);
    EXPECT_TRUE(run.SliderHuirPolicia && run.PoliciaCerca && run.SoundSiren && run.PoliceCar1 &&
                run.PoliceCar2 && run.PoliceModeScript && run.CarDañoScript && run.Collect &&
                run.Collectx2 && run.BConfirmarReward && run.PanelFinish && run.HBrakeS &&
                run.Camera && run.RewardScript && run.BackToGarage && run.ControllerButtons);
    EXPECT_TRUE(run.CarDañoScript->enabled());
    // The police keep to 110 km/h while the three are pushed off together.
    EXPECT_EQ(run.Driver(1)->speedLimit, 110);
    EXPECT_EQ(run.Driver(2)->speedLimit, 110);
    out = s.Run("wait 3\ncar\n");
    const float speed = std::stof(out.substr(out.find("speed=") + 6));
    EXPECT_GT(speed, 60) << out;
    EXPECT_GT(run.Controller(1)->speed(), 60);
    // At 110 km/h or more the player car is no longer pushed, nor are the police.
    auto* body = run.Car->GetComponent<engine::RigidBody>();
    auto* police = run.PoliceCar1->GetComponent<engine::RigidBody>();
    body->SetVelocity({50 / 3.6f, 0, 0});
    s.Run("frames 2\n");  // a physics step reads the new speed
    ASSERT_LT(run.ControlesCoche->speed(), 110);
    EXPECT_NEAR(body->pendingForce().x, Pursuit1::kPushPlayer, 1);
    EXPECT_NEAR(police->pendingForce().x, Pursuit1::kPushPolice, 1);
    body->SetVelocity({120 / 3.6f, 0, 0});
    s.Run("frames 2\n");
    ASSERT_GE(run.ControlesCoche->speed(), 110);
    EXPECT_NEAR(body->pendingForce().x, 0, 1);
    EXPECT_NEAR(police->pendingForce().x, 0, 1);
    out = s.Run("wait 5\nfind Controller Buttons\nmission\n");
    EXPECT_NE(out.find("Controller Buttons active"), std::string::npos) << out;
    EXPECT_NE(out.find("state=running"), std::string::npos) << out;
    EXPECT_EQ(run.Driver(1)->speedLimit, 0);
}

// The clock runs only while both police cars are 60 m or more away; the siren grows louder as
// the nearer one closes in.
TEST(Police, TheEscapeClockAndTheSirenFollowTheNearerPoliceCar) {
    Session s;
    s.Run(std::string(kToPolice) + "wait 8\n");
    Pursuit1& run = TheRun(s);
    auto put = [&](engine::GameObject* car, engine::Vector3 at) {
        car->GetComponent<engine::RigidBody>()->Teleport(at, engine::Quaternion::Euler(0, 90, 0), true);
    };
    const struct {
        float x;       // the player's x; police car 1 at -1000, police car 2 at -1200
        bool running;  // the clock runs
        float siren;
    } cases[] = {{-1141, false, 1.0f / 60}, {-1100, true, 0}, {-1060, true, 0},
                 {-1195, false, 55.0f / 60}, {-1020, false, 40.0f / 60}};
    for (const auto& c : cases) {
        put(run.PoliceCar1.get(), {-1000, 0.5f, -660});
        put(run.PoliceCar2.get(), {-1200, 0.5f, -660});
        put(run.Car.get(), {c.x, 0.5f, -660});
        const float before = run.Timer;
        s.Run("frames 1\n");
        EXPECT_NEAR(run.SoundSiren->volume(), c.siren, 0.01f) << c.x;
        if (c.running)
            EXPECT_LT(run.Timer, before) << c.x;
        else
            EXPECT_EQ(run.Timer, before) << c.x;
    }
    EXPECT_NE(s.Run("mission\n").find("state=running"), std::string::npos);
}

// Kept away for 60 s: won, paid by "Race3Completed" and the bonus once.
struct PayCase {
    int before;  // "Race3Completed" at the start
    bool bonus;
    int paid;
};

class PolicePay : public ::testing::TestWithParam<PayCase> {};

TEST_P(PolicePay, KeepingAwayForAMinuteWinsAndPaysOnce) {
    const PayCase c = GetParam();
    Session s;
    s.Run("set Race3Completed int:" + std::to_string(c.before) + "\n" + kToPolice + "wait 8\n" + kAway);
    std::string out = s.Run("wait 55\nmission\nfind BCollect\nwait 6\nmission\n");
    EXPECT_NE(out.find("state=running"), std::string::npos) << out;
    EXPECT_NE(out.find("BCollect inactive"), std::string::npos) << out;
    EXPECT_NE(out.find("state=won countdown=0.0 escape=0.0"), std::string::npos) << out;
    Pursuit1& run = TheRun(s);
    EXPECT_FALSE(run.CarDañoScript->enabled());
    EXPECT_EQ(run.Controller(1)->input.handbrake, 1);
    s.Run("wait 5\n");
    EXPECT_EQ(s.Run("find MisionCompletada\n"), "MisionCompletada active\n");
    // Coins earned during the run (here set by hand) stay when the reward is added.
    s.Run("set coins int:4321\n");
    const int before = 4321;
    if (c.bonus)
        s.Run("click BCollectx2\nads earn\nwait 0.2\nclick BConfirmarReward\nclick BCollect\n");
    else
        s.Run("click BCollect\nclick BCollect\n");
    s.Run("wait 1\n");
    EXPECT_EQ(Coins(s) - before, c.paid);
    EXPECT_EQ(s.Run("get Race3Completed\n"), "Race3Completed=int:1\n");
    out = s.Run("buttons\n");
    EXPECT_NE(out.find("ButtonSiguientePrueba"), std::string::npos) << out;
    EXPECT_EQ(out.find("BCollect "), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(Cases, PolicePay,
                         ::testing::Values(PayCase{0, false, 12000}, PayCase{0, true, 14000},
                                           PayCase{1, false, 1000}, PayCase{1, true, 3000}));

// Parked in the way of a police car again and again until its hits use the health up.
TEST(Police, ThePolicesHitsLoseTheRunAndNothingPays) {
    Session s;
    s.Run(std::string(kToPolice) + "wait 8\n");
    Pursuit1& run = TheRun(s);
    for (int i = 0; i < 60 && !run.lost(); ++i) {
        engine::Transform& police = run.PoliceCar1->transform();
        const float yaw = police.eulerAngles().y;
        const float rad = yaw * 3.14159265f / 180;
        const engine::Vector3 ahead = police.position() + engine::Vector3{std::sin(rad), 0, std::cos(rad)} * 12;
        s.Run(Teleport({ahead.x, 0.5f, ahead.z}, yaw) + "wait 1.2\n");
    }
    ASSERT_TRUE(run.lost());
    EXPECT_LE(run.DañoFloat, 0);
    std::string out = s.Run("wait 5\nmission\nbuttons\nfind Ultimo\nfind BCollect\n");
    EXPECT_NE(out.find("mission police state=lost countdown=0.0 escape=0.0"), std::string::npos) << out;
    EXPECT_NE(out.find("ButtonRestart"), std::string::npos) << out;
    EXPECT_NE(out.find("ButtonGoToGarage"), std::string::npos) << out;
    EXPECT_NE(out.find("Ultimo active\nBCollect inactive\n"), std::string::npos) << out;
    EXPECT_FALSE(run.CarDañoScript->enabled());
    EXPECT_EQ(run.Controller(1)->input.handbrake, 1);
    EXPECT_EQ(run.Controller(2)->input.handbrake, 1);
    // A clock run out after the loss is no win.
    s.Run(std::string(kAway) + "wait 3\n");
    EXPECT_FALSE(run.won());
    const int coins = Coins(s);
    run.RecogerRecompensa();
    run.RewardedCoinsX2();
    run.RecogerRecompensaX2();
    EXPECT_EQ(Coins(s), coins);
    EXPECT_EQ(s.Run("get Race3Completed\n"), "Race3Completed=absent\n");
    out = s.Run("click ButtonRestart\nwait 0.5\nmission\n");
    EXPECT_NE(out.find("mission police state=countdown"), std::string::npos) << out;
    EXPECT_NE(out.find("health=1.00"), std::string::npos) << out;
}

TEST(Police, ThePoliceCarsArePushedDownAboveThreeMetres) {
    Session s;
    s.Run(std::string(kToPolice) + "wait 8\n");
    Pursuit1& run = TheRun(s);
    for (float height : {3.5f, 2.9f}) {
        auto* body = run.PoliceCar1->GetComponent<engine::RigidBody>();
        body->Teleport({-1000, height + 0.05f, -900}, engine::Quaternion::Euler(0, 90, 0), true);
        s.Run("frames 3\n");
        const float vy = body->velocity().y;
        if (height > 3)
            EXPECT_LT(vy, -2) << height;
        else
            EXPECT_GT(vy, -1) << height;
    }
    // Tilted in the air, it eases back towards a level roll.
    auto* body = run.PoliceCar2->GetComponent<engine::RigidBody>();
    body->Teleport({-1000, 30, -800}, engine::Quaternion::Euler(0, 90, 30), true);
    s.Run("frames 30\n");
    const float roll = run.PoliceCar2->transform().eulerAngles().z;
    EXPECT_LT(std::fabs(roll > 180 ? roll - 360 : roll), 30 * 0.9f);
}

}  // namespace
