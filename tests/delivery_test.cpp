// The delivery run as a player reaches it: the marker's start button, the countdown, stops at
// the three points, the time-out, the pay-outs with and without the bonus video, and the
// guards that keep a reward from being paid twice or without a win.
#include <cmath>
#include <string>

#include "driving/car_additions.h"
#include "driving/delivery.h"
#include "engine/rigid_body.h"
#include "scenes/mission_scenes.h"
#include "shell/ads.h"
#include "tests/harness.h"

namespace {

using brontavel::Entrega1;
using brontavel::testing::Session;

// Into the driving scene through the garage (ads on), then into the delivery's marker and its
// start button; the mission scene has opened.
constexpr const char* kToDelivery =
    "set Privacy int:1\nset firstCoins int:1\nset firtsCheck int:1\nset unlockCar1 int:1\n"
    "set CarSelected int:1\nwait 1\nclick ClickGarage\nwait 1\nclick driveButton\nads close\n"
    "wait 6\nteleport DeliveryStart\nwait 0.5\nclick BStartMision\nwait 0.5\n";

// Stops at the points in the order the drop zone moves to (the nearest each time).
constexpr const char* kThreeDrops =
    "teleport DeliveryPoint2\nwait 0.5\nteleport DeliveryPoint3\nwait 0.5\n"
    "teleport DeliveryPoint1\nwait 0.5\n";

int Coins(Session& s) {
    const std::string out = s.Run("get coins\n");
    return std::stoi(out.substr(out.find(':') + 1));
}

Entrega1& TheRun(Session& s) {
    auto* run = s.rt().FindObjectOfType<Entrega1>();
    EXPECT_NE(run, nullptr);
    return *run;
}

TEST(Delivery, TheMarkerOpensTheSceneWithTheRunAndItsHudFound) {
    Session s;
    std::string out = s.Run(std::string(kToDelivery) + "mission\ncar\n");
    EXPECT_EQ(out.substr(0, out.find('\n')),
              "mission delivery state=countdown countdown=7.5 timer=02:00.00 drops=0/3 point=2 "
              "reward=12000 collected=0");
    // The car stands at the run's start, facing east.
    EXPECT_NE(out.find("car x=-1111.0"), std::string::npos) << out;
    EXPECT_NE(out.find("yaw=90.0"), std::string::npos) << out;
    Entrega1& run = TheRun(s);
    // Every lookup of the creation found its object.
    EXPECT_TRUE(run.Collect && run.Collectx2 && run.Restart && run.ButtonNextPrueba &&
                run.BConfirmarReward && run.PanelX2 && run.PanelFinish && run.TextTimer &&
                run.TextCountdown && run.TextMoneySuperior && run.HBrakeS && run.Camera &&
                run.RewardScript && run.BackToGarage && run.TextoObjetivos &&
                run.TextoTotalObjetivos && run.ImageBienHecho && run.BienHecho &&
                run.MisionSuperedaText && run.ControllerButtons && run.InfoCarreraObj);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(run.MarcaAt(i) && run.MarcaAt(i)->activeSelf()) << i;
        EXPECT_TRUE(run.BrujulaAt(i) && run.BrujulaAt(i)->activeSelf()) << i;
    }
    EXPECT_FALSE(run.MarcaAt(4)->activeSelf());
    const engine::Vector2 at = run.Marca2->GetComponent<engine::RectTransform>()->anchoredPosition;
    EXPECT_EQ(at.x, 612);
    EXPECT_EQ(at.y, 721);
    EXPECT_EQ(run.Brujula1->GetComponent<engine::Image>()->color.a, 1);
    EXPECT_EQ(s.Run("text TextObjetivosTotal\n"), "TextObjetivosTotal: \"/3\"\n");
    // Held by the handbrake through the countdown, then the clock runs.
    out = s.Run("wait 3\ncar\nwait 5\nmission\ntext TextTimer\n");
    EXPECT_NE(out.find("car x=-1111.0"), std::string::npos) << out;
    EXPECT_NE(out.find("state=running countdown=0.0 timer=01:5"), std::string::npos) << out;
    EXPECT_NE(out.find("TextTimer: \"01:5"), std::string::npos) << out;
}

// Won at the three points: the result after 4.5 s, the pay-out by "Race2Completed" and the
// bonus video, collected once however often it is tapped.
struct PayCase {
    int before;  // "Race2Completed" at the start
    bool bonus;
    int paid;
};

class DeliveryPay : public ::testing::TestWithParam<PayCase> {};

