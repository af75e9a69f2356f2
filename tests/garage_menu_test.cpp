// The menu scene: zones and their transitions, the back key, the drive flow, consent, the
// dispatch to the displayed car's controller, the cameras and the menu's languages.
#include <sstream>

#include "app/runner.h"
#include "engine/input.h"
#include "garage/change_car.h"
#include "garage/manager_menu.h"
#include "shell/interstitial.h"
#include "shell/localization.h"
#include "tests/harness.h"

using brontavel::ChangeCar;
using brontavel::ManagerMenu;
using brontavel::testing::Game;

namespace {

// A sixty-fourth of a second is exact in binary, so the frame counts below land on known sides of
// each threshold: 35 frames are 0.546875 s and 36 are 0.5625 s.
constexpr float kDt = 1.0f / 64;

// The menu open with consent given and the first frame run.
struct Menu : ::testing::Test {
    // Every test gets its own game, so stored values and clicks do not carry over from one to the
    // next.
    Game g;
    ManagerMenu* menu = nullptr;
    ChangeCar* cars = nullptr;
    void SetUp() override {
        // Consent has to be stored before the launch. Without it the first frame opens the policy
        // panel and the menu goes on to driving, as the consent tests show.
        g.store().SetInt("Privacy", 1);
        g.Launch();
        g.Frames(1, kDt);
        menu = g.Component<ManagerMenu>("ManagerMenu");
        cars = g.Component<ChangeCar>("ManagerMenu");
        // A fatal failure in SetUp makes the test body be skipped, so the tests can use both
        // pointers without checking them.
        ASSERT_TRUE(menu && cars);
    }
    bool OrbitOn() { return g.Component<brontavel::CameraRotate>("Main Camera")->enabled(); }
    // Gives the view the camera has been told to take, not where it is: it already changes on the
    // click, before any frame has run.
    engine::GameObject* View() {
        return g.Component<brontavel::CameraController>("Main Camera")->currentView.get();
    }
};

// Counts what the menu asks of a car's controller.
class CountingController : public brontavel::GarageCarController {
  public:
    int loads = 0, coins = 0;
    void CargarCustomizaciones() override { ++loads; }
    void UpdateCoins() override { ++coins; }
};

}  // namespace

// The view changes on the click, the panels swap between 0.547 and 0.5625 s, and the orbit camera
// comes on by 45 frames, 0.703 s. `Timer` back at zero marks the end of the transition.
TEST_F(Menu, GarageTransitionSwapsPanelsAt055AndHandsTheCameraOverAt07) {
    g.Click("ClickGarage");
    EXPECT_EQ(menu->ZonaMenu, 1);
    EXPECT_EQ(View()->name(), "View1");
    g.Frames(35, kDt);  // 0.547 s
    EXPECT_TRUE(g.Active("MenuPrincipal"));
    EXPECT_FALSE(g.Active("PanelGaraje"));
    g.Frames(1, kDt);  // 0.5625 s
    EXPECT_FALSE(g.Active("MenuPrincipal"));
    EXPECT_TRUE(g.Active("PanelGaraje"));
    EXPECT_FALSE(OrbitOn());
    g.Frames(9, kDt);  // 0.703 s
    EXPECT_TRUE(OrbitOn());
    EXPECT_FLOAT_EQ(menu->Timer, 0.0f);
}

TEST_F(Menu, ClicksDuringATransitionOrInTheSameFrameStartNothing) {
    g.Click("ClickGarage");
    g.Click("BSettings");  // same frame
    EXPECT_EQ(menu->ZonaMenu, 1);
    g.Frames(10, kDt);
    // Called directly, since the customize button's panel has not opened yet after 10 frames. The
    // refusal must therefore come from the method itself and not from a hidden button.
    menu->ClickCustomize();
    EXPECT_EQ(menu->ZonaMenu, 1);
    g.rt().Get<engine::Device>().PressBack();
    g.Frames(1, kDt);
    EXPECT_EQ(menu->ZonaMenu, 1);
    // Once the transition has run out the same call is accepted, which shows that the earlier
    // refusals came from timing alone.
    g.Wait(1, kDt);
    menu->ClickCustomize();
    EXPECT_EQ(menu->ZonaMenu, 2);
}

