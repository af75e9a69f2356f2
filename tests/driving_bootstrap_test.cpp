// The driving scene's start: the car and challenge spawners, the HUD set-up for free drive or
// a challenge, the way back from a challenge, the fade, and the runner's where report.
#include "cars/definitions.h"
#include "driving/bootstrap.h"
#include "driving/world_layout.h"
#include "engine/animator.h"
#include "shell/scene_ids.h"
#include "tests/harness.h"

namespace {

using brontavel::CreateCars;
using brontavel::CreateRaces;
using brontavel::DisableUI;
using brontavel::FadeOff;
using brontavel::testing::Game;
using brontavel::testing::Session;

// A scene of the two spawners with one named template per field ("T<field>").
struct Spawners {
    Game g;
    // The spawner fields point into this vector and the scene callback holds this, so the vector
    // must not grow once the scene is loaded and a Spawners must not be copied or moved.
    std::vector<engine::Template> templates;
    explicit Spawners(int carSelected, int race = 0, int radar = 0, int parkour = 0) {
        g.store().SetInt("CarSelected", carSelected);
        g.store().SetInt("RaceInt", race);
        g.store().SetInt("RadarInt", radar);
        g.store().SetInt("ParkourInt", parkour);
        templates.reserve(CreateCars::Fields().size() + CreateRaces::Fields().size());
        for (const auto& f : CreateCars::Fields()) templates.push_back({"T" + std::string(f.name), {}});
        for (const auto& f : CreateRaces::Fields()) templates.push_back({"T" + std::string(f.name), {}});
        g.rt().RegisterScene("Spawn", [this](engine::Scene& s) {
            auto& cars = s.Create("CreateCars").AddComponent<CreateCars>();
            auto& races = s.Create("CreateRaces").AddComponent<CreateRaces>();
            // The challenge spawner starts switched off; the car spawner gets it as racesScript
            // and switches it on, so the car's copy comes before those of the challenges.
            races.SetEnabled(false);
            cars.racesScript = &races;
            // One index runs through both loops because the templates were pushed in the same
            // order, car fields first; changing one order alone would hand fields the wrong
            // template.
            size_t i = 0;
            for (const auto& f : CreateCars::Fields()) cars.*f.member = &templates[i++];
            for (const auto& f : CreateRaces::Fields()) races.*f.member = &templates[i++];
        });
        g.rt().LoadScene("Spawn");
        g.Frames(2);
    }
    std::vector<std::string> Created() {
        std::vector<std::string> out;
        g.rt().ForEachObject([&](engine::GameObject& o) {
            // Copies are told from the scene's own objects by the end of the name: template TRace2
            // yields TRace2(Clone).
            if (o.name().ends_with("(Clone)")) out.push_back(o.name());
        });
        return out;
    }
};

TEST(CarSpawner, EachRosterIndexCreatesTheCopyOfItsTemplateField) {
    // The roster index to template field map; 7, 10 and 12 differ from the model names.
    const char* kFields[] = {"Skyline", "GT86", "M3", "Challenger", "Mustang", "Camaro", "M4",
                             "Corvette", "GTR", "R8", "P911", "F458", "Aventador", "Bugatti",
                             "Regera", "STO", "CanAm", "HotRod", "Cayenne", "Wrangler"};
    // kFields needs an entry for every index below kRosterSize. Index 1, for example, reads GT86
    // and expects TGT86(Clone) as the only copy, since the challenge selectors are all 0.
    for (int i = 0; i < brontavel::kRosterSize; ++i) {
        Spawners s(i);
        EXPECT_EQ(s.Created(), std::vector<std::string>{"T" + std::string(kFields[i]) + "(Clone)"})
            << i;
        EXPECT_TRUE(s.g.rt().Find("CreateRaces")->GetComponent<CreateRaces>()->enabled()) << i;
    }
}

TEST(CarSpawner, AnIndexOutsideTheRosterCreatesNoCarAndTheSceneRunsOn) {
    // One below the first index, one past the last of the twenty, and one far beyond.
    for (int selected : {-1, 20, 1000}) {
        Spawners s(selected, 2);
        // The challenge spawner is switched on all the same and creates the race.
        EXPECT_EQ(s.Created(), std::vector<std::string>{"TRace2(Clone)"}) << selected;
        s.g.Frames(30);
        EXPECT_EQ(s.g.rt().Find("Player(Clone)"), nullptr);
    }
}

TEST(ChallengeSpawner, EachSelectorCreatesItsTemplateAndOutOfRangeValuesNothing) {
    // Each selector counts from 1 and is judged by itself: races run to 6, radar challenges to 5,
    // parkours to 3. The fourth row has three valid selectors and gets all three challenges; the
    // fifth is one past each top and gets none. TSkyline is there throughout because car 0 is
    // selected.
    const struct {
        int race, radar, parkour;
        std::vector<std::string> created;
    } cases[] = {
        {3, 0, 0, {"TSkyline(Clone)", "TRace3(Clone)"}},
        {0, 5, 0, {"TSkyline(Clone)", "TRadarChallenge5(Clone)"}},
        {0, 0, 1, {"TSkyline(Clone)", "TParkour1(Clone)"}},
        {6, 1, 3, {"TSkyline(Clone)", "TRace6(Clone)", "TRadarChallenge1(Clone)", "TParkour3(Clone)"}},
        {7, 6, 4, {"TSkyline(Clone)"}},
        {-1, 0, 0, {"TSkyline(Clone)"}},
    };
    for (const auto& c : cases) {
        Spawners s(0, c.race, c.radar, c.parkour);
        EXPECT_EQ(s.Created(), c.created) << c.race << " " << c.radar << " " << c.parkour;
    }
}

// The driving scene as the player reaches it: the GT86 on display, the drive button.
std::string DriveFromTheGarage(Session& s, const std::string& then) {
    // The where in the garage runs before driveButton, so its line comes ahead of the output of
    // the commands in then.
    return s.Run(
        "set Privacy int:1\nset firstCoins int:1\nset unlockCar1 int:1\nwait 1\n"
        "click ClickGarage\nwait 1\nclick BNextCar\nwait 0.5\nwhere\nclick driveButton\n"
        "wait 0.5\n" + then);
}

TEST(DrivingStart, TheDriveButtonBringsTheCarToTheCityMainRoadInFreeDrive) {
    Session s;
    std::string hidden;
    // The queries and the expected lines further down must use the same count and order of names,
    // because the whole output is compared as one string.
    for (size_t i = 0; i < 23; ++i) hidden += "find " + std::string(DisableUI::CourseHudNames()[i]) + "\n";
    const std::string out = DriveFromTheGarage(
        s, "frames 2\nscene\nwhere\nfind NormalPause\nfind RacePause\nfind PanelSettings\n" + hidden +
               "find BrujulasMisiones\nfind MarcasMisiones\nwait 1\nfind PanelSettings\n");
    // The first line answers the where in the garage, before any car is driven. PanelSettings is
    // asked for twice: active soon after the start, inactive a second later.
    std::string expected =
        "where none\nscenes: 1:Driving* 2:City -1:CityNorth -1:CitySouth\n"
        "where zones=City,CityNorth,CitySouth x=-1440.0 z=-315.0\n"
        "NormalPause active\nRacePause inactive\nPanelSettings active\n";
    for (size_t i = 0; i < 23; ++i) expected += std::string(DisableUI::CourseHudNames()[i]) + " inactive\n";
    expected += "BrujulasMisiones active\nMarcasMisiones active\nPanelSettings inactive\n";
    EXPECT_EQ(out, expected);
    const engine::GameObject* car = s.rt().Find("Player(Clone)");
    ASSERT_NE(car, nullptr);
    EXPECT_NEAR(car->transform().eulerAngles().y, brontavel::world::PlayerSpawn().yaw, 0.01f);
}

TEST(DrivingStart, AChallengeSelectorPutsTheHudInChallengeModeEvenWithoutItsTemplate) {
    // Selectors outside the templates' ranges: no challenge takes the HUD over.
    for (const char* selector : {"RaceInt", "RadarInt"}) {
        // One past the last template of each kind: races end at 6, radar challenges at 5.
        const int race = std::string(selector) == "RaceInt" ? 7 : 6;
        Game g;
        g.store().SetInt("Privacy", 1);
        g.store().SetInt(selector, race);
        g.rt().LoadScene(brontavel::kSceneDriving);
        g.Frames(2);
        EXPECT_TRUE(g.Active("RacePause")) << race;
        EXPECT_FALSE(g.Active("NormalPause")) << race;
        // Hiding shows in the alpha of the CanvasGroup, which leaving the challenge sets back to
        // 1.
        EXPECT_FLOAT_EQ(g.Component<engine::CanvasGroup>("DistanceReward")->alpha, 0) << race;
        // The course HUD is left to the challenge.
        for (std::string_view name : DisableUI::CourseHudNames())
            EXPECT_TRUE(g.Active(std::string(name))) << name;
        // Leaving: the free-roam pause and the distance display come back; the minimap fades
        // out and in again about 2 s later.
        g.Component<DisableUI>("THE MANAGER")->leaveChallenge();
        EXPECT_TRUE(g.Active("NormalPause"));
        EXPECT_FALSE(g.Active("RacePause"));
        EXPECT_FLOAT_EQ(g.Component<engine::CanvasGroup>("DistanceReward")->alpha, 1);
        auto* map = g.Component<engine::Animator>("MapCanvas");
        EXPECT_EQ(map->currentState(), "DegradadoNegativo");
        // The two waits bracket the change: still fading out at 1.9 s, fading in by 2.1 s.
        g.Wait(1.9f);
        EXPECT_EQ(map->currentState(), "DegradadoNegativo");
        g.Wait(0.2f);
        EXPECT_EQ(map->currentState(), "DegradadoPositivo");
    }
}

TEST(DrivingStart, AnOutOfRangeCarLeavesNoCarAndTheSceneKeepsRunning) {
    Session s;
    // The script clicks nothing, so the game is still in the Menu scene; NormalPause therefore
    // prints absent and not inactive, the answer for an object that exists but is switched off.
    const std::string out = s.Run(
        "set Privacy int:1\nset CarSelected int:20\nwait 0.1\n"
        "frames 1\nscene\nwhere\nwait 2\nfind NormalPause\nwhere\n");
    EXPECT_EQ(out, "scenes: 0:Menu*\nwhere none\nNormalPause absent\nwhere none\n");
}

TEST(Fade, CoversTheScreenAndTakesTheButtonsAwayForThreeAndAHalfSeconds) {
    Game g;
    g.store().SetInt("Privacy", 1);
    g.rt().LoadScene(brontavel::kSceneDriving);
    g.Frames(1);
    auto* fade = g.Component<FadeOff>("FadeOff");
    auto* anim = g.Component<engine::Animator>("FadeOff");
    ASSERT_TRUE(fade && anim);
    EXPECT_FALSE(anim->enabled());
    // The Animator is switched on about 1 s after the start: 0.95 s falls short of it, 1.05 s is
    // past it.
    g.Wait(0.95f);
    EXPECT_FALSE(anim->enabled());
    g.Wait(0.1f);
    EXPECT_TRUE(anim->enabled());

    fade->FadeON();
    g.Frames(1);
    EXPECT_EQ(anim->currentState(), "_2DegradadoPositivo");
    EXPECT_FALSE(g.Active("Controller Buttons"));
    EXPECT_FALSE(g.Component<engine::Button>("ButtonMinimap")->interactable);
    fade->FadeON();  // a second call keeps the running fade
    // Counted from the first FadeON, the cover still holds at 2.9 s, the animation has turned by
    // about 3.05 s and the buttons are back by about 3.55 s. The turn alone does not bring them
    // back, which is why they are checked once in between.
    g.Wait(2.9f);
    EXPECT_EQ(anim->currentState(), "_2DegradadoPositivo");
    g.Wait(0.15f);
    EXPECT_EQ(anim->currentState(), "DegradadoNegativo");
    EXPECT_FALSE(g.Active("Controller Buttons"));
    g.Wait(0.5f);
    EXPECT_TRUE(g.Active("Controller Buttons"));
    EXPECT_TRUE(g.Component<engine::Button>("ButtonMinimap")->interactable);
    // startFade reads 0 again once the buttons have returned.
    EXPECT_EQ(fade->startFade, 0);
}

}  // namespace
