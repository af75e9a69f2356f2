// The menu scene's screens as a player meets them on each screen shape: nothing flagged on
// them, and each one's main action done by a tap where the screen draws it.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness.h"
#include "tests/ui_walk.h"

namespace brontavel::testing {
namespace {

// In the menu with consent given and coins for the first cars.
constexpr const char* kInMenu =
    "set Privacy int:1\nset firstCoins int:1\nset coins int:9000\nset firtsCheck int:1\nwait 1\n";

class MenuScreens : public ::testing::TestWithParam<ScreenSize> {
  protected:
    Session s{OnScreen(GetParam())};
    std::string Size() const { return std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height); }
    void ToGarage() {
        s.Run(kInMenu);
        TapDrawn(s, "ClickGarage");
        s.Run("wait 1\n");
    }
};

// At the first start the menu shows its consent panel while the redirect to driving loads:
// the loading screen lies over it and takes the taps, so a tap there accepts nothing.
TEST_P(MenuScreens, FirstStartConsentWaitsUnderTheLoadingScreen) {
    s.Run("frames 1\n");
    const auto lines = ExpectCleanScreen(s, "consent on " + Size());
    ASSERT_TRUE(Drawn(lines, "TextPrivacy"));
    ASSERT_TRUE(Drawn(lines, "TextLoading"));
    for (const char* button : {"aceptPrivacy", "openPrivacy"}) {
        const auto b = Drawn(lines, button);
        ASSERT_TRUE(b) << button;
        EXPECT_NE(b->flags.find("under=LoadingScreen"), std::string::npos) << button << b->flags;
    }
    EXPECT_EQ(s.Run("get Privacy\n"), "Privacy=absent\n");
}

TEST_P(MenuScreens, MainMenuOpensTheGarage) {
    s.Run(kInMenu);
    const auto lines = ExpectCleanScreen(s, "main menu on " + Size());
    for (const char* name : {"TextCoins", "ClickGarage", "reviewMenuB", "AddMoney", "showAd", "BSettings",
                             "TextMenuTitle"})
        EXPECT_TRUE(Drawn(lines, name)) << name;
    TapDrawn(s, "ClickGarage");
    s.Run("wait 1\n");
    const auto garage = ReadUi(s.Run("ui\n"));
    EXPECT_TRUE(Drawn(garage, "driveButton"));
    EXPECT_FALSE(Drawn(garage, "ClickGarage"));
}

TEST_P(MenuScreens, GarageArrowsChangeTheCarAndDriveOpensTheCity) {
    ToGarage();
    const auto lines = ExpectCleanScreen(s, "garage on " + Size());
    for (const char* name : {"TextGarageTitle", "PowerImg", "SpeedImg", "LabelPower", "LabelSpeed", "ClassD",
                             "BNextCar", "BCustomize", "selectCarButton", "BBack"})
        EXPECT_TRUE(Drawn(lines, name)) << name;
    // the car's place in the middle stays free: the title strip, the side arrows, the bottom row
    const ScreenSize size = GetParam();
    for (const UiLine& l : lines) {
        const bool top = l.y + l.h <= size.height * 0.15 + 1, bottom = l.y >= size.height * 0.82 - 1;
        const bool side = l.x + l.w <= size.width * 0.08 + 1 || l.x >= size.width * 0.92 - 1;
        EXPECT_TRUE(top || bottom || side) << l.name << " at " << l.x << " " << l.y << " " << l.w << " " << l.h;
    }
    TapDrawn(s, "BNextCar");
    s.Run("wait 1\n");
    EXPECT_EQ(s.Run("text priceText\n"), "priceText: \"$ 4000\"\n");
    ExpectCleanScreen(s, "a car for sale on " + Size());
    TapDrawn(s, "BBackCar");
    s.Run("wait 1\n");
    TapDrawn(s, "driveButton");
    s.Run("wait 1\nads close\nwait 1\n");
    EXPECT_NE(s.Run("scene\n").find("Driving*"), std::string::npos);
}

// Every car's card, its price or its unlock goal (the goal cars part way there), clean.
TEST_P(MenuScreens, EveryCarOfTheCarouselShowsClean) {
    s.Run("set distance float:12\nset recompensasEncontradas int:7\n");
    ToGarage();
    for (int car = 0; car < 20; ++car) {
        ExpectCleanScreen(s, "car " + std::to_string(car) + " on " + Size());
        if (car == 19) break;
        TapDrawn(s, "BNextCar");
        s.Run("wait 0.75\n");
    }
}

TEST_P(MenuScreens, SettingsVolumeAndLanguageFollowTaps) {
    s.Run(kInMenu);
    TapDrawn(s, "BSettings");
    s.Run("wait 1\n");
    const auto lines = ExpectCleanScreen(s, "settings on " + Size());
    for (const char* name : {"TextSettingsTitle", "LabelControls", "LabelUnits", "LabelLanguage", "LabelQuality",
                             "LabelVolume", "VolumePercent", "BPrivacyPolicy", "BMoreGames", "BCloseSettings",
                             "ListQuality", "BotonsB", "MillesB"})
        EXPECT_TRUE(Drawn(lines, name)) << name;
    const auto slider = Drawn(lines, "VolumeSlider");
    ASSERT_TRUE(slider);
    const std::string out = s.Run("pointer " + std::to_string(slider->x + slider->w * 3 / 4) + " " +
                                  std::to_string(slider->y + slider->h / 2) + "\n");
    EXPECT_NE(out.find("hit VolumeSlider"), std::string::npos) << out;
    EXPECT_EQ(s.Run("text VolumePercent\n"), "VolumePercent: \"75%\"\n");
    const std::string audio = s.Run("audio\n");
    const float volume = std::stof(audio.substr(audio.find("volume: ") + 8));
    EXPECT_NEAR(volume, 0.75f * 0.7f, 0.01f) << audio;  // the listener plays at 0.7 of the setting
    EXPECT_EQ(s.Run("text TextSettingsTitle\n"), "TextSettingsTitle: \"Settings\"\n");
    TapDrawn(s, "ListaIdiomas");  // the next entry after English: Spanish
    s.Run("frames 2\n");
    EXPECT_EQ(s.Run("text TextSettingsTitle\n"), "TextSettingsTitle: \"Ajustes\"\n");
    ExpectCleanScreen(s, "settings in Spanish on " + Size());
    TapDrawn(s, "BCloseSettings");
    s.Run("wait 1\n");
    EXPECT_TRUE(Drawn(ReadUi(s.Run("ui\n")), "ClickGarage"));
}

TEST_P(MenuScreens, ACarIsBoughtThroughTheConfirmation) {
    ToGarage();
    TapDrawn(s, "BNextCar");
    s.Run("wait 1\n");
    TapDrawn(s, "BuyCarButton");
    s.Run("frames 2\n");
    const auto lines = ExpectCleanScreen(s, "purchase confirmation on " + Size());
    ASSERT_TRUE(Drawn(lines, "TextConfirm"));
    EXPECT_NE(Drawn(lines, "BNextCar")->flags.find("under=panelConfirm"), std::string::npos);
    TapDrawn(s, "ConfirmBuyCarButton");
    s.Run("frames 2\n");
    EXPECT_EQ(s.Run("get unlockCar1\nget coins\n"), "unlockCar1=int:1\ncoins=int:5000\n");
    EXPECT_FALSE(Drawn(ReadUi(s.Run("ui\n")), "ConfirmBuyCarButton"));
}

// The notices a player meets in the menu, each opened the way the game opens it.
TEST_P(MenuScreens, NoticesAreCentredModalsClosedByTheirButton) {
    struct Notice {
        const char* what;
        const char* before;  // before the menu opens
        const char* script;  // from the menu with 9000 coins
        const char* panelButton;
    };
    const Notice notices[] = {
        {"not enough coins", "",
         "set coins int:1000\nclick ClickGarage\nwait 1\nclick BNextCar\nwait 1\nclick BuyCarButton\nframes 2\n",
         "closeNoMoney"},
        {"no connection", "ads load fail\n", "click showAd\nframes 2\n", "closePanelInternet"},
        {"video reward", "", "click showAd\nframes 2\nads earn\nframes 2\n", "resetAll"},
        {"review prompt", "set timerPlaying float:200\n", "", "closePanelComment"},
        {"review thanks", "", "click reviewMenuB\nwait 1\n", "confirmComment"},
    };
    for (const Notice& n : notices) {
        Session fresh{OnScreen(GetParam())};
        fresh.Run(std::string(n.before) + kInMenu + n.script);
        const auto lines = ExpectCleanScreen(fresh, std::string(n.what) + " on " + Size());
        const auto button = Drawn(lines, n.panelButton);
        ASSERT_TRUE(button) << n.what;
        const ScreenSize size = GetParam();
        EXPECT_NEAR(button->x + button->w / 2.0, size.width / 2.0, size.width / 4.0) << n.what;
        TapDrawn(fresh, n.panelButton);
        fresh.Run("wait 1\n");
        EXPECT_FALSE(Drawn(ReadUi(fresh.Run("ui\n")), n.panelButton)) << n.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, MenuScreens, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<ScreenSize>& i) {
                             return std::to_string(i.param.width) + "x" + std::to_string(i.param.height);
                         });

}  // namespace
}  // namespace brontavel::testing
