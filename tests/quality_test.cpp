// Graphics quality: render scales and the dpi rule, the tablet test, the first-run frame-rate
// probe, the frame-rate targets, the driving privacy panel and the menu's quality scripts.
#include <cmath>

#include "engine/ads.h"
#include "engine/graphics.h"
#include "engine/render_scale.h"
#include "scenes/settings_ui.h"
#include "shell/quality.h"
#include "shell/scene_ids.h"
#include "tests/harness.h"

using brontavel::QualityLevelCity;
using brontavel::testing::Game;
using brontavel::testing::GameOptions;
namespace quality = brontavel::quality;

namespace {

// A power of two, so adding it up frame by frame is exact in floating point. The frame counts
// expected below, such as 193, depend on that.
constexpr float kDt = 1.0f / 64;

int Target(engine::Runtime& rt) {
    return rt.Get<engine::Device>().targetFrameRate;
}

// A tiny driving set-up: a camera with its render-scale component and the quality script.
struct ProbeRig {
    // The runtime owns the objects and components that the pointers below refer to, so they are
    // valid only as long as the rig.
    engine::Runtime rt;
    engine::Camera* cam;
    engine::RenderScale* scale;
    engine::CarCameraSettings* carCam;
    QualityLevelCity* q;
    // The default dpi of 401 keeps the dpi rule out of the way: even the lowest scale gives 0.5 *
    // 401 = 200.5, above the 200 it raises to. With fps 0 the meter is not fixed and measures the
    // ticks.
    explicit ProbeRig(int fps, float dpi = 401) {
        rt.Get<engine::Device>().dpi = dpi;
        if (fps > 0) rt.Get<engine::FrameRateMeter>().SetFixed(fps);
        auto& camObj = rt.CreateObject("Camera");
        cam = &camObj.AddComponent<engine::Camera>();
        scale = &camObj.AddComponent<engine::RenderScale>();
        carCam = &camObj.AddComponent<engine::CarCameraSettings>();
        q = &rt.CreateObject("Quality").AddComponent<QualityLevelCity>();
        // The script's references are filled in before any tick, so its first frame already finds
        // the camera and the scale.
        q->script = scale;
        q->cam = cam;
        q->carCamera = carCam;
    }
    // Part frames round up: 4.9 s at 64 a second is 313.6, so 314 ticks run. Consecutive calls
    // therefore add up to slightly more than the sum of their seconds.
    void Run(float seconds, float dt = kDt) {
        for (int i = 0; i < static_cast<int>(std::ceil(seconds / dt)); ++i)
            rt.Tick(dt);
    }
};

}  // namespace

TEST(QualityScale, TheDpiRuleRaisesToTwoHundredPixelsPerInchOnlyForAKnownDpi) {
    // The raised value is 200 / dpi, taken only when it exceeds the given scale. At 300 dpi that
    // is 0.6667, which lifts 0.65 but leaves 0.9 alone. Zero, negative and NaN dpi leave the scale
    // unchanged.
    struct Case {
        float scale, dpi, expected;
    } cases[] = {{0.5f, 401, 0.5f},     {0.8f, 160, 1.25f}, {0.5f, 160, 1.25f},
                 {0.65f, 300, 0.6667f}, {0.9f, 300, 0.9f},  {0.5f, 400, 0.5f},
                 {0.5f, 0, 0.5f},       {0.5f, -3, 0.5f},   {0.6f, std::nanf(""), 0.6f}};
    for (auto c : cases)
        EXPECT_NEAR(quality::RaisedScale(c.scale, c.dpi), c.expected, 1e-4)
            << c.scale << " at " << c.dpi;
}

TEST(QualityScale, LevelFromTheMeanFrameRate) {
    // The steps are at 30 and 45, each belonging to the higher level. A mean of 0, as when no
    // sample was taken, or below gives level 0.
    struct Case {
        int mean, level;
    } cases[] = {{0, 0}, {29, 0}, {30, 1}, {44, 1}, {45, 2}, {50, 2}, {-5, 0}};
    for (auto c : cases)
        EXPECT_EQ(quality::LevelForFrameRate(c.mean), c.level) << c.mean;
}

