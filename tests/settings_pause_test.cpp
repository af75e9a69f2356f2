// The settings panel (first run, stored choices, the player's changes, volume save, web pages)
// and the driving scene's pause menu with every way out of it.
#include <algorithm>

#include "engine/ads.h"
#include "engine/audio.h"
#include "engine/car_controller.h"
#include "engine/settings.h"
#include "scenes/settings_ui.h"
#include "shell/localization.h"
#include "shell/scene_ids.h"
#include "shell/settings_pause.h"
#include "tests/harness.h"

using brontavel::Pause;
using brontavel::Settings;
using brontavel::testing::Game;
namespace ads = engine::ads;

namespace {

// One sixty-fourth of a second is a power of two, so a float holds it exactly and repeated steps
// add up without rounding error.
constexpr float kDt = 1.0f / 64;

// Opens the driving scene (with its settings panel) straight away, as the menu's redirect does.
void Drive(Game& g, const char* region = "US", const char* language = "en") {
    // The locale has to be in place before the scene loads: the first run derives its stored units
    // from the region, and a later change would come after that choice.
    g.rt().Get<engine::Device>().SetLocale(language, region);
    g.rt().LoadScene(brontavel::kSceneDriving);
    // Tests read the store, tints and listener right after this call, so the frames that bring the
    // panel up are stepped here.
    g.Frames(2, kDt);
}

// The listener plays at 0.7 of the volume setting: 0.5 is heard as 0.35 and 0.8 as 0.56. It reads
// 0 while the pause menu mutes the game.
float Listener(Game& g) {
    return g.rt().Get<engine::Audio>().listenerVolume();
}

// A button without an Image yields Clear, which never equals White, so a missing button fails an
// untinted check instead of crashing the test.
engine::Color TintOf(Game& g, const char* button) {
    auto* image = g.Component<engine::Image>(button);
    return image ? image->color : engine::Color::Clear();
}

// This is a reference into the runtime, not a snapshot: calling it again after a click shows what
// the panel has just handed over.
const engine::CarControllerSettings& Car(Game& g) {
    return g.rt().Get<engine::CarControllerSettings>();
}

}  // namespace

struct RegionCase {
    // The units value is what ends up in intUnits: 1 for miles, 0 for kilometres.
    const char* region;
    int units;
};

class SettingsFirstRun : public ::testing::TestWithParam<RegionCase> {};

// The store starts without initialVol, which is what makes this a first run. Each default is
// checked in three places: the stored key, the value handed to the car or listener, and the tint
// of the chosen button.
TEST_P(SettingsFirstRun, StoresDefaultsAndMilesOnlyForUsGbPr) {
    Game g;
    Drive(g, GetParam().region);
    auto& s = g.store();
    const bool miles = GetParam().units == 1;
    EXPECT_EQ(s.GetInt("intUnits"), GetParam().units);
    EXPECT_EQ(Car(g).units, miles ? engine::SpeedUnit::Mph : engine::SpeedUnit::Kmh);
    auto* settings = g.Component<Settings>("PanelSettings");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(TintOf(g, "MillesB"), miles ? settings->selectColorUnits : engine::Color::White());
    EXPECT_EQ(TintOf(g, "KilometersB"),
              miles ? engine::Color::White() : settings->selectColorUnits);
    // The control default is 0, and reading 0 alone would not prove that anything was written, so
    // the key's presence is checked first.
    ASSERT_TRUE(s.Peek("intControl").has_value());
    EXPECT_EQ(s.GetInt("intControl"), 0);
    EXPECT_EQ(Car(g).controlMode, engine::ControlMode::TouchButtons);
    EXPECT_EQ(TintOf(g, "BotonsB"), settings->selectColor);
    EXPECT_FLOAT_EQ(s.GetFloat("multiplerVolume"), 0.5f);
    EXPECT_FLOAT_EQ(Listener(g), 0.35f);
    EXPECT_EQ(g.TextOf("VolumePercent"), "50%");
    // The first run marks itself done with this key; tests of later starts set it to 1 beforehand
    // to have their stored choices applied.
    EXPECT_EQ(s.GetInt("initialVol"), 1);
}

INSTANTIATE_TEST_SUITE_P(SettingsRegions, SettingsFirstRun,
                         ::testing::Values(RegionCase{"US", 1}, RegionCase{"us", 1},
                                           RegionCase{"GB", 1}, RegionCase{"PR", 1},
                                           RegionCase{"CA", 0}, RegionCase{"", 0}),
                         [](const auto& tc) {
                             // Googletest wants unique, non-empty names made of letters, digits or
                             // underscores. The empty region therefore becomes "none", and the
                             // index is appended, giving for example "US0" and "none5".
                             return std::string(*tc.param.region ? tc.param.region : "none") +
                                    std::to_string(tc.index);
                         });

