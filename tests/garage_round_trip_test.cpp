// Customizing the GT86 through the runner in the real menu, then driving it: the spawned car
// shows what was bought.
#include <sstream>

#include "app/runner.h"
#include "cars/palettes.h"
#include "engine/resources.h"
#include "customization/driving_applier.h"
#include "customization/looks.h"
#include "tests/harness.h"

using brontavel::testing::TempDir;

// A script run buys looks for the GT86 and saves them to a store file; a second game then opens
// that file, and the car built from its template must wear them.
TEST(GarageRoundTrip, PaintFinishRimsAndSpoilerBoughtInTheGarageShowOnTheDrivenCar) {
    TempDir dir;
    const std::string store = dir.File("store.db");
    {
        // This block destroys the runner before the second game opens the same path, so the looks
        // checked below have to come through the file.
        brontavel::Runner runner({.storePath = store});
        std::istringstream in(
            "set Privacy int:1\nset firstCoins int:1\nset coins int:20000\nset unlockCar1 int:1\n"
            "wait 1\nclick ClickGarage\nwait 1\nclick BNextCar\nwait 0.5\nclick BCustomize\nwait "
            "1\n"
            "click ClickPintura\nwait 1\nclick BP7\nclick Cromada\nframes 1\nclick "
            "ComprarPintura\nback\nwait 1\n"
            "click ClickLlantas\nwait 1\nclick BNextWheel\nframes 1\nclick BNextWheel\nframes 1\n"
            "click ComprarLlanta\nback\nwait 1\n"
            "click ClickAleron\nwait 1\nclick BNextAleron\nframes 1\nclick ComprarAleron\n"
            "get GT86Color\nget GT86IntTypeColor\nget GT86Wheels\nget GT86Aleron\nget coins\n");
        std::ostringstream out, err;
        ASSERT_EQ(runner.RunScript(in, out, err), 0) << err.str();
        // The car is unlocked by its key, so only looks cost coins: 250 for rims, 300 for the
        // spoiler and 200 for the chrome paint take 20000 to 19250. BP7 is saved as 6, counting
        // from zero.
        EXPECT_EQ(out.str(),
                  "GT86Color=int:6\nGT86IntTypeColor=int:2\nGT86Wheels=int:5\nGT86Aleron=int:2\n"
                  "coins=int:19250\n");
    }
    brontavel::testing::Game g({.storePath = store});
    const engine::Template* car = g.rt().Get<engine::Resources>().LoadTemplate("Cars/GT86");
    ASSERT_NE(car, nullptr);
    engine::GameObject* player = g.rt().Instantiate(*car);
    // The components get one frame to run before the looks are read.
    g.Frames(1);
    auto* applier = player->GetComponent<brontavel::DrivingApplier>();
    ASSERT_NE(applier, nullptr);
    const auto& look = applier->look;
    // Chrome paints on the standard shader with palette entry PC7.
    EXPECT_EQ(look.PaintMat->shader(), look.StandartShader);
    EXPECT_EQ(look.PaintMat->GetColor(engine::Shaders::kColor),
              g.rt().Get<brontavel::CarPalettes>().PaintArray()[6]);
    // The first wheel of each set stands for its set; the saved rim value 5 is the set's index as
    // it is.
    for (int set = 0; set < brontavel::kRimSetCount; ++set)
        EXPECT_EQ(look.Llantas[static_cast<size_t>(set * brontavel::kWheelsPerSet)]->activeSelf(),
                  set == 5)
            << set;
    // The saved spoiler value is one above its index here: 2 shows Aleron[1].
    EXPECT_TRUE(look.Aleron[1]->activeSelf());
    EXPECT_FALSE(look.Aleron[0]->activeSelf());
    EXPECT_FALSE(look.Aleron[2]->activeSelf());
}