TEST(QualityScale, TabletNeedsNearlySquareSidesAndMoreThanSixAndAHalfInches) {
    // Each dpi is the pixel diagonal divided by the wanted inches: 2048 by 1536 has a diagonal of
    // 2560. The quotient of the sides is truncated, so 2400 over 1080 is 2. The 1280 by 800 screen
    // has quotient 1 and fails on size alone.
    struct Case {
        int w, h;
        float dpi;
        bool tablet;
    } cases[] = {
        {2048, 1536, 2560 / 9.7f, true},      // 9.7 in, quotient 1
        {1536, 2048, 2560 / 9.7f, true},      // portrait
        {2400, 1080, 2631.8f / 6.7f, false},  // 6.7 in, quotient 2
        {1280, 800, 1509.4f / 6.0f, false},   // 6 in
        {1280, 720, 0, true},                 // unknown dpi counts as large, as the first run does
        {0, 0, 300, false},                   // no screen: quotient 0, no size
        {0, 1080, 300, false},
    };
    for (auto c : cases)
        EXPECT_EQ(quality::IsTablet(c.w, c.h, c.dpi), c.tablet)
            << c.w << "x" << c.h << "@" << c.dpi;
}

// ---- the first-run probe

struct ProbeCase {
    int fps, level;
    float scale;
};

class QualityProbe : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(QualityProbe, FirstDrivePicksTheLevelFromTheMeasuredRate) {
    ProbeRig r(GetParam().fps);
    // 314 frames end at 4.91 s, before the decision; the 13 frames of the next run reach 5.11 s,
    // just after it. Peek tells a key that was never written from a stored 0, which GetInt would
    // not.
    r.Run(4.9f);
    EXPECT_EQ(r.rt.store().Peek("firtsCheck"), std::nullopt);
    r.Run(0.2f);
    EXPECT_EQ(r.rt.store().GetInt("firtsCheck"), 1);
    EXPECT_EQ(r.rt.store().GetInt("qualitySettings"), GetParam().level);
    EXPECT_EQ(r.rt.Get<engine::Device>().qualityLevel(), GetParam().level);
    EXPECT_TRUE(r.rt.Get<engine::Graphics>().expensiveChangesApplied());
    EXPECT_FLOAT_EQ(r.scale->dynamicScale, GetParam().scale);
    EXPECT_FLOAT_EQ(r.scale->staticScale, GetParam().scale);
    EXPECT_EQ(r.scale->antialiasing, 2);
    EXPECT_FLOAT_EQ(r.cam->farClip, 200);  // from the start's level 0 until the next start
    EXPECT_EQ(Target(r.rt), 30);
    EXPECT_EQ(r.q->num, 193);  // frames 128 .. 320 at 64 a second: 2 .. 5 s, ends included
}

// The rates sit in pairs on both sides of each step, 29 and 30, 44 and 45, so a shifted comparison
// shows up at once.
INSTANTIATE_TEST_SUITE_P(ProbeRates, QualityProbe,
                         ::testing::Values(ProbeCase{25, 0, 0.5f}, ProbeCase{29, 0, 0.5f},
                                           ProbeCase{30, 1, 0.65f}, ProbeCase{44, 1, 0.65f},
                                           ProbeCase{45, 2, 0.8f}, ProbeCase{50, 2, 0.8f}),
                         [](const auto& tc) { return "fps" + std::to_string(tc.param.fps); });

// With no fixed rate the tick length decides: 1/25 s reads as 25 frames a second and level 0, 1/60
// s as 60 and level 2.
TEST(QualityProbeEdges, MeasuresTheLoopItselfWhenNoRateIsSet) {
    ProbeRig slow(0);
    slow.Run(5.2f, 1.0f / 25);
    EXPECT_EQ(slow.rt.store().GetInt("qualitySettings"), 0);
    ProbeRig fast(0);
    fast.Run(5.2f, 1.0f / 60);
    EXPECT_EQ(fast.rt.store().GetInt("qualitySettings"), 2);
}

TEST(QualityProbeEdges, ALongFrameOverTheWindowGivesLevelZeroAndOnePastSevenNoDecision) {
    ProbeRig jump(60);
    jump.rt.Tick(1.0f);
    jump.rt.Tick(5.0f);  // clock 6: no sample was taken
    EXPECT_EQ(jump.q->num, 0);
    EXPECT_EQ(jump.q->media, 0);
    EXPECT_EQ(jump.rt.store().GetInt("qualitySettings"), 0);
    EXPECT_EQ(jump.rt.store().GetInt("firtsCheck"), 1);

    // The clock goes from 1 to 8.5, beyond the range in which a decision is still taken. Another
    // second of ordinary frames must not bring one about either.
    ProbeRig past(60);
    past.rt.Tick(1.0f);
    past.rt.Tick(7.5f);
    past.Run(1);
    EXPECT_EQ(past.q->terminar, 0);
    EXPECT_EQ(past.rt.store().GetInt("firtsCheck"), 0);
}