TEST(SettingsPanel, LaterStartsApplyTheStoredChoicesAndLeaveBadOnesAlone) {
    Game g;
    auto& s = g.store();
    s.SetInt("initialVol", 1);
    s.SetInt("intControl", 2);
    s.SetInt("intUnits", 1);
    s.SetInt("intLanguage", 4);
    s.SetInt("qualitySettings", 2);
    s.SetFloat("multiplerVolume", 0.8f);
    // Canada would default to kilometres, so the miles expected below can only come from the
    // stored 1.
    Drive(g, "CA");
    EXPECT_EQ(Car(g).controlMode, engine::ControlMode::SteeringWheel);
    EXPECT_EQ(Car(g).units, engine::SpeedUnit::Mph);
    EXPECT_EQ(g.Component<engine::Dropdown>("ListaIdiomas")->value(), 4);
    EXPECT_EQ(g.Component<engine::Dropdown>("ListQuality")->value(), 2);
    EXPECT_EQ(brontavel::LocalizationManager::Instance(g.rt())->currentLanguage,
              brontavel::Language::Italian);
    EXPECT_FLOAT_EQ(Listener(g), 0.8f * 0.7f);
    EXPECT_EQ(g.TextOf("VolumePercent"), "80%");

    // Out of range: nothing handed over, tinted or stored.
    Game bad;
    bad.store().SetInt("initialVol", 1);
    // Controls run from 0 to 2 and units from 0 to 1, so 7 lies past the end and -1 before the
    // start.
    bad.store().SetInt("intControl", 7);
    bad.store().SetInt("intUnits", -1);
    // Tilt is set by hand as a marker. If the panel fell back to the touch buttons for the bad
    // value, the mode would change and the check below would notice.
    bad.rt().Get<engine::CarControllerSettings>().controlMode = engine::ControlMode::Tilt;
    Drive(bad, "CA");
    EXPECT_EQ(bad.store().GetInt("intControl"), 7);
    EXPECT_EQ(bad.store().GetInt("intUnits"), -1);
    EXPECT_EQ(Car(bad).controlMode, engine::ControlMode::Tilt);
    for (const char* b : {"BotonsB", "GyroscopeB", "SteringWheelB", "KilometersB", "MillesB"})
        EXPECT_EQ(TintOf(bad, b), engine::Color::White()) << b;
}

// The test steps no frames between a change and its checks, so storing, tinting and handing over
// must happen within the change itself. Controls are stored as 0 for buttons, 1 for tilt and 2 for
// the steering wheel.
TEST(SettingsPanel, ThePlayersChangesAreStoredAndAppliedAtOnce) {
    Game g;
    Drive(g, "US");
    auto* settings = g.Component<Settings>("PanelSettings");
    g.Click("SteringWheelB");
    EXPECT_EQ(g.store().GetInt("intControl"), 2);
    EXPECT_EQ(Car(g).controlMode, engine::ControlMode::SteeringWheel);
    EXPECT_EQ(TintOf(g, "SteringWheelB"), settings->selectColor);
    // Choosing a control also has to take the tint off the one chosen before, here the first run's
    // default.
    EXPECT_EQ(TintOf(g, "BotonsB"), engine::Color::White());
    g.Click("GyroscopeB");
    EXPECT_EQ(Car(g).controlMode, engine::ControlMode::Tilt);
    EXPECT_EQ(g.store().GetInt("intControl"), 1);
    g.Click("KilometersB");
    EXPECT_EQ(g.store().GetInt("intUnits"), 0);
    EXPECT_EQ(Car(g).units, engine::SpeedUnit::Kmh);

    // French picked during the very first run.
    g.Component<engine::Dropdown>("ListaIdiomas")->SetValue(3);
    // The list's position is the stored number, so entry 3 is French both in the store and in the
    // localization manager.
    EXPECT_EQ(g.store().GetInt("intLanguage"), 3);
    EXPECT_EQ(brontavel::LocalizationManager::Instance(g.rt())->currentLanguage,
              brontavel::Language::French);
    EXPECT_EQ(g.TextOf("TextSettingsTitle"), "Paramètres");

    g.Component<engine::Dropdown>("ListQuality")->SetValue(1);
    EXPECT_EQ(g.store().GetInt("qualitySettings"), 1);
}

