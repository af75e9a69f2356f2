// The first start's consent, as a player meets it: the redirect into the City shows the privacy
// panel over the HUD, on 16:9, 4:3 and 20:9; accepting it by a tap stores the consent.
#include "tests/ui_walk.h"

namespace brontavel::testing {
namespace {

class ConsentScreen : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(ConsentScreen, TheFirstStartAsksAndATapOnAcceptStoresTheConsent) {
    Session s(OnScreen(GetParam()));
    s.Run("wait 2\n");
    ASSERT_NE(s.Run("scene\n").find("Driving*"), std::string::npos);
    const auto lines = ExpectCleanScreen(s, "the consent");
    ASSERT_TRUE(Drawn(lines, "TextPrivacy"));
    const auto gas = Drawn(lines, "Gas");
    ASSERT_TRUE(gas);
    EXPECT_NE(gas->flags.find("under=PanelPoliticas"), std::string::npos) << "the HUD waits under the panel";
    EXPECT_EQ(s.Run("get Privacy\n").find("int:1"), std::string::npos);
    TapDrawn(s, "aceptPrivacy");
    s.Run("wait 0.5\n");
    EXPECT_NE(s.Run("get Privacy\n").find("int:1"), std::string::npos);
    const auto after = ExpectCleanScreen(s, "after the consent");
    EXPECT_FALSE(Drawn(after, "TextPrivacy"));
    EXPECT_EQ(Drawn(after, "Gas")->flags.find("under="), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Screens, ConsentScreen, ::testing::ValuesIn(kScreens), [](const auto& tested) {
    return std::to_string(tested.param.width) + "x" + std::to_string(tested.param.height);
});

}  // namespace
}  // namespace brontavel::testing
