// The runner's reports of what a player perceives (sounds, animator states, fills, canvas
// groups, the camera, graphics, audio, the car controller's settings, the services, opened
// pages, reminders) and its pointer and key input, each seen changing with the game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "app/runner.h"
#include "engine/analytics.h"
#include "engine/audio.h"
#include "engine/input.h"
#include "engine/ui.h"
#include "engine/vehicle.h"
#include "scenes/garage_views.h"
#include "shell/visual_scripts.h"
#include "tests/harness.h"

using brontavel::Runner;
using brontavel::RunnerOptions;

namespace {

using brontavel::testing::Session;

// The value after "label: " in a report.
std::string Field(const std::string& report, const std::string& label) {
    size_t at = report.find(label + ": ");
    if (at == std::string::npos) return "<no " + label + ">";
    at += label.size() + 2;
    return report.substr(at, report.find('\n', at) - at);
}

// The yaw (second Euler angle) of the "camera rotation" line.
float Yaw(const std::string& camera) {
    std::istringstream in(Field(camera, "camera rotation"));
    float x = 0, y = 0;
    in >> x >> y;
    return y;
}

const char* kInGarage = "set Privacy int:1\nset firstCoins int:1\nwait 1\n";

}  // namespace

TEST(RunnerPerceives, TheGarageSoundsFadesBarsAndCameras) {
    Session s;
    std::string menu = s.Run(std::string(kInGarage) + "sounds\ncamera\nanim MenuPrincipal\n");
    EXPECT_EQ(Field(menu, "camera driver"), "view 0 View0");
    {
        // At the menu's view, in front of the car.
        std::istringstream at(Field(menu, "camera position"));
        float x = 0, y = 0, z = 0;
        at >> x >> y >> z;
        const engine::Vector3 view = brontavel::GarageViews()[0].position;
        EXPECT_NEAR(x, view.x, 0.001f);
        EXPECT_NEAR(y, view.y, 0.001f);
        EXPECT_NEAR(z, view.z, 0.001f);
        EXPECT_GT(z, 3);
    }
    EXPECT_NE(menu.find("MenuPrincipal: \"\" enabled\n"), std::string::npos) << menu;
    EXPECT_EQ(menu.find("sound "), std::string::npos) << menu;

    // Into the garage: the main menu fades out at once; the orbit camera takes over at 0.7 s.
    EXPECT_EQ(s.Run("click ClickGarage\nanim MenuPrincipal\n"),
              "MenuPrincipal: \"DegradadoNegativo\" enabled\n");
    std::string garage = s.Run("wait 1\ncamera\nfill PowerImg\n");
    EXPECT_EQ(Field(garage, "camera driver"), "orbit");
    const std::string power = Field(garage, "PowerImg");

    // The next car: the browse sound once, and the power bar easing to the new car's value.
    EXPECT_EQ(s.Run("click BNextCar\nsounds\nsounds\n"), "sound ChangeSoundEffect\n");
    EXPECT_NE(Field(s.Run("wait 1\nfill PowerImg\n"), "PowerImg"), power);
    EXPECT_NE(s.Fail("anim Nowhere\n").find("no active animator 'Nowhere'"), std::string::npos);
    EXPECT_NE(s.Fail("fill CameraViews\n").find("no active image 'CameraViews'"),
              std::string::npos);
}

TEST(RunnerPerceives, ADragTurnsTheOrbitCamera) {
    // Two identical garages; in one the player drags for the half second the other waits.
    Session still, dragged;
    const std::string enter = std::string(kInGarage) + "click ClickGarage\nwait 1\n";
    still.Run(enter);
    dragged.Run(enter);
    float before = Yaw(still.Run("camera\n"));
    ASSERT_EQ(before, Yaw(dragged.Run("camera\n")));
    float idle = Yaw(still.Run("frames 31\ncamera\n"));
    float turned = Yaw(dragged.Run("drag 100 0\ncamera\n"));
    EXPECT_EQ(dragged.rt().time().frameCount, still.rt().time().frameCount);
    EXPECT_NEAR(idle, before, 5.0f);  // left alone it turns only slowly
    EXPECT_GT(std::abs(turned - before), 30.0f);
    EXPECT_FALSE(dragged.rt().Get<engine::Input>().GetPointerHeld());
    for (const char* bad : {"drag 1 NaN\n", "drag 10001 0\n", "drag 1\n", "drag 1 2 3\n"})
        EXPECT_NE(dragged.Fail(bad).find("expected: drag DX DY"), std::string::npos) << bad;
}