// A stored language outside the six shows German; the list shows German too, and the store
// keeps the value until the player picks a language.
TEST(SettingsPanel, AStoredLanguageOutsideTheSixShowsAndSelectsGermanAndStaysStored) {
    // The valid numbers are 0 to 5: 6 is the first one past the end, 9 lies further out and -1
    // below. The last case repeats 9 on a first run, where writing defaults must not replace a
    // language that is already stored.
    const struct {
        int stored;
        int initialVol;
    } cases[] = {{9, 1}, {6, 1}, {-1, 1}, {9, 0}};
    for (bool menuScene : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << (menuScene ? "menu " : "driving ") << c.stored
                                              << " initialVol " << c.initialVol);
            Game g;
            // With consent already given, the menu stays open instead of redirecting to the
            // driving scene.
            g.store().SetInt("Privacy", 1);
            g.store().SetInt("initialVol", c.initialVol);
            g.store().SetInt("intLanguage", c.stored);
            if (menuScene) {
                // Dutch is not among the six languages, so the German expected below cannot have
                // come from the device's own language. Drive sets the same locale in the other
                // branch.
                g.rt().Get<engine::Device>().SetLocale("nl", "CA");
                g.Launch();
                g.Frames(1, kDt);
                g.Click("BSettings");
                g.Wait(1, kDt);
            } else {
                Drive(g, "CA", "nl");
            }
            auto* list = g.Component<engine::Dropdown>("ListaIdiomas");
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->value(), 0);
            EXPECT_EQ(brontavel::LocalizationManager::Instance(g.rt())->currentLanguage,
                      brontavel::Language::German);
            EXPECT_EQ(g.TextOf("TextSettingsTitle"), "Einstellungen");
            // Showing German moves the list to 0. The extra frames give a delayed write of that 0
            // the chance to show up before the store is checked.
            g.Frames(2, kDt);
            EXPECT_EQ(g.store().GetInt("intLanguage"), c.stored);

            // The player's choice is stored.
            list->SetValue(2);
            EXPECT_EQ(g.TextOf("TextSettingsTitle"), "Ajustes");
            EXPECT_EQ(g.store().GetInt("intLanguage"), 2);
        }
    }
}

TEST(SettingsPanel, VolumeIsHeardAtOnceAndStoredOnTheNextFrame) {
    Game g;
    Drive(g);
    g.Frames(1, kDt);
    // The log is cleared after the start-up frames and before the slider moves, so the CHANGE
    // lines counted below belong to this one change.
    g.rt().log().Clear();
    g.Component<engine::Slider>("VolumeSlider")->SetValue(0.8f);
    EXPECT_FLOAT_EQ(Listener(g), 0.56f);
    EXPECT_EQ(g.TextOf("VolumePercent"), "80%");
    // The listener already plays the new volume while the store still holds the first run's 0.5;
    // the save follows with the next frame.
    EXPECT_FLOAT_EQ(g.store().GetFloat("multiplerVolume"), 0.5f);
    g.Frames(1, kDt);
    EXPECT_FLOAT_EQ(g.store().GetFloat("multiplerVolume"), 0.8f);
    EXPECT_EQ(std::count(g.rt().log().lines().begin(), g.rt().log().lines().end(), "CHANGE"), 1);
    // Further frames without a slider move must not save again, so the count stays at 1.
    g.Frames(2, kDt);
    EXPECT_EQ(std::count(g.rt().log().lines().begin(), g.rt().log().lines().end(), "CHANGE"), 1);
}

TEST(SettingsPanel, OpensThePrivacyAndMoreGamesPages) {
    Game g;
    Drive(g);
    g.Click("BPrivacyPolicy");
    g.Click("BMoreGames");
    // This is the engine's configuration, not the panel's Settings class that the using
    // declaration above brings in.
    const auto& conf = g.rt().Get<engine::Settings>();
    // Comparing the whole queue checks the order of the two pages and that nothing else was
    // opened.
    EXPECT_EQ(
        g.rt().Get<engine::Device>().openedUrls(),
        (std::deque<std::string>{conf.Get("privacy_policy_url"), conf.Get("more_games_url")}));
}

// ---- pause

struct PauseMenu : ::testing::Test {
    Game g;
    void SetUp() override {
        g.store().SetInt("Privacy", 1);
        // The delay must be zero before the scene loads, so that the ad is ready within the few
        // frames below.
        g.rt().Get<ads::MobileAds>().behaviour().loadDelay = 0;
        Drive(g);
        g.Frames(3, kDt);  // the interstitial loads
        // A volume other than the default tells a true restore from a reset: leaving the pause
        // must give 0.56, not 0.35.
        g.Component<engine::Slider>("VolumeSlider")->SetValue(0.8f);
        // The balance changes after the scene has loaded, so the pause menu shows 1234 only if it
        // reads the store when it opens.
        g.store().SetInt("coins", 1234);
    }
    int Shows() {
        return g.rt().Get<ads::MobileAds>().counts().shows[static_cast<int>(
            ads::Format::Interstitial)];
    }
    // False means only that at least one part is hidden. To prove the menu closed, a test has to
    // check each part by itself.
    bool MenuShown() {
        for (const char* o : {"PanelSuperior", "TextMapa", "TextInfo", "TextPause", "PanelPausa"})
            if (!g.Active(o)) return false;
        return true;
    }
};