TEST_F(Menu, BackKeyStepsBackButNotFromTheMainMenuNorUnderAModalPanel) {
    // One frame lets the menu read the key, and the wait lets any transition finish, so that the
    // next press is not ignored for arriving too early.
    auto back = [&] {
        g.rt().Get<engine::Device>().PressBack();
        g.Frames(1, kDt);
        g.Wait(1, kDt);
    };
    back();
    EXPECT_EQ(menu->ZonaMenu, 0);
    EXPECT_EQ(g.Scenes(), "Menu*");
    g.Click("ClickGarage");
    g.Wait(1, kDt);
    // With this panel open the back key must leave the zone at 1. Once it is hidden again, the
    // same key leads to the main menu.
    g.rt().Find("Canvas")->transform().Find("panelConfirm")->gameObject().SetActive(true);
    back();
    EXPECT_EQ(menu->ZonaMenu, 1);
    g.rt().Find("panelConfirm")->SetActive(false);
    back();
    EXPECT_EQ(menu->ZonaMenu, 0);
    EXPECT_TRUE(g.Active("MenuPrincipal"));
    EXPECT_FALSE(g.Active("PanelGaraje"));
}

TEST_F(Menu, EveryZoneOpensAndClosesWithItsPanelAndView) {
    // The orbit camera goes with View1, where the whole car can be turned. Rims, rim paint and
    // spoiler each have a fixed view of their own, so it must be off there.
    struct Case {
        const char* click;
        int zone;
        const char* panel;
        const char* view;
        bool orbit;
    } cases[] = {{"ClickLlantas", 3, "PanelLlantas", "View4", false},
                 {"ClickPintura", 4, "PanelPintura", "View1", true},
                 {"ClickLlantasPintura", 5, "PanelPinturaLlantas", "View5", false},
                 {"ClickDiseño", 6, "PanelDiseño", "View1", true},
                 {"ClickAleron", 8, "PanelAleron", "View7", false}};
    g.Click("ClickGarage");
    g.Wait(1, kDt);
    g.Click("BCustomize");
    g.Wait(1, kDt);
    EXPECT_EQ(menu->ZonaMenu, 2);
    EXPECT_TRUE(g.Active("PanelCustomize"));
    // Each case starts from the customize hub and returns to it, so the rows can be reordered or
    // extended freely. The way back is checked as well: the panel closed, View3 and no orbit
    // camera.
    for (auto& c : cases) {
        g.Click(c.click);
        g.Wait(1, kDt);
        EXPECT_EQ(menu->ZonaMenu, c.zone) << c.click;
        EXPECT_TRUE(g.Active(c.panel)) << c.click;
        EXPECT_FALSE(g.Active("PanelCustomize")) << c.click;
        EXPECT_EQ(View()->name(), c.view) << c.click;
        EXPECT_EQ(OrbitOn(), c.orbit) << c.click;
        menu->ClickBack();
        g.Wait(1, kDt);
        EXPECT_EQ(menu->ZonaMenu, 2) << c.click;
        EXPECT_FALSE(g.Active(c.panel)) << c.click;
        EXPECT_EQ(View()->name(), "View3") << c.click;
        EXPECT_FALSE(OrbitOn()) << c.click;
    }
    menu->ClickBack();
    g.Wait(1, kDt);
    EXPECT_EQ(menu->ZonaMenu, 1);
    EXPECT_TRUE(OrbitOn());
}