TEST(RunnerPerceives, SettingsPauseAndTheFirstDriveQuality) {
    Session s({.storePath = ":memory:", .fps = 25});
    // The first drive (no consent yet): settings defaults, the probe picks low at 25 fps.
    std::string start = s.Run("wait 0.5\ncontroller\naudio\n");
    EXPECT_EQ(start,
              "controller mode: TouchButtons\ncontroller units: Mph\n"
              "audio volume: 0.35\naudio paused: no\naudio app: foreground\n");
    EXPECT_EQ(s.Run("click GyroscopeB\nclick KilometersB\ncontroller\n"),
              "controller mode: Tilt\ncontroller units: Kmh\n");
    std::string graphics = s.Run("wait 7\ngraphics\ncamera\n");
    EXPECT_EQ(Field(graphics, "graphics quality"), "0 Low");
    EXPECT_EQ(Field(graphics, "graphics render scale"), "0.5 set 0.5 static 0.5 antialiasing 2 on");
    EXPECT_EQ(Field(graphics, "graphics target frame rate"), "30");
    EXPECT_EQ(Field(graphics, "camera far"), "200");  // the level stored when the scene started
    // Pause: time and sound stop; the app going to the background shows too.
    EXPECT_EQ(s.Run("click aceptPrivacy\nwait 1\nclick NormalPause\napp pause\naudio\n"),
              "audio volume: 0\naudio paused: yes\naudio app: background\n");
}

TEST(RunnerPerceives, ConsentStartsTheServicesInOrderAndPaysTheSetValue) {
    Session s;
    EXPECT_EQ(s.Run("wait 0.5\nservices\n"), "consent: no\n");
    std::string after = s.Run("ads paid 2500000\nclick aceptPrivacy\nwait 1\nservices\nevents\n");
    EXPECT_NE(after.find("consent: yes\n"
                         "service ads initialize\n"
                         "service ads load banner\n"
                         "service ads load interstitial\n"
                         "service ads load rewarded\n"
                         "service analytics dependency check\n"
                         "service analytics dependency check\n"
                         "service analytics dependency check done: Available\n"
                         "service analytics collection on\n"
                         "service analytics dependency check done: Available\n"
                         "service crash reporter start\n"
                         "service ads initialized\n"),
              std::string::npos)
        << after;
    EXPECT_NE(after.find("event paid_ad_impression value=2.5 currency=USD"), std::string::npos)
        << after;
    for (const char* bad : {"ads paid -1\n", "ads paid 1000000000001\n", "ads paid 1.5\n"})
        EXPECT_NE(s.Fail(bad).find("bad micros"), std::string::npos) << bad;
}

TEST(RunnerPerceives, TheDeviceClockDeliversReminders) {
    Session s;
    std::string out = s.Run("wait 0.5\napp pause\nclock +30\nnotifications\nclock +0\n");
    EXPECT_EQ(out,
              "delivered \"Brontavel\": \"Ready to race?\"\n"
              "notification in 41h \"Brontavel\": \"Ready to race?\"\n"
              "notification in 137h \"Brontavel\": \"Ready to race?\"\n");
    for (const char* bad : {"clock 30\n", "clock +100001\n", "clock +Infinity\n", "clock -1\n"})
        EXPECT_NE(s.Fail(bad).find("expected: clock +HOURS"), std::string::npos) << bad;
}

TEST(RunnerPerceives, PagesOpenedSinceTheLastLook) {
    Session s;
    std::string out = s.Run(std::string(kInGarage) +
                            "opened\nclick BSettings\nwait 1\nclick BPrivacyPolicy\n"
                            "click BMoreGames\nopened\nopened\n");
    std::istringstream lines(out);
    std::string first, second, rest;
    std::getline(lines, first);
    std::getline(lines, second);
    std::getline(lines, rest, '\0');
    EXPECT_EQ(first.rfind("opened https://", 0), 0u) << out;
    EXPECT_EQ(second.rfind("opened https://", 0), 0u) << out;
    EXPECT_NE(first, second);
    EXPECT_EQ(rest, "");
}

