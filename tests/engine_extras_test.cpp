// Engine pieces for quality and desktop controls: the frame-rate meter, keys and mouse axes,
// the shared random generator, the character controller and instance identifiers.
#include <set>

#include "engine/character_controller.h"
#include "engine/input.h"
#include "engine/instance_ids.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/render_scale.h"
#include "engine/runtime.h"
#include "tests/harness.h"

TEST(FrameRateMeter, MeasuresTheLoopAndAFixedRateWins) {
    engine::Runtime rt;
    auto& meter = rt.Get<engine::FrameRateMeter>();
    EXPECT_EQ(meter.framesPerSecond(), 0);
    // Twenty frames overfill the 16-frame window, so only frames of 1/50 s count.
    for (int i = 0; i < 20; ++i)
        rt.Tick(1.0f / 50);
    EXPECT_EQ(meter.framesPerSecond(), 50);
    rt.time().timeScale = 0;  // unscaled frame time counts
    for (int i = 0; i < 8; ++i)
        rt.Tick(1.0f / 20);
    // 16 / (8/50 + 8/20) = 16 / 0.56 = 28.6, rounded to 29. The rate comes from the total time;
    // averaging the two rates would give 35.
    EXPECT_EQ(meter.measured(), 29);  // 16 frames: 8 at 50, 8 at 20
    for (int i = 0; i < 8; ++i)
        rt.Tick(1.0f / 20);
    EXPECT_EQ(meter.measured(), 20);
    meter.SetFixed(25);
    EXPECT_EQ(meter.framesPerSecond(), 25);
    auto& scale = rt.CreateObject("Cam").AddComponent<engine::RenderScale>();
    EXPECT_EQ(scale.measuredFrameRate(), 25);
    // A negative rate cancels the fixed one, and RenderScale, which follows the same meter, sees
    // the measured 20 again.
    meter.SetFixed(-4);
    EXPECT_EQ(scale.measuredFrameRate(), 20);
    scale.SetEnabled(false);
    EXPECT_EQ(scale.appliedScale(), 1);
}

TEST(InputKeys, DownHeldUpAcrossFramesAndMouseAxesPerFrame) {
    engine::Runtime rt;
    auto& in = rt.Get<engine::Input>();
    // Key events go in before the Tick, and down, held and up are read after it. A press and
    // release fed together are spread over two frames, so a short tap still gives one down and one
    // up.
    struct Frame {
        bool press, release;
        bool down, held, up;
    } frames[] = {
        {true, false, true, true, false},    // pressed
        {false, false, false, true, false},  // held
        {true, false, false, true, false},   // pressed again while held: no new down
        {false, true, false, false, true},   // released
        {false, false, false, false, false},
        {true, true, true, true, false},     // a tap fed in one frame: down first...
        {false, false, false, false, true},  // ...then up
    };
    int n = 0;
    for (const auto& f : frames) {
        if (f.press) in.PressKey(engine::Key::Space);
        if (f.release) in.ReleaseKey(engine::Key::Space);
        rt.Tick(0.02f);
        EXPECT_EQ(in.GetKeyDown(engine::Key::Space), f.down) << "frame " << n;
        EXPECT_EQ(in.GetKey(engine::Key::Space), f.held) << "frame " << n;
        EXPECT_EQ(in.GetKeyUp(engine::Key::Space), f.up) << "frame " << n;
        EXPECT_FALSE(in.GetKey(engine::Key::W));
        ++n;
    }
    // Moves made between two ticks add up, x to 1 + 0.5 and y to 2 + 0; a tick without a move puts
    // the axes back to zero.
    in.MoveMouse({1, 2});
    in.MoveMouse({0.5f, 0});
    rt.Tick(0.02f);
    EXPECT_EQ(in.mouseAxes(), (engine::Vector2{1.5f, 2}));
    rt.Tick(0.02f);
    EXPECT_EQ(in.mouseAxes(), (engine::Vector2{}));
    // leftAlt counts at once, with no Tick in between.
    in.leftAlt = true;
    EXPECT_TRUE(in.GetKey(engine::Key::LeftAlt));
    EXPECT_FALSE(in.GetKey(engine::Key::RightAlt));
}