TEST_F(Menu, LeavingPaintFromABlindSpotDetoursThroughViewTwo) {
    g.Click("ClickGarage");
    g.Wait(1, kDt);
    g.Click("BCustomize");
    g.Wait(1, kDt);
    g.Click("ClickPintura");
    g.Wait(1, kDt);
    // Set by hand in place of turning the camera, with no frame before the click on back, so the
    // orbit camera has no chance to change it.
    g.Component<brontavel::CameraRotate>("Main Camera")->PuntoCiegoInt = 1;
    menu->ClickBack();
    EXPECT_EQ(View()->name(), "View2");
    // The detour still holds at 25 frames, 0.39 s, and has ended by 27, about 0.42 s. Without a
    // blind spot the way back leads to View3, as in the zone test above.
    g.Frames(25, kDt);  // 0.39 s
    EXPECT_EQ(View()->name(), "View2");
    g.Frames(2, kDt);
    EXPECT_EQ(View()->name(), "View3");
}

TEST_F(Menu, DriveButtonShowsTheAdUnderTheGarageTypeAndLoadsAfter04Seconds) {
    g.Click("ClickGarage");
    g.Wait(1, kDt);
    g.Click("driveButton");
    EXPECT_EQ(brontavel::AdmobManagerInterstitial::typeGame(g.rt()), 0);
    // Kept in a local variable so that `begin` and `end` belong to the same container.
    auto events = g.EventNames();
    EXPECT_NE(std::find(events.begin(), events.end(), "Intersticial_Garaje"), events.end());
    g.Frames(20, kDt);  // 0.31 s: a second press restarts the wait
    g.Click("driveButton");
    // By now 44 frames, 0.69 s, have passed since the first press but only 0.375 s since the
    // second. Still being in the menu proves that the wait was restarted.
    g.Frames(24, kDt);
    EXPECT_EQ(g.Scenes(), "Menu*");
    // Written after both presses and just before the wait ends, so reading 0 afterwards shows that
    // the reset belongs to the end of the wait and not to the click.
    g.store().SetInt("RadarInt", 2);
    g.Frames(4, kDt);  // past 0.4 s after the second press; the load answers a frame later
    EXPECT_EQ(g.store().GetInt("RadarInt"), 0);
    EXPECT_EQ(g.store().GetInt("CarSelected"), 0);
    EXPECT_EQ(g.store().GetString("classCar"), "D");
    g.Frames(2, kDt);
    // The car starts in the City's centre streaming volume: both parts stream in.
    EXPECT_EQ(g.Scenes(), "Driving* City CityNorth CitySouth");
}

// Every car gets a counting controller, so a load sent to the wrong car is seen as clearly as a
// missing one.
TEST_F(Menu, CustomizeHubReappliesOnlyTheDisplayedCarsCustomization) {
    std::array<CountingController*, 20> counters{};
    for (int i = 0; i < 20; ++i) {
        engine::GameObject& car = *cars->Car[static_cast<size_t>(i)];
        g.rt().Destroy(
            car.GetComponent<brontavel::GarageCarController>());  // the scene's placeholder
        auto& c = car.AddComponent<CountingController>();
        counters[static_cast<size_t>(i)] = &c;
        // The menu reaches the controllers through this array, so the replacement must be stored
        // here as well as added to the car.
        menu->carScripts[static_cast<size_t>(i)] = &c;
    }
    cars->unlockCar[2] = 1;  // the M3 is owned, so it offers the customize button
    g.Click("ClickGarage");
    g.Wait(1, kDt);
    g.Click("BNextCar");
    g.Click("BNextCar");
    g.Click("BCustomize");
    // Two presses of the arrow lead from car 0 to car 2. Only that car may have loaded, and
    // exactly once; a second load would fail too.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(counters[static_cast<size_t>(i)]->loads, i == 2 ? 1 : 0) << i;
    EXPECT_GE(counters[19]->coins, 1);  // every car's balance was refreshed
    menu->carScripts[2] = nullptr;
    cars->Carint = 25;
    // No expectation follows: the test passes if the call returns, although 25 lies past the 20
    // slots.
    menu->CargarCodigosCars();  // outside the roster: nothing
}