TEST(QualityProbeEdges, NoProbeOnceDecidedAndTheStoredLevelIsApplied) {
    struct Case {
        int stored;
        float scale, farClip;
    } cases[] = {{0, 0.5f, 200}, {1, 0.65f, 250}, {2, 0.8f, 300}, {7, 1.0f, 1000}};
    for (auto c : cases) {
        // A fixed rate of 20 would store level 0 if the probe ran, so an unchanged stored level
        // shows that it did not. The engine's own level is set to 1 as a marker. Level 7, outside
        // 0 to 2, gives scale 1 and far clip 1000.
        ProbeRig r(20);
        r.rt.store().SetInt("firtsCheck", 1);
        r.rt.store().SetInt("qualitySettings", c.stored);
        r.rt.Get<engine::Device>().SetQualityLevel(1);
        r.Run(6);
        EXPECT_EQ(r.q->num, 0);
        EXPECT_EQ(r.rt.store().GetInt("qualitySettings"), c.stored);
        EXPECT_FLOAT_EQ(r.scale->dynamicScale, c.scale) << c.stored;
        EXPECT_FLOAT_EQ(r.cam->farClip, c.farClip) << c.stored;
        EXPECT_EQ(r.rt.Get<engine::Device>().qualityLevel(), 1);  // never touched at start
    }
}

TEST(QualityProbeEdges, ScalesFollowTheDpiRule) {
    // 200 / 160 is 1.25, more than all three base scales, so the levels end up with the same
    // resolution. A dpi of 0 leaves the base values.
    ProbeRig r(60, 160);
    r.Run(0.1f);
    EXPECT_FLOAT_EQ(r.q->lowRes, 1.25f);
    EXPECT_FLOAT_EQ(r.q->medRes, 1.25f);
    EXPECT_FLOAT_EQ(r.q->highRes, 1.25f);
    ProbeRig unknown(60, 0);
    unknown.Run(0.1f);
    EXPECT_FLOAT_EQ(unknown.q->lowRes, 0.5f);
    EXPECT_FLOAT_EQ(unknown.scale->dynamicScale, 0.5f);
}

TEST(QualityTargets, SixtyWhileConsentIsMissingThenThirtyAndTheComponentRestarts) {
    // The probe has run: back to 30 when the component comes on again at about 1.9 s.
    ProbeRig r(60);
    r.rt.store().SetInt("firtsCheck", 1);
    r.Run(kDt);
    EXPECT_EQ(Target(r.rt), 60);
    // The checks fall at 0.875 s with the component on, 0.98 s with it off and 1.98 s with it on
    // again, as the rounded-up frames add up. The target drops to 30 only with that last step, and
    // the timer is back at 0.
    r.Run(0.85f);
    EXPECT_TRUE(r.scale->enabled());
    r.Run(0.1f);
    EXPECT_FALSE(r.scale->enabled());
    EXPECT_EQ(Target(r.rt), 60);
    r.Run(1.0f);
    EXPECT_TRUE(r.scale->enabled());
    EXPECT_EQ(Target(r.rt), 30);
    EXPECT_EQ(r.q->timerONOFF, 0);

    // First drive: 60 until the probe decides.
    ProbeRig first(50);
    first.Run(4.5f);
    EXPECT_EQ(Target(first.rt), 60);
    first.Run(0.6f);
    EXPECT_EQ(Target(first.rt), 30);

    // With consent the target stays 30.
    ProbeRig consented(50);
    // Consent has to be stored before the first tick, as the target is checked after a single
    // frame.
    consented.rt.store().SetInt("Privacy", 1);
    consented.Run(kDt);
    EXPECT_EQ(Target(consented.rt), 30);
}

// Counts how often its object comes on.
struct EnableCounter : engine::Component {
    int enables = 0;
    void OnEnable() override { ++enables; }
};

TEST(QualityTablet, WidensTheCarCameraAndRefreshesTheCameraOnce) {
    ProbeRig r(60);
    auto& d = r.rt.Get<engine::Device>();
    d.screenWidth = 2048;
    d.screenHeight = 1536;
    d.dpi = 264;
    auto& counter = r.cam->gameObject().AddComponent<EnableCounter>();
    // Taken after the counter was added, so an enable that comes with adding it does not count.
    const int before = counter.enables;
    const float fov = r.carCam->minimumThirdPersonFov;
    // 2560 pixels at 264 dpi make 9.7 inches, a tablet. The wider view is there by 0.11 s, while
    // the camera object goes off and on between then and 0.31 s. The extra second afterwards
    // proves that the refresh does not repeat.
    r.Run(0.1f);
    EXPECT_FLOAT_EQ(r.carCam->minimumThirdPersonFov, fov + 7.5f);
    EXPECT_EQ(counter.enables, before);
    r.Run(0.2f);
    EXPECT_EQ(counter.enables, before + 1);
    EXPECT_TRUE(r.cam->gameObject().activeSelf());
    r.Run(1);
    EXPECT_EQ(counter.enables, before + 1);
    EXPECT_EQ(r.q->tabletMode, 0);

    ProbeRig phone(60);
    phone.Run(0.5f);
    EXPECT_FLOAT_EQ(phone.carCam->minimumThirdPersonFov, fov);
}