TEST(SharedRandom, SeededPerRunRepeatableAndInRange) {
    // Both runs start from the same seed, so b serves as the twin of a.
    engine::Runtime a, b;
    auto& ra = a.Get<engine::Random>();
    auto& rb = b.Get<engine::Random>();
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        float f = ra.value();
        EXPECT_EQ(f, rb.value());
        EXPECT_TRUE(f >= 0 && f <= 1);
        int k = ra.Range(-2, 3);
        // The twin makes the same draw and drops the result; skipping it could put the two
        // sequences out of step for the next comparison of value().
        rb.Range(-2, 3);
        EXPECT_TRUE(k >= -2 && k < 3);
        seen.insert(k);
        float g = ra.Range(5.0f, 2.0f);
        rb.Range(5.0f, 2.0f);
        EXPECT_TRUE(g >= 2 && g <= 5);
    }
    // The integer range leaves out its upper end: -2, -1, 0, 1 and 2 make five values.
    EXPECT_EQ(seen.size(), 5u);
    // An empty or reversed integer range gives its first bound, unlike the float one, which draws
    // between reversed bounds. These draws needn't be repeated on rb, because InitState restarts
    // both sequences.
    EXPECT_EQ(ra.Range(4, 4), 4);
    EXPECT_EQ(ra.Range(4, -9), 4);
    ra.InitState(7);
    rb.InitState(7);
    EXPECT_EQ(ra.value(), rb.value());
    rb.InitState(8);
    EXPECT_NE(ra.value(), rb.value());
}

TEST(CharacterControllerMoves, FallsOntoSolidGroundAndWalksOverIt) {
    engine::Runtime rt;
    auto& floor = rt.CreateObject("Floor");
    floor.AddComponent<engine::BoxCollider>(engine::Vector3{}, engine::Vector3{20, 2, 20});
    auto& trigger = rt.CreateObject("Zone");
    // Moved to y 8 and 20 high, the trigger spans -2 to 18 around the walker's start at 10, so the
    // landing at 2 also shows that a trigger doesn't hold the controller up.
    trigger.AddComponent<engine::BoxCollider>(engine::Vector3{}, engine::Vector3{20, 20, 20});
    trigger.GetComponent<engine::BoxCollider>()->SetTrigger(true);
    trigger.transform().SetLocalPosition({0, 8, 0});
    auto& walker = rt.CreateObject("Walker");
    walker.transform().SetLocalPosition({0, 10, 0});
    auto& cc = walker.AddComponent<engine::CharacterController>();
    // The count ends the loop if the walker never lands; the ASSERT then fails.
    for (int i = 0; i < 150 && !cc.isGrounded(); ++i) {
        rt.Tick(0.02f);
        cc.SimpleMove({0, 0, 0});
    }
    ASSERT_TRUE(cc.isGrounded());
    EXPECT_NEAR(walker.transform().position().y, 2, 1e-4);  // floor top 1 + half height 1
    EXPECT_EQ(cc.verticalSpeed(), 0);
    for (int i = 0; i < 50; ++i) {
        rt.Tick(0.02f);
        cc.SimpleMove({2, 5, 0});  // y of the speed is ignored
    }
    // 50 steps of 0.02 s at speed 2 make 2 units.
    EXPECT_NEAR(walker.transform().position().x, 2, 1e-3);
    EXPECT_NEAR(walker.transform().position().y, 2, 1e-4);
    // Off the edge it falls again.
    walker.transform().SetLocalPosition({15, 2, 0});
    // The floor reaches only to x 10, so at 15 there is nothing underneath.
    rt.Tick(0.02f);
    cc.SimpleMove({});
    EXPECT_FALSE(cc.isGrounded());
    EXPECT_LT(walker.transform().position().y, 2);
}

TEST(InstanceIdentifiers, OnePerObjectNeverReused) {
    engine::InstanceIds ids;
    auto a = std::make_shared<int>(1);
    auto b = std::make_shared<int>(2);
    EXPECT_EQ(ids.Of(nullptr), 0);
    const int ia = ids.Of(a), ib = ids.Of(b);
    EXPECT_NE(ia, ib);
    EXPECT_EQ(ids.Of(a), ia);
    a.reset();
    auto c = std::make_shared<int>(3);  // may take a's address
    // Identifiers rise, so one greater than ib shows that c got a new one even if it sits at the
    // address a had.
    EXPECT_GT(ids.Of(c), ib);
}

TEST(MainCameraLookup, FollowsCamerasSwitchedOnOffRetaggedAndDestroyed) {
    engine::Runtime rt;
    auto camera = [&](const char* name) -> engine::GameObject& {
        engine::GameObject& o = rt.CreateObject(name);
        o.SetTag("MainCamera");
        o.AddComponent<engine::Camera>();
        return o;
    };
    engine::GameObject& first = camera("First");
    engine::GameObject& second = camera("Second");
    auto name = [&] {
        engine::Camera* c = engine::MainCamera(rt);
        return c ? c->gameObject().name() : std::string("none");
    };
    EXPECT_EQ(name(), "First");
    first.SetActive(false);
    EXPECT_EQ(name(), "Second");
    first.SetActive(true);  // back in front, by order
    EXPECT_EQ(name(), "First");
    first.SetTag("Untagged");
    EXPECT_EQ(name(), "Second");
    // First is still untagged, so no candidate is left once the Tick has let the destruction take
    // effect.
    rt.Destroy(&second);
    rt.Tick(0.02f);
    EXPECT_EQ(name(), "none");
    camera("Third");
    EXPECT_EQ(name(), "Third");
}