TEST_F(PauseMenu, PausaStopsTimeMutesShowsTheStoredBalanceAndAnAd) {
    g.Click("NormalPause");
    EXPECT_EQ(g.rt().time().timeScale, 0);
    EXPECT_EQ(Listener(g), 0);
    EXPECT_TRUE(MenuShown());
    EXPECT_EQ(g.TextOf("TextCoinsSuperior"), "$ 1234");
    EXPECT_EQ(Shows(), 1);
    g.Frames(5, kDt);  // the loop goes on; scaled time stands still
    EXPECT_EQ(g.rt().time().deltaTime, 0);
    g.Click("ButtonContinuar");
    EXPECT_EQ(g.rt().time().timeScale, 1);
    EXPECT_FLOAT_EQ(Listener(g), 0.56f);
    for (const char* o : {"TextMapa", "TextInfo", "TextPause", "PanelPausa", "PanelSuperior"})
        EXPECT_FALSE(g.Active(o)) << o;
}

TEST_F(PauseMenu, PausaNoAddNeverAsksForAnAd) {
    // The ad-free entry is the one a challenge offers.
    g.store().SetInt("RaceInt", 1);
    // The scene is loaded again so that it starts with RaceInt set; it then offers RacePause in
    // place of NormalPause.
    g.rt().LoadScene(brontavel::kSceneDriving);
    g.Frames(3, kDt);
    EXPECT_FALSE(g.Active("NormalPause"));
    g.Click("RacePause");
    EXPECT_EQ(g.rt().time().timeScale, 0);
    EXPECT_EQ(Listener(g), 0);
    EXPECT_TRUE(MenuShown());
    EXPECT_EQ(Shows(), 0);
    EXPECT_FALSE(g.rt().log().Contains("INTERSTITIAL"));
}

TEST_F(PauseMenu, NoWayOutLeavesTimeStopped) {
    // Each round pauses again, so a way out must also leave the pause button working for the next
    // one. backGarage has to come last because it leaves the driving scene.
    for (const char* way : {"ButtonContinuar", "ButtonSalirP", "ButtonReiniciarP", "backGarage"}) {
        g.Click("NormalPause");
        ASSERT_EQ(g.rt().time().timeScale, 0) << way;
        g.Click(way);
        EXPECT_EQ(g.rt().time().timeScale, 1) << way;
        EXPECT_FLOAT_EQ(Listener(g), 0.56f) << way;
        if (std::string(way) == "backGarage") break;  // leaves the scene
    }
    // A scene closed while paused, by whatever way, does not leave the next one frozen.
    g.Frames(2, kDt);
    g.rt().LoadScene(brontavel::kSceneDriving);
    g.Frames(2, kDt);
    g.Click("NormalPause");
    // The scene is replaced while paused, with no menu button involved, so nothing but the change
    // of scene can set time running again.
    g.rt().LoadScene(brontavel::kSceneDriving);
    g.Frames(1, kDt);
    EXPECT_EQ(g.rt().time().timeScale, 1);
}

TEST_F(PauseMenu, TheSettingsPanelOpensFromThePauseMenu) {
    // The driving scene starts with the settings panel open. Without closing it first, the last
    // check would pass even if ButtonAjustes did nothing.
    g.Click("BCerrarAjustes");
    EXPECT_FALSE(g.Active("PanelSettings"));
    g.Click("NormalPause");
    g.Click("ButtonAjustes");
    EXPECT_TRUE(g.Active("PanelSettings"));
}

TEST(SettingsPanel, TheBuilderWorksOnAnyPanelEvenWithoutALocalizationManager) {
    // A bare runtime has no scene and no localization manager, and the panel has a different name,
    // so the builder must rely only on the object it is given.
    engine::Runtime rt;
    auto& panel = rt.CreateObject("PanelAjustes");
    brontavel::BuildSettingsPanel(panel, {.selectColor = engine::Color::Green()});
    // The tick lets the new Settings component start and apply its defaults before they are read.
    rt.Tick(kDt);
    auto* settings = panel.GetComponent<Settings>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(rt.store().GetInt("intLanguage"), 0);
    EXPECT_EQ(panel.transform()
                  .Find("Controls/BotonsB")
                  ->gameObject()
                  .GetComponent<engine::Image>()
                  ->color,
              engine::Color::Green());
    // Picking a language must still be stored when there is no manager to switch the texts.
    rt.Find("ListaIdiomas")->GetComponent<engine::Dropdown>()->SetValue(5);
    EXPECT_EQ(rt.store().GetInt("intLanguage"), 5);
    EXPECT_FLOAT_EQ(rt.Get<engine::Audio>().listenerVolume(), 0.35f);
}