// ---- the driving scene's privacy panel

TEST(DrivingPrivacy, ShownWithoutConsentAcceptStartsTheServicesAndKeepsTheTarget) {
    Game g;
    g.rt().LoadScene(brontavel::kSceneDriving);
    // The panel and the target are checked after two frames, giving the loaded scene's scripts
    // time to run.
    g.Frames(2, kDt);
    ASSERT_TRUE(g.Active("PanelPoliticas"));
    EXPECT_EQ(Target(g.rt()), 60);
    g.Click("openPrivacy");
    EXPECT_EQ(g.rt().Get<engine::Device>().openedUrls().size(), 1u);
    g.Click("aceptPrivacy");
    EXPECT_EQ(g.store().GetInt("Privacy"), 1);
    EXPECT_FALSE(g.Active("PanelPoliticas"));
    // Accepting does not lower the target by itself; it is still 60 right after the click.
    EXPECT_EQ(Target(g.rt()), 60);
    auto& counts = g.rt().Get<engine::ads::MobileAds>().counts();
    EXPECT_EQ(counts.initializations, 1);
    // The services are initialised once and each of the three request counters stands at exactly
    // one, so a doubled start would fail here.
    for (int f = 0; f < 3; ++f)
        EXPECT_EQ(counts.requests[f], 1) << f;

    Game consented;
    consented.store().SetInt("Privacy", 1);
    consented.rt().LoadScene(brontavel::kSceneDriving);
    consented.Frames(2, kDt);
    EXPECT_FALSE(consented.Active("PanelPoliticas"));
}

TEST(DrivingPrivacy, LevelChosenLaterAppliesAtTheNextDriveWithoutTouchingTheEngineLevel) {
    Game g({.dpi = 401});
    // A rate of 20 makes the probe store level 0, so the level 2 picked from the list afterwards
    // is clearly a different one. 5.2 s is long enough for the probe to have decided.
    g.rt().Get<engine::FrameRateMeter>().SetFixed(20);
    g.rt().LoadScene(brontavel::kSceneDriving);
    g.Wait(5.2f, kDt);
    ASSERT_EQ(g.store().GetInt("qualitySettings"), 0);
    // The settings panel is reached through the pause menu by now.
    g.Click("NormalPause");
    g.Click("ButtonAjustes");
    g.Component<engine::Dropdown>("ListQuality")->SetValue(2);
    g.rt().LoadScene(brontavel::kSceneDriving);
    g.Frames(2, kDt);
    // Looked up after the second load, because the components must be those of the new scene's
    // camera. The engine level is still the 0 set by the probe, although scale and far clip follow
    // level 2.
    auto* cam = g.Component<engine::Camera>("Main Camera");
    auto* scale = g.Component<engine::RenderScale>("Main Camera");
    ASSERT_TRUE(cam && scale);
    EXPECT_FLOAT_EQ(scale->dynamicScale, 0.8f);
    EXPECT_FLOAT_EQ(cam->farClip, 300);
    EXPECT_EQ(g.rt().Get<engine::Device>().qualityLevel(), 0);
}

// ---- the menu's scripts

struct MenuRig {
    // Must stay the first member: members are initialised in declaration order, and the three
    // below create their objects through it.
    engine::Runtime rt;
    engine::GameObject& menuCam = rt.CreateObject("MenuCamera");
    engine::GameObject& animCam = rt.CreateObject("AnimCamera");
    // Held as a Ref rather than a plain reference, so that the tests can ask whether the panel has
    // been destroyed.
    engine::Ref<engine::GameObject> loading = &rt.CreateObject("PanelLoading");
    MenuRig(int firtsCheck, int level, int w = 1920, int h = 1080, float dpi = 401) {
        auto& d = rt.Get<engine::Device>();
        d.screenWidth = w;
        d.screenHeight = h;
        d.dpi = dpi;
        // Screen and stored values are in place before the scripts are built and ticked once, so a
        // test sees the result as soon as the rig exists.
        rt.store().SetInt("firtsCheck", firtsCheck);
        rt.store().SetInt("qualitySettings", level);
        menuCam.AddComponent<engine::Camera>();
        animCam.AddComponent<engine::Camera>();
        brontavel::BuildMenuQuality(menuCam, animCam, loading.get());
        rt.Tick(kDt);
    }
    float Scale(engine::GameObject& o) {
        return o.GetComponent<engine::RenderScale>()->dynamicScale;
    }
    float Fov(engine::GameObject& o) { return o.GetComponent<engine::Camera>()->fieldOfView; }
};

