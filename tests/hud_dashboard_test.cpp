// The driving HUD: the dashboard's speed, gear and engine-speed bar, the nitro button that holds
// the gas, the tilt of pressed buttons, the reset button, the flares, the start-up effects and
// the 0-100 km/h timing aid.
#include <cmath>
#include <regex>
#include <string>

#include "driving/car_additions.h"
#include "driving/dashboard.h"
#include "engine/car_dashboard.h"
#include "engine/graphics.h"
#include "engine/rigid_body.h"
#include "shell/scene_ids.h"
#include "tests/harness.h"

namespace {

using brontavel::DashboardUI;
using brontavel::testing::Game;
using brontavel::testing::Session;

// From the menu to driving the GT86 in the City, as a player gets there.
std::string Drive(int units, const std::string& extra = "") {
    // The extra lines go in before the first wait, so their values are stored before the garage
    // and the driving scene are opened. Each must end with a line break, or it would run into the
    // wait command.
    return "set Privacy int:1\nset firstCoins int:1\nset firtsCheck int:1\nset initialVol int:1\n"
           "set CarSelected int:1\nset unlockCar1 int:1\nset intUnits int:" +
           std::to_string(units) + "\n" + extra +
           "wait 1\nclick ClickGarage\nwait 1\nclick driveButton\nwait 3\n";
}

struct Shown {
    std::string speed, unit, gear;
    float rpm = -1;
};

// Without a dashboard line the strings stay empty and rpm stays -1. Callers that pass the speed to
// std::stof then get an exception instead of a wrong number.
Shown Parse(const std::string& out) {
    static const std::regex re(
        R"re(dashboard speed="([^"]*)" unit="([^"]*)" gear="([^"]*)" rpm=([0-9.]+))re");
    std::smatch m;
    Shown s;
    if (std::regex_search(out, m, re)) s = {m[1], m[2], m[3], std::stof(m[4])};
    return s;
}

float CarSpeed(const std::string& out) {
    static const std::regex re(R"(speed=([0-9.]+))");
    std::smatch m;
    // The search starts at the car's own report, so a speed printed earlier in the output is not
    // taken for it. With no report the line is empty and the result is -1.
    const auto at = out.find("car x=");
    const std::string line = at == std::string::npos ? "" : out.substr(at);
    return std::regex_search(line, m, re) ? std::stof(m[1]) : -1;
}

TEST(Dashboard, ShowsTheSpeedGearAndReverseAsTheCarDrivesAndReverses) {
    Session s;
    Shown standing = Parse(s.Run(Drive(0) + "dashboard\n"));
    EXPECT_EQ(standing.unit, "KMH");
    EXPECT_EQ(standing.gear, "1");

    std::string out = s.Run("press Gas\nwait 4\ndashboard\ncar\n");
    Shown fast = Parse(out);
    const float kmh = CarSpeed(out);
    // Also stops the test when no car report was found, since CarSpeed then gives -1.
    ASSERT_GT(kmh, 40) << out;
    // The tolerance of 1 leaves room for rounding in the displayed speed.
    EXPECT_NEAR(std::stof(fast.speed), kmh, 1) << out;
    EXPECT_GE(std::stoi(fast.gear), 2) << out;
    EXPECT_GT(fast.rpm, 0.2f);
    EXPECT_LE(fast.rpm, 1);

    // Seven seconds of braking cover both slowing to a stop and backing away, so the car reports
    // gear -1 while the dashboard shows it as R. The speed is still compared as a positive number.
    out = s.Run("release Gas\npress Brake\nwait 7\ndashboard\ncar\n");
    ASSERT_NE(out.find("gear=-1"), std::string::npos) << out;
    EXPECT_EQ(Parse(out).gear, "R") << out;
    EXPECT_NEAR(std::stof(Parse(out).speed), CarSpeed(out), 1) << out;

    // A separate session that stays in the menu, where there is no dashboard to report.
    Session menu;
    EXPECT_EQ(menu.Run("set Privacy int:1\nwait 0.1\ndashboard\n"), "dashboard none\n");
}

// The driving scene with the GT86 and no zone.
struct Driving {
    // Sets the game up without going through the menu: the stored values are written first, then
    // the driving scene is loaded and ticked twice. The accessors look their object up by name on
    // every call and dereference the result unchecked, so they are only for objects the scene must
    // contain.
    Game g;
    explicit Driving(int car = 1, int units = 0) {
        g.store().SetInt("Privacy", 1);
        g.store().SetInt("initialVol", 1);
        g.store().SetInt("intUnits", units);
        g.store().SetInt("firtsCheck", 1);
        g.store().SetInt("CarSelected", car);
        g.rt().LoadScene(brontavel::kSceneDriving);
        g.Frames(2);
    }
    DashboardUI& dash() { return *g.Component<DashboardUI>("Dashboard"); }
    engine::TouchButton& button(const char* name) { return *g.Component<engine::TouchButton>(name); }
    brontavel::GameCarController& car() {
        return *g.Component<brontavel::GameCarController>("Player(Clone)");
    }
};

TEST(Dashboard, TheScaleTurnsRedAboveTwoThousandBelowTheMaximumAndGearsHoldThroughAShift) {
    Driving d;
    // The red zone is a fixed width below the maximum, whatever the car: a maximum of 7000 would
    // turn red above 5000.
    const float max = d.car().maxEngineRpm(), red = max - 2000;
    EXPECT_TRUE(d.dash().maG);
    EXPECT_FLOAT_EQ(d.dash().maxRPM, max);
    EXPECT_FLOAT_EQ(d.dash().redRPM, red);
    d.button("Gas").pressed = true;
    bool sawRed = false, sawWhite = false, sawShift = false;
    // Holds the gear text of the previous frame. During a shift the text must still equal it, so
    // the shown gear changes only once the shift is over.
    std::string before = d.dash().GearText->text;
    // Eight seconds at 64 frames per second, checked frame by frame.
    for (int i = 0; i < 64 * 8; ++i) {
        d.g.Frames(1);
        const DashboardUI& ui = d.dash();
        const bool isRed = ui.linesRPM->color == engine::Color::Red();
        // The comparison is strict: exactly at the threshold the scale is still white.
        EXPECT_EQ(isRed, ui.RPM > red) << ui.RPM;
        EXPECT_TRUE(isRed || ui.linesRPM->color == engine::Color::White());
        (isRed ? sawRed : sawWhite) = true;
        EXPECT_NEAR(ui.slider->value(), ui.RPM / max, 1e-4f);
        if (d.car().changingGear()) {
            sawShift = true;
            EXPECT_EQ(ui.GearText->text, before);
        }
        before = ui.GearText->text;
    }
    // The checks in the loop would also pass if the engine never reached the red zone or never
    // shifted, so each case must have occurred.
    EXPECT_TRUE(sawRed && sawWhite && sawShift);
}

TEST(Dashboard, ShowsMilesPerHourWithTheFactorOfTheDashboard) {
    Driving d(1, 1);
    d.button("Gas").pressed = true;
    d.g.Wait(4);
    const DashboardUI& ui = d.dash();
    const float kmh = d.car().speed();
    ASSERT_GT(kmh, 40);
    EXPECT_EQ(ui.KMHenLetra->text, "MPH");
    // The dashboard converts with 0.62 and rounds to the nearest whole number: 100 km/h shows as
    // 62.
    EXPECT_EQ(ui.KMHtext->text, std::to_string(std::lround(kmh * 0.62f)));
}

TEST(Dashboard, TheBarStaysEmptyUntilTheMaximumIsCaptured) {
    Driving d;
    // An engine that idles below 100 rpm: nothing is captured while it stands.
    engine::CarTuning t = d.car().tuning();
    t.idleRpm = 50;
    d.car().SetTuning(t);
    // The scene's dashboard has already run with the normal idle speed, so it is replaced by a new
    // one that has captured nothing. CanvasObj is set before Awake is called by hand.
    d.g.rt().Destroy(&d.dash());
    auto& dash = d.g.rt().Find("Dashboard")->AddComponent<DashboardUI>();
    dash.CanvasObj = d.g.rt().Find("Dashboard");
    dash.Awake();
    d.g.Frames(3);
    // Confirms the precondition: the engine speed really stays at or below the level at which the
    // maximum is captured.
    ASSERT_LE(dash.RPM, 100);
    EXPECT_FALSE(dash.maG);
    EXPECT_EQ(dash.RPMvalue, 0);
    // With no maximum captured, a plain ratio could divide zero by zero, so the value must be a
    // real zero.
    EXPECT_FALSE(std::isnan(dash.RPMvalue));
}

TEST(NitroButton, HoldsTheGasWithItAndReleasesBothEvenIfGasWasHeldApart) {
    Driving d;
    auto& rt = d.g.rt();
    // Gas gets its own pointer first and never a pointer-up. Releasing NOS must clear it all the
    // same.
    engine::SendPointerDown(rt, "Gas", {});
    engine::SendPointerDown(rt, "NOS", {});
    EXPECT_TRUE(d.button("NOS").pressed);
    EXPECT_TRUE(d.button("Gas").pressed);
    EXPECT_EQ(d.g.Component<brontavel::NOSFIxed>("NOS")->Test, 1);
    engine::SendPointerUp(rt, "NOS", {});
    EXPECT_FALSE(d.button("NOS").pressed);
    EXPECT_FALSE(d.button("Gas").pressed);
    EXPECT_EQ(d.g.Component<brontavel::NOSFIxed>("NOS")->Test, 0);
}

TEST(NitroButton, UnlockedNitroBoostsTheCarWidensTheViewAndDrainsTheGauge) {
    struct Run {
        float kmh, fov, nos;
    };
    // Each run has a fresh session with its own in-memory store, so no speed or gauge level
    // carries over. The counter is stored as GT86NOS, where 3 unlocks the nitro and 0 leaves it
    // locked. Values missing from the output stay at -1.
    auto run = [](const char* button, int counter) {
        Session s;
        const std::string out =
            s.Run(Drive(0, "set GT86NOS int:" + std::to_string(counter) + "\n") +
                  "press " + button + "\nwait 3\ncar\ncamera\n");
        std::smatch m;
        Run r{CarSpeed(out), -1, -1};
        if (std::regex_search(out, m, std::regex(R"(camera fov: ([0-9.]+))"))) r.fov = std::stof(m[1]);
        if (std::regex_search(out, m, std::regex(R"(nos=([0-9.]+))"))) r.nos = std::stof(m[1]);
        EXPECT_GT(r.kmh, 0) << out;
        return r;
    };
    // The plain gas run has the nitro unlocked too, so only the button pressed differs from the
    // boosted run.
    const Run gas = run("Gas", 3), boosted = run("NOS", 3), locked = run("NOS", 0);
    // The margins of 5 km/h and 3 degrees keep small differences between runs from passing as a
    // boost.
    EXPECT_GT(boosted.kmh, gas.kmh + 5);
    EXPECT_GT(boosted.fov, gas.fov + 3);
    EXPECT_LT(boosted.nos, 100);
    // Locked nitro: the button is only a gas pedal.
    EXPECT_NEAR(locked.kmh, gas.kmh, 0.5f);
    EXPECT_FLOAT_EQ(locked.nos, 100);
}

TEST(ButtonTilt, TiltsWhilePressedAndStopsWhenTheButtonIsTakenAway) {
    Driving d;
    auto& rt = d.g.rt();
    auto* gas = d.g.Component<engine::RectTransform>("Gas");
    engine::SendPointerDown(rt, "Gas", {});
    // The tilt is applied during a tick, not by the pointer event itself, so a frame must run
    // before the rotation is read.
    d.g.Frames(1);
    EXPECT_EQ(gas->localRotation, (engine::Vector3{40, 0, 0}));
    engine::SendPointerUp(rt, "Gas", {});
    d.g.Frames(1);
    EXPECT_EQ(gas->localRotation, (engine::Vector3{}));

    // A button made not interactable while pressed: no longer pressed, the tilt stays.
    auto* reset = d.g.Component<brontavel::AnimationButton>("ResetPos");
    engine::SendPointerDown(rt, "ResetPos", {});
    d.g.Frames(1);
    // No pointer-up is sent, so the press has to end through the lost interactable state alone.
    d.g.Component<engine::Button>("ResetPos")->interactable = false;
    d.g.Frames(1);
    EXPECT_FALSE(reset->pressing);
    EXPECT_EQ(reset->rectTransform->localRotation, (engine::Vector3{40, 0, 0}));
}

TEST(ResetButton, PutsTheCarBackUprightOnItsWheels) {
    Driving d;
    auto* body = d.g.Component<engine::RigidBody>("Player(Clone)");
    const engine::Vector3 p = body->transform().position();
    body->Teleport(p, engine::Quaternion::Euler(0, 90, 170), true);  // on its roof
    // Lets the overturned car come to rest before the reset is clicked; the wait after the click
    // gives it time to settle on its wheels.
    d.g.Wait(2);
    d.g.Click("ResetPos");
    d.g.Wait(3);
    const engine::Transform& t = body->transform();
    // The height of the car's up vector is 1 when it stands upright and -1 when it lies on its
    // roof.
    EXPECT_NEAR(t.up().y, 1, 0.05f);
    EXPECT_EQ(d.car().groundedWheels(), 4);
}

TEST(Flares, TheBrakeLightBrightensWhileBrakingAndTheBlinkerRunsItsCycle) {
    Driving d;
    auto* brakeLight = d.g.Component<engine::LensFlare>("BrakeLightL");
    ASSERT_NE(brakeLight, nullptr);
    EXPECT_FLOAT_EQ(brakeLight->brightness, 0.3f);
    engine::SendPointerDown(d.g.rt(), "Brake", {});
    // The brightness follows the brake on the next tick, here doubling from 0.3 to 0.6 and going
    // back after release.
    d.g.Frames(1);
    EXPECT_FLOAT_EQ(brakeLight->brightness, 0.6f);
    engine::SendPointerUp(d.g.rt(), "Brake", {});
    d.g.Frames(1);
    EXPECT_FLOAT_EQ(brakeLight->brightness, 0.3f);

    auto& blinker = d.g.rt().CreateObject("Blinker");
    auto& flare = blinker.AddComponent<engine::LensFlare>();
    blinker.AddComponent<brontavel::LensOnOff>();
    d.g.Frames(1, 0.125f);  // starts: its first frame is the next one
    auto* aid = blinker.GetComponent<brontavel::LensOnOff>();
    // Puts the clock at the start of a cycle, so the times computed in the loop match the
    // component's own.
    aid->MyTime = 0;
    // Frames of 1/8 s over two cycles: on for the first 0.75 s of each 1.5 s (at 0.75 the
    // flare keeps its state; past 1.5 the clock starts again).
    for (int cycle = 0; cycle < 2; ++cycle)
        for (int i = 1; i <= 13; ++i) {
            d.g.Frames(1, 0.125f);
            // An eighth of a second is exact in binary, so the sums carry no rounding error.
            // Frames 1 to 5 (up to 0.625) are on, frame 6 (0.75) is not checked, frames 7 to 12
            // (0.875 to 1.5) are off, and frame 13 (1.625) passes the end and sets the clock back
            // to 0.
            const float at = static_cast<float>(i) * 0.125f;
            if (at < 0.75f) EXPECT_TRUE(flare.enabled()) << cycle << " " << at;
            if (at > 0.75f && at <= 1.5f) EXPECT_FALSE(flare.enabled()) << cycle << " " << at;
            if (i == 13) EXPECT_FLOAT_EQ(aid->MyTime, 0) << cycle;
        }
}

TEST(StartUp, TheIntroAnimatorRunsFromOneAndAHalfSecondsAndTheTextsComeOn) {
    Driving d;
    for (int i = 1; i <= 8; ++i) EXPECT_TRUE(d.g.Active("Text" + std::to_string(i))) << i;
    auto* intro = d.g.Component<engine::Animator>("anim");
    ASSERT_NE(intro, nullptr);
    // Waits round up to whole frames and two frames ran at set-up, so the checks fall at about
    // 1.34, 1.66 and 2.16 s. The first two lie on either side of the 1.5 s start.
    d.g.Wait(1.3f);
    EXPECT_FALSE(intro->enabled());
    EXPECT_TRUE(d.g.Active("InitialMoment"));
    d.g.Wait(0.3f);
    EXPECT_TRUE(intro->enabled());
    d.g.Wait(0.5f);
    EXPECT_FALSE(d.g.Active("InitialMoment"));
}

TEST(ZeroToHundred, TimesTheRunAndStopsTheGameAtOneHundred) {
    // Opens the timing scene directly, without the menu or garage. The 20 seconds are an upper
    // bound for the run, and the paused audio shows that the game was stopped within them.
    Session s({.storePath = ":memory:", .scene = "DeCeroACien"});
    const std::string out = s.Run("set CarSelected int:1\nwait 0.2\npress Gas\nwait 20\naudio\n");
    EXPECT_NE(out.find("audio paused: yes"), std::string::npos) << out;
    auto* aid = s.rt().FindObjectOfType<brontavel::DeCeroACien>();
    ASSERT_NE(aid, nullptr);
    // Speed moves in steps from frame to frame, so the run ends at or just past 100, not exactly
    // on it.
    EXPECT_GE(aid->Speed, 100);
    // The band is wide on purpose: it rejects a timer that hardly ran or ran on, without fixing
    // the car's exact performance.
    EXPECT_GT(aid->Acceleration, 3);
    EXPECT_LT(aid->Acceleration, 15);
}

}  // namespace
