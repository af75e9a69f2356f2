// The customization tab locks, the big car's camera offset and the garage nitro unlock by
// rewarded video, on a small garage built in code with the real rewarded-video holder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads.h"
#include "engine/analytics.h"
#include "engine/animator.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "garage/bloqueo_aleron.h"
#include "garage/change_car.h"
#include "garage/manager_menu.h"
#include "garage/nitro_manager.h"
#include "shell/ads.h"

namespace {

using brontavel::BloqueoAleron;
using brontavel::ChangeCar;
using brontavel::kRosterSize;
using brontavel::NitroManager;
using engine::GameObject;
namespace ads = engine::ads;

// A sixteenth of a second is exact in binary, so frame counts convert to times without rounding: 8
// frames are exactly 0.5 s, which the panel-closing checks below rely on.
constexpr float kDt = 1.0f / 16;

// ---- tab locks

struct LockRow {
    int index;
    const char* locked;  // A spoiler, P paint and design, L rims and rim paint, B big car
};

// One menu serves all the rows, so each call must also clear what the previous car left: car 5
// turns the spoiler overlay on and car 6 has to turn it off again.
TEST(GarageTabLocks, EveryCarLocksTheTabsItsControllerLacks) {
    // Keep a row for every index. A shorter list would still compile, but the rows left out would
    // hold a null `locked`, from which `has` cannot build a string.
    const LockRow kTable[kRosterSize] = {
        {0, ""},   {1, ""},     {2, ""},     {3, ""},    {4, "A"},  {5, "A"},    {6, ""},
        {7, "A"},  {8, "A"},    {9, "A"},    {10, ""},   {11, ""},  {12, "A"},   {13, ""},
        {14, "A"}, {15, "APL"}, {16, "APL"}, {17, "AL"}, {18, "A"}, {19, "ALB"},
    };
    engine::Runtime rt;
    GameObject& menu = rt.CreateObject("Menu");
    auto& carousel = menu.AddComponent<ChangeCar>();
    auto& locks = menu.AddComponent<BloqueoAleron>();
    // The car index comes from the carousel: the loop writes only `Carint` and expects the same
    // number back in `CarInt`.
    locks.NumberScript = &carousel;
    auto overlay = [&](const char* name) { return &menu.CreateChild(name); };
    locks.BloqueAleron = overlay("BloqueAleron");
    locks.BloquePintura = overlay("BloquePintura");
    locks.BloqueVinilos = overlay("BloqueVinilos");
    locks.BloqueLlantas = overlay("BloqueLlantas");
    locks.BloquePintarLlantas = overlay("BloquePintarLlantas");
    rt.Tick(kDt);

    // An empty `locked` contains no letter, so for a car such as 0 every overlay is expected off
    // and `bigCar` false.
    auto has = [](const char* s, char c) { return std::string(s).find(c) != std::string::npos; };
    for (const LockRow& row : kTable) {
        SCOPED_TRACE(row.index);
        carousel.Carint = row.index;
        // No frame runs between this call and the expectations, so the overlays and `bigCar` must
        // be settled when it returns.
        locks.checkCustomsAvailibe();
        EXPECT_EQ(locks.CarInt, row.index);
        EXPECT_EQ(locks.BloqueAleron->activeSelf(), has(row.locked, 'A'));
        EXPECT_EQ(locks.BloquePintura->activeSelf(), has(row.locked, 'P'));
        EXPECT_EQ(locks.BloqueVinilos->activeSelf(), has(row.locked, 'P'));
        EXPECT_EQ(locks.BloqueLlantas->activeSelf(), has(row.locked, 'L'));
        EXPECT_EQ(locks.BloquePintarLlantas->activeSelf(), has(row.locked, 'L'));
        EXPECT_EQ(locks.bigCar, has(row.locked, 'B'));
    }

    // Outside the roster no overlay changes (the Wrangler's stay) and the camera comes down.
    carousel.Carint = 20;
    // This leans on the table ending with car 19, "ALB": spoiler and rims stay locked and paint
    // stays open from that row, while `bigCar` alone drops back to false. Reordering the rows
    // would change what is expected here.
    locks.checkCustomsAvailibe();
    EXPECT_TRUE(locks.BloqueAleron->activeSelf());
    EXPECT_TRUE(locks.BloqueLlantas->activeSelf());
    EXPECT_FALSE(locks.BloquePintura->activeSelf());
    EXPECT_FALSE(locks.bigCar);
}

// The offset moves at 1.5 units a second, so 0.09375 a frame, and may pass its goal by less than
// one step. That is why the end positions are checked as ranges and not as exact values.
TEST(GarageTabLocks, WranglerRaisesTheOrbitCameraHalfAUnitAndOthersBringItBack) {
    engine::Runtime rt;
    GameObject& menu = rt.CreateObject("Menu");
    auto& carousel = menu.AddComponent<ChangeCar>();
    auto& locks = menu.AddComponent<BloqueoAleron>();
    locks.NumberScript = &carousel;
    GameObject& camera = rt.CreateObject("Camera");
    auto& orbit = camera.AddComponent<brontavel::CameraRotate>();
    orbit.SetEnabled(false);  // the easing does not wait for the orbit camera
    locks.CameraScript = &orbit;
    rt.Tick(kDt);

    carousel.Carint = 19;
    locks.checkCustomsAvailibe();
    rt.Tick(kDt);
    EXPECT_FLOAT_EQ(orbit.targetOffset.y, -1.5f * kDt);
    // At 0.09375 a frame the offset first reaches -0.5 on the sixth step, at -0.5625, inside the
    // allowed range of -0.59375 to -0.5. The remaining frames show that it then stays put.
    for (int i = 0; i < 40; ++i)
        rt.Tick(kDt);
    EXPECT_LE(orbit.targetOffset.y, -0.5f);
    EXPECT_GT(orbit.targetOffset.y, -0.5f - 1.5f * kDt);

    carousel.Carint = 18;
    locks.checkCustomsAvailibe();
    // One step back from -0.5625 gives -0.46875, still within a step of -0.5, so the camera has to
    // ease back and may not jump to zero.
    rt.Tick(kDt);
    float afterOne = orbit.targetOffset.y;
    EXPECT_NEAR(afterOne, -0.5f, 1.5f * kDt);
    for (int i = 0; i < 40; ++i)
        rt.Tick(kDt);
    EXPECT_GE(orbit.targetOffset.y, 0.0f);
    EXPECT_LT(orbit.targetOffset.y, 1.5f * kDt);
}

// ---- garage nitro

// The nitro button with its captions and panels, the carousel and the menu on one object,
// and the rewarded-video holder on "Rewarded" (requesting at start when `videos`). `keys`
// are stored before anything starts.
struct NitroGarage {
    // The pointers below refer to objects created in this runtime and own nothing. `holder` stays
    // null when the garage is built without one.
    engine::Runtime rt;
    ChangeCar* carousel = nullptr;
    brontavel::ManagerMenu* menu = nullptr;
    NitroManager* nitro = nullptr;
    brontavel::AdmobManagerRewarded* holder = nullptr;
    GameObject *textColor = nullptr, *textLock = nullptr, *adImage = nullptr;
    GameObject *panelUnlocked = nullptr, *panelInternet = nullptr;

