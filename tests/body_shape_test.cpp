// A body's shape follows the colliders on its object tree, also when the tree changes after
// the body first stepped (a collider added below it, or an object moved under it).
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics.h"
#include "engine/rigid_body.h"
#include "engine/runtime.h"

using namespace engine;

namespace {

// A 1 m ball resting on flat ground, settled.
struct Ball {
    Runtime rt;
    GameObject& ball;
    Ball() : ball(rt.CreateObject("Ball")) {
        auto& ground = rt.CreateObject("Ground");
        ground.AddComponent<BoxCollider>(Vector3{0, -0.5f, 0}, Vector3{100, 1, 100});
        ball.transform().SetLocalPosition({0, 0.5f, 0});
        ball.AddComponent<SphereCollider>(Vector3{}, 0.5f);
        ball.AddComponent<RigidBody>().mass = 10;
        Run(2);
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i)
            rt.Tick(0.02f);
    }
    float height() const { return ball.transform().position().y; }
};

}  // namespace

TEST(BodyShape, FollowsColliderChangesAfterTheFirstStep) {
    enum class Change {
        AddChildCollider,
        MoveObjectUnder,
        SwitchChildOn,
        GrowChild,
        LowerChild,
        EnableChildCollider,
        TurnChildSolid
    };
    for (Change change : {Change::AddChildCollider, Change::MoveObjectUnder, Change::SwitchChildOn,
                          Change::GrowChild, Change::LowerChild, Change::EnableChildCollider,
                          Change::TurnChildSolid}) {
        SCOPED_TRACE(static_cast<int>(change));
        Ball b;
        ASSERT_NEAR(b.height(), 0.5f, 0.05f);
        // A box reaching 1 m below the ball's centre: once it is part of the body, the body
        // stands on it, about half a metre higher.
        GameObject* leg = nullptr;
        if (change == Change::GrowChild || change == Change::LowerChild) {
            // Already part of the body, first too short to reach below the ball; then made
            // longer, or moved down, with the tree unchanged.
            leg = &b.ball.CreateChild("Leg");
            auto& box = leg->AddComponent<BoxCollider>(Vector3{0, -0.5f, 0},
                                                       Vector3{0.2f, 1, 0.2f});
            if (change == Change::GrowChild) box.SetSize({0.2f, 0.1f, 0.2f});
            else leg->transform().SetLocalPosition({0, 0.5f, 0});
            b.Run(2);
            ASSERT_LT(b.height(), 0.6f);
            if (change == Change::GrowChild) box.SetSize({0.2f, 1, 0.2f});
            else leg->transform().SetLocalPosition({});
        } else if (change == Change::MoveObjectUnder) {
            leg = &b.rt.CreateObject("Leg");
            leg->transform().SetLocalPosition({20, 0.5f, 0});
            leg->AddComponent<BoxCollider>(Vector3{0, -0.5f, 0}, Vector3{0.2f, 1, 0.2f});
            b.Run(0.1f);
            leg->SetParent(&b.ball, false);
            leg->transform().SetLocalPosition({});
        } else if (change == Change::EnableChildCollider || change == Change::TurnChildSolid) {
            // There from the start but not part of the body (switched off, or a trigger); then
            // switched on or made solid, the objects as they were.
            leg = &b.ball.CreateChild("Leg");
            auto& box = leg->AddComponent<BoxCollider>(Vector3{0, -0.5f, 0},
                                                       Vector3{0.2f, 1, 0.2f});
            if (change == Change::EnableChildCollider) box.SetEnabled(false);
            else box.SetTrigger(true);
            b.Run(2);
            ASSERT_LT(b.height(), 0.6f);
            if (change == Change::EnableChildCollider) box.SetEnabled(true);
            else box.SetTrigger(false);
        } else {
            leg = &b.ball.CreateChild("Leg");
            if (change == Change::SwitchChildOn) leg->SetActive(false);
            leg->AddComponent<BoxCollider>(Vector3{0, -0.5f, 0}, Vector3{0.2f, 1, 0.2f});
            b.Run(0.1f);
            if (change == Change::SwitchChildOn) leg->SetActive(true);
        }
        b.Run(2);
        EXPECT_GT(b.height(), 0.8f);
    }
}