TEST(MenuConsent, WithoutConsentEveryStartOfTheMenuGoesOnToDriving) {
    // The values are stored before the launch because the menu uses them in its first frame:
    // `ParkourInt` must drop from 2 to 0, and car 3 must give class "M".
    Game g;
    g.store().SetInt("CarSelected", 3);
    g.store().SetInt("ParkourInt", 2);
    g.Launch();
    g.Frames(1, kDt);
    EXPECT_TRUE(g.Active("PanelPoliticas"));
    EXPECT_EQ(brontavel::AdmobManagerInterstitial::typeGame(g.rt()), 0);
    EXPECT_EQ(g.store().GetInt("ParkourInt"), 0);
    EXPECT_EQ(g.store().GetString("classCar"), "M");
    g.Frames(2, kDt);
    // The car starts in the City's centre streaming volume: both parts stream in.
    EXPECT_EQ(g.Scenes(), "Driving* City CityNorth CitySouth");
    // Scene 0 is loaded again with consent still not given, so the menu must go on to driving a
    // second time and not only after a launch.
    g.rt().LoadScene(0);
    g.Frames(3, kDt);
    EXPECT_EQ(g.Scenes(), "Driving* City");
}

TEST(MenuConsent, AcceptingStartsTheServicesInOrder) {
    Game g;
    g.Launch();
    g.Frames(1, kDt);
    g.Click("aceptPrivacy");
    EXPECT_EQ(g.store().GetInt("Privacy"), 1);
    EXPECT_FALSE(g.Active("PanelPoliticas"));
    auto& ads = g.rt().Get<engine::ads::MobileAds>();
    // The whole list is compared, so an extra call fails as much as a wrong order. It is read
    // right after the click, with no frame between, so the services must start within the click
    // itself.
    EXPECT_EQ(ads.calls(), (std::deque<std::string>{"initialize", "load banner",
                                                    "load interstitial", "load rewarded"}));
    EXPECT_EQ(ads.counts().initializations, 1);
    for (int f = 0; f < 3; ++f)
        EXPECT_EQ(ads.counts().requests[f], 1) << f;
    // Collection is checked only after a wait, so it may be switched on some frames after the
    // click.
    g.Wait(1, kDt);
    EXPECT_TRUE(g.rt().Get<engine::Analytics>().collectionEnabled());
}

TEST(MenuLanguage, TextsShowTheStoredLanguageAndFollowAChange) {
    Game g;
    g.store().SetInt("Privacy", 1);
    g.store().SetInt("initialVol", 1);
    g.store().SetInt("intLanguage", 3);
    g.Launch();
    g.Frames(1, kDt);
    // "Garage" reads the same in English and French, so it is "Conduire" below that really shows
    // the stored language in use.
    EXPECT_EQ(g.TextOf("TextClickGarage"), "Garage");
    EXPECT_EQ(g.TextOf("TextAccept").empty(), false);
    g.Click("ClickGarage");
    g.Wait(1, kDt);
    EXPECT_EQ(g.TextOf("TextDrive"), "Conduire");
    // No frame runs before the texts are read again, so the change must reach the ones already on
    // screen at once.
    brontavel::LocalizationManager::Instance(g.rt())->SelectSettings(2);
    EXPECT_EQ(g.TextOf("TextDrive"), "Conducir");
    EXPECT_EQ(g.TextOf("TextGarageTitle"), "Garaje");
}