TEST_P(DeliveryPay, AWonRunPaysOnceByTheKeyAndTheBonus) {
    const PayCase c = GetParam();
    Session s;
    s.Run("set Race2Completed int:" + std::to_string(c.before) + "\n" + kToDelivery + "wait 8\n");
    std::string out = s.Run(std::string(kThreeDrops) + "mission\ntext TextObjetivos\n");
    EXPECT_NE(out.find("state=won"), std::string::npos) << out;
    EXPECT_NE(out.find("drops=3/3"), std::string::npos) << out;
    EXPECT_NE(out.find("TextObjetivos: \"3\""), std::string::npos) << out;
    // No reward buttons before 4.5 s.
    EXPECT_EQ(s.Run("find BCollect\n"), "BCollect inactive\n");
    s.Run("wait 5\n");
    EXPECT_EQ(s.Run("find MisionCompletada\n"), "MisionCompletada active\n");
    // Coins earned during the run (here set by hand) stay when the reward is added.
    s.Run("set coins int:4321\n");
    const int before = 4321;
    if (c.bonus) {
        s.Run("click BCollectx2\nads earn\nwait 0.2\nclick BConfirmarReward\nclick BCollect\n");
    } else {
        s.Run("click BCollect\nclick BCollect\n");
    }
    s.Run("wait 1\n");
    EXPECT_EQ(Coins(s) - before, c.paid);
    EXPECT_EQ(s.Run("get Race2Completed\n"), "Race2Completed=int:1\n");
    out = s.Run("buttons\nmission\n");
    EXPECT_NE(out.find("ButtonSiguientePrueba"), std::string::npos) << out;
    EXPECT_NE(out.find("ButtonGoToGarage"), std::string::npos) << out;
    EXPECT_EQ(out.find("BCollect "), std::string::npos) << out;
    EXPECT_NE(out.find("reward=" + std::to_string(c.paid) + " collected=1"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(Cases, DeliveryPay,
                         ::testing::Values(PayCase{0, false, 12000}, PayCase{0, true, 14000},
                                           PayCase{1, false, 1000}, PayCase{1, true, 3000}));

TEST(Delivery, RunningOutOfTimeLosesPaysNothingAndTakesNoLateDrop) {
    Session s;
    s.Run(kToDelivery);
    const int coins = Coins(s);
    std::string out = s.Run(std::string("wait 8\nteleport DeliveryPoint2\nwait 0.5\nteleport DeliveryPoint3\n"
                            "wait 0.5\nmission\nwait 120\nmission\ntext TextTimer\n"));
    EXPECT_NE(out.find("drops=2/3"), std::string::npos) << out;
    EXPECT_NE(out.find("state=lost countdown=0.0 timer=00:00.00 drops=2/3"), std::string::npos) << out;
    EXPECT_NE(out.find("TextTimer: \"00:00.00\""), std::string::npos) << out;
    // The last point after the time-out is no drop.
    out = s.Run("teleport DeliveryPoint1\nwait 5\nmission\nbuttons\nfind Ultimo\nfind BCollect\n");
    EXPECT_NE(out.find("state=lost countdown=0.0 timer=00:00.00 drops=2/3"), std::string::npos) << out;
    EXPECT_NE(out.find("ButtonRestart"), std::string::npos) << out;
    EXPECT_NE(out.find("ButtonGoToGarage"), std::string::npos) << out;
    EXPECT_NE(out.find("Ultimo active\nBCollect inactive\n"), std::string::npos) << out;
    // Nothing pays a lost run, not even the buttons' operations called directly.
    Entrega1& run = TheRun(s);
    run.RecogerRecompensa();
    run.RewardedCoinsX2();
    run.RecogerRecompensaX2();
    s.Run("wait 1\n");
    EXPECT_EQ(Coins(s), coins + 0) << "coins changed without a win";
    EXPECT_EQ(s.Run("get Race2Completed\n"), "Race2Completed=absent\n");
    // The restart button runs the delivery again.
    out = s.Run("click ButtonRestart\nwait 0.5\nmission\n");
    EXPECT_NE(out.find("mission delivery state=countdown"), std::string::npos) << out;
    EXPECT_NE(out.find("drops=0/3"), std::string::npos) << out;
}

// A video earned for something else opens no bonus panel and pays nothing; the run's own
// bonus video does, once.
TEST(Delivery, TheBonusConfirmActsOnlyAfterTheRunsOwnVideo) {
    Session s;
    s.Run(std::string(kToDelivery) + "wait 8\n" + kThreeDrops + "wait 5\n");
    Entrega1& run = TheRun(s);
    ASSERT_TRUE(run.won());
    auto* holder = run.RewardScript.get();
    ASSERT_NE(holder, nullptr);
    const int coins = Coins(s);
    holder->VideoCompleto = 1;  // earned by another consumer
    s.Run("wait 0.2\n");
    EXPECT_EQ(s.Run("find PanelX2\n"), "PanelX2 inactive\n");
    run.RecogerRecompensaX2();
    EXPECT_EQ(Coins(s), coins);
    holder->ReiniciarTodo();
    s.Run("wait 1\nclick BCollectx2\nads earn\nwait 0.2\n");
    EXPECT_EQ(s.Run("find PanelX2\n"), "PanelX2 active\n");
    s.Run("click BConfirmarReward\nwait 0.2\n");
    run.RecogerRecompensaX2();
    run.RecogerRecompensa();
    EXPECT_EQ(Coins(s), coins + 14000);
}

// Driving into the zone at 16 km/h is no drop; stopping inside it is one within a pulse.
TEST(Delivery, ADropCountsOnceTheCarIsBelowFifteenInsideTheZone) {
    Session s;
    s.Run(std::string(kToDelivery) + "wait 8\n");
    Entrega1& run = TheRun(s);
    auto* car = s.rt().Find("Player(Clone)");
    auto* body = car->GetComponent<engine::RigidBody>();
    body->Teleport({-672, 0.6f, -598}, engine::Quaternion::Euler(0, 0, 0), true);
    for (int i = 0; i < 30; ++i) {
        body->SetVelocity({0, 0, 16 / 3.6f});
        s.Run("frames 1\n");
    }
    EXPECT_EQ(run.objetivosRecogidos, 0);
    EXPECT_EQ(run.posicionPlayer, 2);
    body->SetVelocity({});
    s.Run("wait 0.3\n");
    EXPECT_EQ(run.objetivosRecogidos, 1);
    EXPECT_EQ(run.objetivo2recogido, 1);
    EXPECT_FALSE(run.Marca2->activeSelf());
    EXPECT_TRUE(run.Marca1->activeSelf());
    EXPECT_EQ(s.Run("find BienHecho\n"), "BienHecho active\n");
}

// Held inside the zone at the speeds the car reports on either side of 15 km/h, through the
// zone's pulses: only the slower one is a drop. (No velocity of the car reads exactly 15: the
// nearest speeds are these two.)
TEST(Delivery, ADropNeedsASpeedBelowFifteenToTheLastStep) {
    const float at15 = 15 / 3.6f;  // m/s; the car reads 15.000001 km/h
    const struct {
        const char* name;
        float metresPerSecond;
        bool drop;
    } cases[] = {
        {"just over 15", at15, false},
        {"just under 15", std::nextafter(at15, 0.0f), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        s.Run(std::string(kToDelivery) + "wait 8\n");
        Entrega1& run = TheRun(s);
        auto* car = s.rt().Find("Player(Clone)");
        auto* body = car->GetComponent<engine::RigidBody>();
        auto* controller = car->GetComponent<brontavel::GameCarController>();
        body->Teleport({-672, 0.6f, -598}, engine::Quaternion::Euler(0, 0, 0), true);
        for (int i = 0; i < 30; ++i) {
            body->SetVelocity({0, 0, c.metresPerSecond});
            s.Run("frames 1\n");
        }
        EXPECT_EQ(controller->speed() > 15, !c.drop) << controller->speed();
        EXPECT_EQ(run.objetivosRecogidos, c.drop ? 1 : 0);
        EXPECT_EQ(run.objetivo2recogido, c.drop ? 1 : 0);
    }
}

TEST(Delivery, AnEvenDistanceLeavesTheZoneWhereItStands) {
    Session s;
    s.Run(std::string(kToDelivery) + "wait 8\nteleport -1075 0.5 -1120 0\nwait 0.2\n");
    Entrega1& run = TheRun(s);
    EXPECT_EQ(run.posicionPlayer, 3);
    // Halfway between points 1 and 3, farther from point 2.
    auto* body = s.rt().Find("Player(Clone)")->GetComponent<engine::RigidBody>();
    body->isKinematic = true;  // stays exactly where it is put
    body->Teleport({-1548.5f, 0.5f, -1147.5f}, {}, true);
    s.Run("frames 1\n");
    EXPECT_EQ(run.distancia1, run.distancia3);
    EXPECT_EQ(run.posicionPlayer, 3);
    EXPECT_EQ(run.transform().position().x, -1083);
}

TEST(Delivery, TheRunnersMissionReport) {
    Session s;
    const std::string prelude(kToDelivery);
    EXPECT_EQ(s.Run(prelude.substr(0, prelude.find("teleport")) + "mission\n"), "mission none\n");
    EXPECT_NE(s.Fail("mission now\n").find("mission takes no argument"), std::string::npos);
}

TEST(Delivery, ClockText) {
    const struct {
        float left;
        const char* shown;
    } cases[] = {{119.25f, "01:59.25"}, {0.5f, "00:00.50"}, {120, "02:00.00"},
                 {-0.01f, "00:00.00"}, {61.999f, "01:01.99"}};
    for (const auto& c : cases) EXPECT_EQ(brontavel::MissionClock(c.left), c.shown) << c.left;
}

TEST(Delivery, TheDropCountIsCheckedAgainstThePointsAndMarksWhenTheSceneIsBuilt) {
    const struct {
        int drops, marks;
        bool ok;
    } cases[] = {{3, 5, true}, {1, 5, true}, {0, 5, false}, {4, 5, false}, {3, 2, false}};
    for (const auto& c : cases)
        EXPECT_EQ(Entrega1::TargetProblem(c.drops, c.marks).empty(), c.ok) << c.drops << " " << c.marks;
    // The builder refuses a run it can't set up.
    Session s;
    s.Run(std::string(kToDelivery));
    engine::Scene* scene = s.rt().activeScene();
    engine::GameObject* hud = s.rt().Find("CanvasHUD");
    ASSERT_TRUE(scene && hud);
    EXPECT_THROW(brontavel::AddDeliveryMission(*scene, *hud, 4), std::invalid_argument);
    EXPECT_THROW(brontavel::AddDeliveryMission(*scene, *hud, 0), std::invalid_argument);
}

}  // namespace