TEST(RunnerPerceives, PointerPressReleaseAndTapReachTheTouchButtons) {
    Session s;
    s.Run("wait 1\n");
    auto* gas = s.rt().Find("Gas")->GetComponent<engine::TouchButton>();
    s.Run("press Gas\nframes 2\n");
    EXPECT_TRUE(gas->pressed);
    EXPECT_TRUE(s.rt().Get<engine::Input>().GetPointerHeld());
    s.Run("release Gas\nframes 1\n");
    EXPECT_FALSE(gas->pressed);
    EXPECT_FALSE(s.rt().Get<engine::Input>().GetPointerHeld());
    // A tap: down and up on the object in one frame; the pointer was seen going down.
    long long frame = s.rt().time().frameCount;
    s.Run("press Gas\ntap Brake\n");
    EXPECT_EQ(s.rt().time().frameCount, frame + 1);
    EXPECT_TRUE(gas->pressed);
    EXPECT_FALSE(s.rt().Find("Brake")->GetComponent<engine::TouchButton>()->pressed);
    for (const char* bad : {"press Nowhere\n", "tap PanelPausapublicitaria\n", "release\n"})
        EXPECT_NE(s.Fail(bad).find(bad[0] == 'r' ? "expected: release NAME" : "no active object"),
                  std::string::npos)
            << bad;
}

TEST(RunnerPerceives, LoopingSoundsCanvasGroupsAndKeys) {
    // Small fixtures on the menu scene: a looping radio, a faded group and a key-swapped pair.
    Session s;
    s.Run(kInGarage);
    auto& rt = s.rt();
    engine::GameObject& radio = rt.CreateObject("Radio");
    auto& source = radio.AddComponent<engine::AudioSource>();
    source.clip = std::make_shared<const engine::AudioClip>(engine::AudioClip{"Engine", 2});
    source.loop = true;
    source.Play();
    EXPECT_EQ(s.Run("sounds\n"), "loop Radio: Engine\n");
    radio.SetActive(false);
    EXPECT_EQ(s.Run("sounds\n"), "");

    engine::GameObject& outer = rt.CreateObject("Outer");
    outer.AddComponent<engine::CanvasGroup>().alpha = 0.5f;
    engine::GameObject& panel = outer.CreateChild("Faded");
    panel.AddComponent<engine::CanvasGroup>().alpha = 0.25f;
    EXPECT_EQ(s.Run("alpha Faded\nalpha Outer\n"),
              "Faded: alpha 0.25 seen 0.125\nOuter: alpha 0.5 seen 0.5\n");
    panel.SetActive(false);
    EXPECT_NE(s.Fail("alpha Faded\n").find("no active canvas group 'Faded'"), std::string::npos);

    engine::GameObject& a = rt.CreateObject("ShownA");
    engine::GameObject& b = rt.CreateObject("ShownB");
    b.SetActive(false);
    auto& swap = rt.CreateObject("Swap").AddComponent<brontavel::SwapObjects>();
    swap.ListA = {&a};
    swap.ListB = {&b};
    s.Run("frames 1\nkey Space\nframes 1\n");  // the swap acts when the key comes up
    EXPECT_FALSE(a.activeInHierarchy());
    EXPECT_TRUE(b.activeInHierarchy());
    EXPECT_NE(s.Fail("key Jump\n").find("unknown key 'Jump'"), std::string::npos);
}

TEST(RunnerPerceives, AReportSaysWhenNewItemsWereAlreadyDropped) {
    Session s;
    s.Run("frames 1\nevents\n");
    auto& analytics = s.rt().Get<engine::Analytics>();
    for (int i = 0; i < 1200; ++i)
        analytics.LogEvent("tick" + std::to_string(i));
    std::string out = s.Run("events\n");
    EXPECT_EQ(out.rfind("events: 200 earlier ones no longer kept\nevent tick200\n", 0), 0u)
        << out.substr(0, 80);
    EXPECT_NE(out.find("event tick1199\n"), std::string::npos);
    EXPECT_EQ(s.Run("events\n"), "");
}