TEST_F(Menu, OrbitCameraTurnsOnlyAfterATenthOfASecondHeldAndIdlesAfterwards) {
    g.Click("ClickGarage");
    g.Wait(1, kDt);
    auto* orbit = g.Component<brontavel::CameraRotate>("Main Camera");
    ASSERT_TRUE(orbit->enabled());
    auto& input = g.rt().Get<engine::Input>();
    float start = orbit->xDeg;
    input.PressPointer();
    // Five frames are 0.078 s, under the tenth of a second; three more make 0.125 s. The pointer
    // moves in every frame, so only the time held can explain why the first moves do not turn the
    // camera.
    for (int i = 0; i < 5; ++i) {  // 0.078 s held
        input.MovePointer({1, 0});
        g.Frames(1, kDt);
    }
    EXPECT_FLOAT_EQ(orbit->xDeg, start);
    for (int i = 0; i < 3; ++i) {
        input.MovePointer({1, 0});
        g.Frames(1, kDt);
    }
    EXPECT_GT(orbit->xDeg, start);
    EXPECT_FLOAT_EQ(orbit->idleTimer, 0.0f);
    input.ReleasePointer();
    float held = orbit->xDeg;
    g.Frames(50, kDt);  // 50 × 0.02 = 1.0: not yet above the threshold
    EXPECT_FLOAT_EQ(orbit->xDeg, held);
    // The idle timer grows by a fixed 0.02 a frame, so this wait is counted in frames and not in
    // seconds: 60 frames give 1.2, above the threshold of 1.0.
    g.Frames(10, kDt);
    EXPECT_GT(orbit->xDeg, held);
}

TEST_F(Menu, ArrowsBrowseAllTwentyCarsWithPricesAndStatistics) {
    g.Click("ClickGarage");
    g.Wait(1, kDt);
    for (int i = 0; i < 20; ++i) {
        const auto& car = *brontavel::RosterAt(i);
        EXPECT_EQ(cars->Carint, i);
        EXPECT_TRUE(g.Active("Car" + std::to_string(i))) << i;
        // A car with no price is left out, since the price text is only expected to match for cars
        // that are sold.
        if (car.price > 0) {
            EXPECT_EQ(g.TextOf("priceText"), "$ " + std::to_string(car.price)) << i;
        }
        EXPECT_FLOAT_EQ(cars->power, cars->maxPowerCar / car.power) << i;
        EXPECT_FLOAT_EQ(cars->speed, car.speed / cars->maxSpeedCar) << i;
        // Nineteen presses cover twenty cars. There is none at the last car, where the button is
        // hidden.
        if (i < 19) g.Click("BNextCar");
    }
    EXPECT_FALSE(g.Active("BNextCar"));  // hidden at the last car
    // Adds 1 for each active car. The loop above only saw that the current car was on, so this
    // total is what catches an earlier car left visible.
    int shown = 0;
    for (int i = 0; i < 20; ++i)
        shown += g.Active("Car" + std::to_string(i));
    EXPECT_EQ(shown, 1);
}

// The same menu driven by a text script from purchase to driving. The GT86 costs 4000 and 1000
// coins remain, so the new game must start with 5000.
TEST(MenuRunner, BuyTheGt86SelectItAndDrive) {
    brontavel::Runner runner({.storePath = ":memory:"});
    std::istringstream in(
        "set Privacy int:1\nwait 1\nclick ClickGarage\nwait 1\nclick BNextCar\ntext priceText\n"
        "click BuyCarButton\nclick ConfirmBuyCarButton\nget coins\nget unlockCar1\nwait 21\n"
        "click selectCarButton\nclick driveButton\nwait 1\nscene\nget CarSelected\nget classCar\n");
    std::ostringstream out, err;
    EXPECT_EQ(runner.RunScript(in, out, err), 0) << err.str();
    // Only the `text`, `get` and `scene` commands print. Six of them give these six lines, and the
    // clicks and waits add nothing.
    EXPECT_EQ(out.str(),
              "priceText: \"$ 4000\"\ncoins=int:1000\nunlockCar1=int:1\nscenes: 1:Driving* 2:City -1:CityNorth -1:CitySouth\n"
              "CarSelected=int:1\nclassCar=str:M\n");
    auto& events = runner.runtime().Get<engine::Analytics>().events();
    auto spend = std::find_if(events.begin(), events.end(),
                              [](auto& e) { return e.name == "spend_virtual_currency"; });
    // Must stop the test when the event is missing, because the next line reads through the
    // iterator.
    ASSERT_NE(spend, events.end());
    // Reads the first parameter by position, so the order in which the event lists them matters.
    // `std::get` throws if that value is not a string.
    EXPECT_EQ(std::get<std::string>(spend->params[0].value), "Car");
}