TEST(StaticShapes, AFloorTurnedTriggerLetsTheBodyFallAndTurnedBackHoldsIt) {
    Runtime rt;
    auto& floor = rt.CreateObject("Floor");
    auto& top = floor.AddComponent<BoxCollider>(Vector3{0, -0.5f, 0}, Vector3{10, 1, 10});
    auto& below = rt.CreateObject("Below");
    below.AddComponent<BoxCollider>(Vector3{0, -20.5f, 0}, Vector3{10, 1, 10});
    auto& ball = rt.CreateObject("Ball");
    ball.transform().SetLocalPosition({0, 0.5f, 0});
    ball.AddComponent<SphereCollider>(Vector3{}, 0.5f);
    ball.AddComponent<RigidBody>().mass = 1;
    auto run = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i)
            rt.Tick(0.02f);
    };
    run(1);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
    top.SetTrigger(true);  // no longer solid: the ball falls to the lower floor
    run(3);
    EXPECT_NEAR(ball.transform().position().y, -19.5f, 0.1f);
    top.SetTrigger(false);
    top.SetCenter({0, -21.5f, 0});  // solid again, now under the lower floor's top
    below.SetActive(false);
    run(3);
    EXPECT_NEAR(ball.transform().position().y, -20.5f, 0.1f);
}

// A body switched on over colliders that were static takes them out of the static world
// (the crate falls, standing on the box below it); switched off, it leaves them static again
// (a ball dropped on the crate rests on it).
TEST(StaticShapes, ABodySwitchedOnOrOffMovesItsCollidersInAndOutOfTheStaticWorld) {
    Runtime rt;
    auto run = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i)
            rt.Tick(0.02f);
    };
    auto& ground = rt.CreateObject("Ground");
    ground.AddComponent<BoxCollider>(Vector3{0, -0.5f, 0}, Vector3{100, 1, 100});
    auto& crate = rt.CreateObject("Crate");
    crate.transform().SetLocalPosition({0, 5, 0});
    crate.AddComponent<BoxCollider>(Vector3{}, Vector3{2, 1, 2});
    auto& leg = crate.CreateChild("Leg");
    leg.AddComponent<BoxCollider>(Vector3{0, -1, 0}, Vector3{1.6f, 1, 1.6f});
    auto& body = crate.AddComponent<RigidBody>();
    body.mass = 5;
    body.SetEnabled(false);
    run(1);
    EXPECT_EQ(crate.transform().position().y, 5);  // static: it stays up
    body.SetEnabled(true);
    run(3);
    // Standing on the box below it: its foot 1.5 m below the crate's centre.
    EXPECT_NEAR(crate.transform().position().y, 1.5f, 0.05f);
    body.SetEnabled(false);
    run(0.1f);
    auto& ball = rt.CreateObject("Ball");
    ball.transform().SetLocalPosition(crate.transform().position() + Vector3{0.3f, 2.5f, 0});
    ball.AddComponent<SphereCollider>(Vector3{}, 0.25f);
    ball.AddComponent<RigidBody>().mass = 1;
    run(3);
    EXPECT_NEAR(ball.transform().position().y, crate.transform().position().y + 0.5f + 0.25f,
                0.05f);
}

// A thin slab of the ground is solid however a body reaches it: a car-sized box landing on it
// fast and sliding on stays on its top, and one put into its upper half comes out on top.
// The ground's slabs are far larger than the small boxes; both kinds are cases.
TEST(StaticShapes, AThinSlabIsSolidWhereverABodyReachesIt) {
    const struct {
        const char* name;
        float side;                 // m, the slab's length and width
        float startY;               // the body's centre (the slab's top is at 0)
        Vector3 velocity;
    } cases[] = {
        {"large slab, fast landing", 400, 1.5f, {0, -19, -60}},
        {"large slab, put into it", 400, -0.3f, {}},
        {"small slab, fast landing", 60, 1.5f, {0, -19, -20}},
        {"small slab, put into it", 60, -0.3f, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime rt;
        auto& slab = rt.CreateObject("Slab");
        slab.AddComponent<BoxCollider>(Vector3{0, -0.5f, 0}, Vector3{c.side, 1, c.side});
        auto& box = rt.CreateObject("Box");
        box.transform().SetLocalPosition({0, c.startY, c.side / 2 - 10});
        box.AddComponent<BoxCollider>(Vector3{}, Vector3{1.9f, 0.8f, 4.4f});
        auto& body = box.AddComponent<RigidBody>();
        body.mass = 1500;
        body.SetVelocity(c.velocity);
        float lowest = 1e9f;
        for (int i = 0; i < 100; ++i) {
            rt.Tick(0.02f);
            if (i > 25) lowest = std::min(lowest, box.transform().position().y);
        }
        // Resting or sliding on the top: its centre half its height above it.
        EXPECT_NEAR(lowest, 0.4f, 0.05f);
        EXPECT_NEAR(box.transform().position().y, 0.4f, 0.05f);
    }
}