    explicit NitroGarage(int shownCar, std::vector<std::pair<std::string, int>> keys = {},
                         bool videos = true, bool withHolder = true) {
        for (const auto& [key, value] : keys)
            rt.store().SetInt(key, value);
        // With no load delay, a video requested at start is ready within the two frames that end
        // the constructor.
        rt.Get<ads::MobileAds>().behaviour().loadDelay = 0;
        // The stored consent decides whether the holder requests a video, so `videos` = false
        // gives a holder with nothing to show.
        rt.store().SetInt("Privacy", videos ? 1 : 0);
        // Stored before the carousel exists, so that it starts on this car.
        rt.store().SetInt("CarSelected", shownCar);
        if (withHolder)
            holder = &rt.CreateObject("Rewarded").AddComponent<brontavel::AdmobManagerRewarded>();
        GameObject& root = rt.CreateObject("Menu");
        menu = &root.AddComponent<brontavel::ManagerMenu>();
        carousel = &root.AddComponent<ChangeCar>();
        menu->changeCar = carousel;
        GameObject& manager = root.CreateChild("NitroManager");
        nitro = &manager.AddComponent<NitroManager>();
        nitro->carsScript = carousel;
        nitro->MenuManager = menu;
        GameObject& button = root.CreateChild("NitroButton");
        nitro->NitroButton = &button.AddComponent<engine::Button>();
        textColor = &button.CreateChild("TextNitroColor");
        textLock = &button.CreateChild("TextNitroLock");
        adImage = &button.CreateChild("ADimg");
        panelUnlocked = &root.CreateChild("PanelNitroDesbloqueado");
        panelUnlocked->AddComponent<engine::Animator>();
        // Both panels begin hidden, so a panel found active later was opened by the code under
        // test.
        panelUnlocked->SetActive(false);
        panelInternet = &root.CreateChild("PanelInternet");
        panelInternet->AddComponent<engine::Animator>();
        panelInternet->SetActive(false);
        nitro->TextNitroColor = textColor;
        nitro->TextNitroLock = textLock;
        nitro->ADimg = adImage;
        nitro->PanelNitroDesbloqueado = panelUnlocked;
        nitro->PanelInternet = panelInternet;
        Frames(2);  // starts, and a requested video loads
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.Tick(kDt);
    }
    ads::MobileAds& service() { return rt.Get<ads::MobileAds>(); }
    // This is not the opposite of `ShowsUnlocked`: if only some of the three objects switch, both
    // return false. Tests that check the two together therefore also catch a half-updated button.
    bool ShowsLocked() {
        return textLock->activeSelf() && adImage->activeSelf() && !textColor->activeSelf();
    }
    bool ShowsUnlocked() {
        return !textLock->activeSelf() && !adImage->activeSelf() && textColor->activeSelf();
    }
    // Counts over the whole life of the runtime, adding 1 for each matching event, so a video paid
    // twice would give 2 even if the stored counter looked right.
    int Credits() {
        int n = 0;
        for (const auto& e : rt.Get<engine::Analytics>().events())
            n += e.name == "Nitro_Desbloqueado_Garaje";
        return n;
    }
};

TEST(GarageNitro, ButtonStateFollowsTheShownCarsCounter) {
    struct Row {
        int car;
        int counter;
        bool unlocked;
    };
    // Car 1 at 2 and at 3 sits on both sides of the target of 3, and car 19 at 7 shows that going
    // past it keeps the nitro unlocked.
    const Row kRows[] = {
        {0, 0, true},  {0, 1, true},  // the starter car, whatever its counter
        {1, 2, false}, {1, 3, true}, {16, 0, false}, {19, 7, true}, {12, 2, false},
    };
    for (const Row& r : kRows) {
        SCOPED_TRACE(::testing::Message() << "car " << r.car << " at " << r.counter);
        // Each row needs a new garage because the counter is stored before the components start.
        // Videos are off, so nothing but the stored number can decide the state.
        NitroGarage g(r.car, {{brontavel::NitroCounterKey(r.car), r.counter}}, false);
        EXPECT_EQ(g.nitro->NitroNumber, r.counter);
        EXPECT_EQ(g.ShowsUnlocked(), r.unlocked);
        EXPECT_EQ(g.ShowsLocked(), !r.unlocked);
    }
    EXPECT_EQ(brontavel::NitroCounterKey(16), "CanAmNOS");
    EXPECT_EQ(brontavel::NitroCounterKey(20), "");
}

TEST(GarageNitro, AWatchedVideoCountsOnceForItsCarAndUnlocksAtTheTarget) {
    // The stored 2 and the expected 3 below only make sense with this target, so the test stops
    // here if it changes.
    ASSERT_EQ(brontavel::kNitroTarget, 3);
    NitroGarage g(1, {{"GT86NOS", 2}});
    ASSERT_TRUE(g.ShowsLocked());
    ASSERT_EQ(g.holder->VideoCargado, 1);

    ASSERT_TRUE(engine::Click(g.rt, "NitroButton"));
    // The click must put a video on screen and set `nitroAD`, which ties the coming reward to the
    // nitro button.
    ASSERT_NE(g.service().showing(), nullptr);
    EXPECT_TRUE(g.nitro->nitroAD);
    g.Frames(3);  // playing: nothing yet
    EXPECT_EQ(g.rt.store().GetInt("GT86NOS"), 2);

    ASSERT_TRUE(g.service().EarnShowing());
    g.Frames(2);
    EXPECT_EQ(g.rt.store().GetInt("GT86NOS"), 3);
    EXPECT_EQ(g.Credits(), 1);
    EXPECT_TRUE(g.ShowsUnlocked());
    EXPECT_TRUE(g.panelUnlocked->activeSelf());

    // Frames later, and on another car, the same video pays nothing more.
    g.Frames(10);
    // Changing car while the earlier reward may still be flagged in the holder checks that it is
    // not paid again, neither to the GT86 nor to the M3 now shown.
    g.carousel->Carint = 2;
    g.Frames(2);
    EXPECT_TRUE(g.ShowsLocked());
    EXPECT_EQ(g.rt.store().GetInt("GT86NOS"), 3);
    EXPECT_EQ(g.rt.store().GetInt("M3NOS"), 0);
    EXPECT_EQ(g.Credits(), 1);

    // Back on the GT86 the button opens the nitro-colour zone and closes the panel.
    g.carousel->Carint = 1;
    g.Frames(1);
    // The zone is set by hand to skip the walk through the menu. The unlocked button must then
    // lead to 7 and not start another video.
    g.menu->ZonaMenu = 2;
    ASSERT_TRUE(engine::Click(g.rt, "NitroButton"));
    EXPECT_EQ(g.menu->ZonaMenu, 7);
    EXPECT_EQ(g.panelUnlocked->GetComponent<engine::Animator>()->currentState(),
              "DegradadoNegativo");
    // The click that closes the panel also clears the pending video, the one-time guard and the
    // holder's completed flag, leaving all three ready for another video.
    EXPECT_FALSE(g.nitro->nitroAD);
    EXPECT_FALSE(g.nitro->oneTimeReward);
    EXPECT_EQ(g.holder->VideoCompleto, 0);
    // Closing has two stages: the animation state changes at once, but the object stays active
    // through 0.5 s and goes off on the ninth frame, at 0.5625 s.
    g.Frames(8);  // 0.5 s
    EXPECT_TRUE(g.panelUnlocked->activeSelf());
    g.Frames(1);
    EXPECT_FALSE(g.panelUnlocked->activeSelf());
    EXPECT_EQ(g.Credits(), 1);
}

TEST(GarageNitro, AVideoClosedEarlyPaysNothingAndTheNextOneIsNotTheNitros) {
    NitroGarage g(5);
    ASSERT_TRUE(g.ShowsLocked());
    ASSERT_TRUE(engine::Click(g.rt, "NitroButton"));
    // Closing without earning must drop `nitroAD` too. If it stayed set, the reward of the video
    // shown further down would be taken for the nitro's.
    ASSERT_TRUE(g.service().CloseShowing());
    g.Frames(2);
    EXPECT_EQ(g.rt.store().GetInt("CamaroNOS"), 0);
    EXPECT_FALSE(g.nitro->nitroAD);
    EXPECT_FALSE(g.panelUnlocked->activeSelf());

    // The next video goes to another consumer and is earned.
    g.Frames(2);
    ASSERT_TRUE(g.holder->rewardedVideo && g.holder->rewardedVideo->IsLoaded());
    // Shown straight from the holder and not through the nitro button, so `nitroAD` stays false.
    // `VideoCompleto` must still be 1 after five frames, left for whoever asked for this video.
    g.holder->ShowRewardBasedVideo();
    ASSERT_TRUE(g.service().EarnShowing());
    g.Frames(5);
    EXPECT_EQ(g.holder->VideoCompleto, 1);
    EXPECT_EQ(g.rt.store().GetInt("CamaroNOS"), 0);
    EXPECT_EQ(g.Credits(), 0);
    EXPECT_TRUE(g.ShowsLocked());
}

TEST(GarageNitro, WithoutAVideoTheButtonOpensTheNoConnectionPanel) {
    // Both ways of having no video must end alike: a holder that never requested one, and no
    // holder at all, where the button has nothing to ask.
    for (bool withHolder : {true, false}) {
        SCOPED_TRACE(withHolder ? "holder without a video" : "no holder");
        NitroGarage g(3, {}, false, withHolder);
        ASSERT_TRUE(g.ShowsLocked());
        ASSERT_TRUE(engine::Click(g.rt, "NitroButton"));
        EXPECT_TRUE(g.panelInternet->activeSelf());
        EXPECT_FALSE(g.nitro->nitroAD);
        EXPECT_EQ(g.service().showing(), nullptr);

        g.nitro->closePanelInternet();
        EXPECT_EQ(g.panelInternet->GetComponent<engine::Animator>()->currentState(),
                  "DegradadoNegativo");
        g.Frames(8);  // 0.5 s
        EXPECT_TRUE(g.panelInternet->activeSelf());
        g.Frames(1);
        EXPECT_FALSE(g.panelInternet->activeSelf());
        EXPECT_EQ(g.rt.store().GetInt("ChallengerNOS"), 0);
        EXPECT_EQ(g.Credits(), 0);
    }
}

}  // namespace
