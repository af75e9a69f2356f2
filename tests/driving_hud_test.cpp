// The driving HUD set-up: the pause entry for free drive or a challenge and the settings panel
// that shows only at the start.
#include "tests/harness.h"

using brontavel::testing::Game;

TEST(DrivingHud, FreeDriveOffersThePauseWithAdAndAChallengeTheOneWithout) {
    for (int race : {0, 2}) {
        Game g;
        g.store().SetInt("Privacy", 1);
        g.store().SetInt("RaceInt", race);
        g.rt().LoadScene(1);
        g.Frames(2);
        EXPECT_EQ(g.Active("NormalPause"), race == 0) << race;
        EXPECT_EQ(g.Active("RacePause"), race != 0) << race;
        EXPECT_FALSE(g.Active("PanelPausa")) << race;
    }
}

TEST(DrivingHud, TheSettingsPanelHidesAboutNineTenthsOfASecondAfterTheStart) {
    Game g;
    g.store().SetInt("Privacy", 1);
    g.rt().LoadScene(1);
    g.Frames(1);   // the scene opens and starts
    g.Frames(56);  // 57 frames counted: 0.1 + 57/64 = 0.99 s on the timer
    EXPECT_TRUE(g.Active("PanelSettings"));
    g.Frames(1);
    EXPECT_FALSE(g.Active("PanelSettings"));
}
