// The driving HUD as a player meets it on the three screen shapes: free roam with its touch
// controls, the pause menu and its settings, the minimap that follows the car and opens the
// full map, and the proving ground's controls.
#include <cmath>
#include <regex>
#include <string>

#include "tests/harness.h"
#include "tests/ui_walk.h"

namespace brontavel::testing {
namespace {

class DrivingHudScreens : public ::testing::TestWithParam<ScreenSize> {};

std::string SizeName(const ::testing::TestParamInfo<ScreenSize>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

float Speed(Session& s) {
    const std::string out = s.Run("car\n");
    std::smatch m;
    if (!std::regex_search(out, m, std::regex("speed=([0-9.]+)"))) {
        ADD_FAILURE() << "no car: " << out;
        return 0;
    }
    return std::stof(m[1]);
}

UiLine Must(const std::vector<UiLine>& lines, const std::string& name) {
    const std::optional<UiLine> l = Drawn(lines, name);
    if (!l) {
        ADD_FAILURE() << name << " is not drawn";
        return {};
    }
    return *l;
}

float CentreX(const UiLine& l) { return l.x + l.w / 2.0f; }
float CentreY(const UiLine& l) { return l.y + l.h / 2.0f; }

// Into free roam, past the settings panel the scene opens with.
Session& ToFreeRoam(Session& s) {
    s.Run(std::string(kToDriving) + "wait 2\n");
    return s;
}

TEST_P(DrivingHudScreens, FreeRoamIsCleanAndTheCarDrivesByKeyAndByTouch) {
    Session s(OnScreen(GetParam()));
    ToFreeRoam(s);
    const auto lines = ExpectCleanScreen(s, "free roam");
    for (const char* control : {"Left", "Right", "Gas", "Brake", "Handbrake", "NOS", "RearView", "ResetPos",
                                "TeleAStunts", "NormalPause", "backGarage", "ButtonMinimap"})
        EXPECT_TRUE(Drawn(lines, control)) << control;
    // the controls stand clear of the screen's edges, and the top centre stays free
    const int w = GetParam().width;
    for (const UiLine& l : lines) {
        if (l.kind != "button") continue;
        EXPECT_GE(l.x, 20) << l.name;
        EXPECT_LE(l.x + l.w, w - 20) << l.name;
        EXPECT_FALSE(l.y < 200 && l.x < w / 2 + 150 && l.x + l.w > w / 2 - 150) << l.name << " in the top centre";
    }

    s.Run("keydown UpArrow\nwait 2\n");
    EXPECT_GT(Speed(s), 10) << "the up arrow drives";
    s.Run("keyup UpArrow\nkeydown Space\nwait 4\nkeyup Space\n");
    ASSERT_LT(Speed(s), 2);

    // a finger on the gas: the tap lands on the control, and holding it drives
    TapDrawn(s, "Gas");
    s.Run("press Gas\nwait 2\n");
    EXPECT_GT(Speed(s), 10) << "the touch gas drives";
    s.Run("release Gas\n");
}

TEST_P(DrivingHudScreens, ThePauseButtonOpensThePauseMenuItsSettingsAndContinueClosesIt) {
    Session s(OnScreen(GetParam()));
    ToFreeRoam(s);
    TapDrawn(s, "NormalPause");
    EXPECT_EQ(s.Run("find PanelPausa\n"), "PanelPausa active\n");
    auto lines = ExpectCleanScreen(s, "the pause menu");
    // the menu takes the taps: the HUD under it lies under its backdrop
    EXPECT_NE(Must(lines, "Gas").flags.find("under=PanelPausa"), std::string::npos);

    TapDrawn(s, "ButtonAjustes");
    EXPECT_EQ(s.Run("find PanelSettings\nfind PanelPausa\n"), "PanelSettings active\nPanelPausa inactive\n");
    lines = ExpectCleanScreen(s, "the settings");
    for (const char* label : {"TextControls", "TextUnits", "TextLanguage", "TextQuality", "TextVolume"})
        EXPECT_TRUE(Drawn(lines, label)) << label;
    TapDrawn(s, "BCerrarAjustes");
    EXPECT_EQ(s.Run("find PanelSettings\nfind PanelPausa\n"), "PanelSettings inactive\nPanelPausa active\n");

    TapDrawn(s, "ButtonContinuar");
    EXPECT_EQ(s.Run("find PanelPausa\n"), "PanelPausa inactive\n");
    s.Run("keydown UpArrow\nwait 1.5\nkeyup UpArrow\n");
    EXPECT_GT(Speed(s), 5) << "time runs again";
}

TEST_P(DrivingHudScreens, TheMinimapFollowsTheCarAndItsButtonOpensAndClosesTheFullMap) {
    Session s(OnScreen(GetParam()));
    ToFreeRoam(s);
    auto lines = ExpectCleanScreen(s, "free roam");
    const UiLine window = Must(lines, "MapCanvas");
    const UiLine before = Must(lines, "MapImage");
    EXPECT_NEAR(CentreX(Must(lines, "PlayerIcon")), CentreX(window), 2);
    EXPECT_NEAR(CentreY(Must(lines, "PlayerIcon")), CentreY(window), 2);

    // across the City: the map slides under the window, the player stays in its middle
    s.Run("teleport -950 1 -44 90\nwait 0.5\n");
    const std::string at = s.Run("where\n");
    lines = ReadUi(s.Run("ui\n"));
    const UiLine after = Must(lines, "MapImage");
    EXPECT_NEAR(CentreX(Must(lines, "PlayerIcon")), CentreX(window), 2) << at;
    EXPECT_NEAR(CentreY(Must(lines, "PlayerIcon")), CentreY(window), 2) << at;
    EXPECT_GT(std::abs(after.x - before.x) + std::abs(after.y - before.y), 40) << "the map did not move\n" << at;

    TapDrawn(s, "ButtonMinimap");
    EXPECT_NE(s.Run("map\n").find("map mode=full"), std::string::npos);
    lines = ExpectCleanScreen(s, "the full map");
    const UiLine full = Must(lines, "MapCanvas");
    const float screen = static_cast<float>(GetParam().width) * static_cast<float>(GetParam().height);
    EXPECT_GE(static_cast<float>(full.w) * static_cast<float>(full.h), 0.7f * screen);
    EXPECT_NE(Must(lines, "Gas").flags.find("under="), std::string::npos) << "the full map takes the taps meant for the HUD";

    TapDrawn(s, "ButtonMinimap");
    EXPECT_NE(s.Run("map\n").find("map mode=navigator"), std::string::npos);
    lines = ExpectCleanScreen(s, "back to the minimap");
    EXPECT_EQ(Must(lines, "MapCanvas").w, window.w);
    EXPECT_EQ(Must(lines, "MapCanvas").h, window.h);
}

TEST_P(DrivingHudScreens, TheProvingGroundsControlsAreCleanAndDrive) {
    Session s(OnScreen(GetParam(), "ProvingGround"));
    s.Run("wait 1\n");
    ExpectCleanScreen(s, "the proving ground");
    TapDrawn(s, "Gas");
    s.Run("keydown W\nwait 2\nkeyup W\n");
    EXPECT_GT(Speed(s), 10);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DrivingHudScreens, ::testing::ValuesIn(kScreens), SizeName);

// Every language's words fit the HUD, its pause menu, settings and full map.
class DrivingHudLanguages : public ::testing::TestWithParam<const char*> {};

TEST_P(DrivingHudLanguages, TheWordsFitEveryPanel) {
    RunnerOptions o = OnScreen(kScreens[1]);
    o.language = GetParam();
    Session s(o);
    ToFreeRoam(s);
    ExpectCleanScreen(s, "free roam");
    s.Run("click NormalPause\nframes 1\n");
    ExpectCleanScreen(s, "the pause menu");
    s.Run("click ButtonAjustes\nframes 1\n");
    ExpectCleanScreen(s, "the settings");
    s.Run("click BCerrarAjustes\nclick ButtonContinuar\nclick ButtonMinimap\nframes 1\nclick AddZone\nframes 1\n");
    ExpectCleanScreen(s, "the full map with its settings");
    s.Run("click BackZone\nclick ButtonMinimap\nclick NitroButton\nframes 1\n");
    ExpectCleanScreen(s, "the nitro offer");
}

INSTANTIATE_TEST_SUITE_P(Languages, DrivingHudLanguages, ::testing::Values("en", "de", "es", "fr", "it", "pt"));

}  // namespace
}  // namespace brontavel::testing