TEST(MenuQuality, AppliesTheStoredLevelToBothCamerasOnceTheProbeHasRun) {
    // The menu's scales are each 0.1 above the driving ones. A level above 2 counts as 2 here,
    // unlike in the driving scene, where level 7 gives scale 1.
    struct Case {
        int level;
        float scale;
    } cases[] = {{0, 0.6f}, {1, 0.75f}, {2, 0.9f}, {9, 0.9f}};
    for (auto c : cases) {
        MenuRig m(1, c.level);
        EXPECT_FLOAT_EQ(m.Scale(m.menuCam), c.scale) << c.level;
        EXPECT_FLOAT_EQ(m.Scale(m.animCam), c.scale) << c.level;
        EXPECT_TRUE(m.loading.Destroyed());
        EXPECT_EQ(Target(m.rt), 30);
    }
    // While the probe is still to run, the stored level 2 is ignored: the scale stays 1 and the
    // loading panel stays up.
    MenuRig before(0, 2);
    EXPECT_FLOAT_EQ(before.Scale(before.menuCam), 1.0f);
    EXPECT_FALSE(before.loading.Destroyed());
}

TEST(MenuQuality, TabletsNarrowBothCamerasAndARaisedLowScaleIsLogged) {
    // The diagonal of 2560 at 160 dpi gives the 16 inches expected in the log. The low scale of
    // 0.6 would mean 96 pixels per inch, so it is raised to 200 / 160 = 1.25.
    MenuRig tablet(1, 0, 2048, 1536, 160);
    EXPECT_FLOAT_EQ(tablet.Fov(tablet.menuCam), 40);
    EXPECT_FLOAT_EQ(tablet.Fov(tablet.animCam), 40);
    EXPECT_FLOAT_EQ(tablet.Scale(tablet.animCam), 1.25f);
    EXPECT_TRUE(tablet.rt.log().Contains("Getting device inches: 16"));
    EXPECT_TRUE(tablet.rt.log().Contains("1.25"));

    // 1920 by 1080 also has quotient 1, but at 401 dpi it measures about 5.5 inches, so the view
    // keeps its 60 degrees.
    MenuRig phone(1, 0);
    EXPECT_FLOAT_EQ(phone.Fov(phone.menuCam), 60);
}

TEST(MenuQuality, AutomaticSettingsDecidesFromTheSceneMean) {
    MenuRig m(0, 0);
    auto* level = m.menuCam.GetComponent<brontavel::SetQualityLevel>();
    // The mean is set by hand and the method called directly, so no sampling is involved. 45 is
    // the lowest mean that gives level 2, and the new level reaches the cameras without another
    // tick.
    level->media = 45;
    level->automaticSettings();
    EXPECT_EQ(m.rt.store().GetInt("qualitySettings"), 2);
    EXPECT_EQ(m.rt.store().GetInt("firtsCheck"), 1);
    EXPECT_EQ(m.rt.Get<engine::Device>().qualityLevel(), 2);
    EXPECT_FLOAT_EQ(m.Scale(m.menuCam), 0.9f);
    EXPECT_TRUE(m.loading.Destroyed());
}

TEST(EngineWideQuality, ShadowDistanceAndLowestQualityAtStart) {
    engine::Runtime rt;
    rt.CreateObject("Shadows").AddComponent<brontavel::ShadowDistance>();
    EXPECT_FLOAT_EQ(rt.Get<engine::Graphics>().shadowDistance, 2000);
    // Raised first so that the fall to 0 is visible. No tick is run in this test: both components
    // act as soon as they are added.
    rt.Get<engine::Device>().SetQualityLevel(2);
    auto& lowest = rt.CreateObject("Lowest");
    lowest.AddComponent<brontavel::Lowest_Quality_At_Start>();
    EXPECT_EQ(rt.Get<engine::Device>().qualityLevel(), 0);
    EXPECT_EQ(rt.Get<engine::Graphics>().maximumLODLevel, 2);
    rt.Get<engine::Device>().SetQualityLevel(1);
    lowest.SetActive(false);
    lowest.SetActive(true);  // again at every enable
    EXPECT_EQ(rt.Get<engine::Device>().qualityLevel(), 0);
}
