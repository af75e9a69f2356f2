// The customize hub and its panels as a player meets them on each screen shape: reached by
// taps, drawn clean, each tab opening its panel, a swatch or arrow changing the car, the buy
// button buying and the back button returning to the hub with the purchase kept.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness.h"
#include "tests/ui_walk.h"

namespace brontavel::testing {
namespace {

constexpr const char* kStart =
    "set Privacy int:1\nset firstCoins int:1\nset coins int:100000\nset firtsCheck int:1\n"
    "wait 1\nclick ClickGarage\nwait 1\n";
constexpr const char* kSettle = "wait 3\n";  // the category's loading overlay has gone

bool Active(Session& s, const char* name) {
    engine::GameObject* o = s.rt().Find(name);
    return o && o->activeInHierarchy();
}

// The value after "field=" in what `looks` printed.
std::string Field(const std::string& looks, const std::string& field) {
    const size_t at = looks.find(" " + field + "=");
    if (at == std::string::npos) return "";
    const size_t from = at + field.size() + 2;
    return looks.substr(from, looks.find_first_of(" \n", from) - from);
}

int Coins(Session& s) {
    const std::string out = s.Run("get coins\n");
    return std::stoi(out.substr(out.find("int:") + 4));
}

std::string Name(ScreenSize size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

// From the garage to the hub by its customize button (the garage's own screen is walked by its
// own tests).
void ToHub(Session& s) {
    s.Run(std::string(kStart) + "click BCustomize\n" + kSettle);
    ASSERT_TRUE(Active(s, "PanelCustomize"));
}

class CustomizeScreen : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(CustomizeScreen, HubIsCleanAndBackLeavesIt) {
    Session s(OnScreen(GetParam()));
    ToHub(s);
    const auto lines = ExpectCleanScreen(s, "hub");
    for (const char* tab :
         {"ClickPintura", "ClickDiseño", "ClickLlantas", "ClickLlantasPintura", "ClickAleron", "NitroButton"}) {
        const auto line = Drawn(lines, tab);
        ASSERT_TRUE(line) << tab;
        EXPECT_FALSE(line->caption.empty()) << tab;
    }
    TapDrawn(s, "BBack");
    s.Run(kSettle);
    EXPECT_FALSE(Active(s, "PanelCustomize"));
    EXPECT_TRUE(Active(s, "PanelGaraje"));
}

// A car without spoilers: its spoiler tab is locked, the lock lies over it and takes its taps.
TEST_P(CustomizeScreen, LockedTabTakesNoTap) {
    Session s(OnScreen(GetParam()));
    std::string script = kStart;
    for (int i = 0; i < 4; ++i) script += "click BNextCar\nwait 0.5\n";  // the Camaro
    s.Run(script + "click BuyCarButton\nclick ConfirmBuyCarButton\nwait 21\nclick BCustomize\n" + kSettle);
    const auto lines = ExpectCleanScreen(s, "locked hub");
    const auto tab = Drawn(lines, "ClickAleron");
    const auto lock = Drawn(lines, "BloqueAleron");
    ASSERT_TRUE(tab && lock);
    EXPECT_EQ(std::tie(tab->x, tab->y, tab->w, tab->h), std::tie(lock->x, lock->y, lock->w, lock->h));
    EXPECT_NE(tab->flags.find("under=BloqueAleron"), std::string::npos) << tab->flags;
    const std::string out = s.Run("pointer " + std::to_string(tab->x + tab->w / 2) + " " +
                                  std::to_string(tab->y + tab->h / 2) + "\n" + kSettle);
    EXPECT_NE(out.find(" hit nothing"), std::string::npos) << out;
    EXPECT_FALSE(Active(s, "PanelAleron"));
    EXPECT_TRUE(Active(s, "PanelCustomize"));
}

// While a design is on, the paint panel shows its notice; its remove button takes the design off.
TEST_P(CustomizeScreen, PaintNoticeRemovesTheDesign) {
    Session s(OnScreen(GetParam()));
    ToHub(s);
    TapDrawn(s, "ClickDiseño");
    s.Run(kSettle);
    TapDrawn(s, "BNextDesing");
    s.Run("frames 1\n");
    TapDrawn(s, "ComprarDiseño");
    TapDrawn(s, "BBack");
    s.Run(kSettle);
    ASSERT_NE(Field(s.Run("looks Car0\n"), "design"), "none");
    TapDrawn(s, "ClickPintura");
    s.Run(kSettle);
    ASSERT_TRUE(Active(s, "PanelPintarConVinilo"));
    ExpectCleanScreen(s, "paint notice");
    TapDrawn(s, "QuitarVinilo2");
    s.Run("frames 1\n");
    EXPECT_EQ(Field(s.Run("looks Car0\n"), "design"), "none");
    EXPECT_FALSE(Active(s, "PanelPintarConVinilo"));
}

INSTANTIATE_TEST_SUITE_P(Screens, CustomizeScreen, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return Name(info.param); });

// One category: its tab, its panel, the button that changes the car, the buy button, and the
// part of `looks` that shows the change.
struct Category {
    const char* tab;
    const char* panel;
    const char* change;
    const char* buy;
    const char* look;
};
constexpr Category kCategories[] = {
    {"ClickPintura", "PanelPintura", "BP3", "ComprarPintura", "paint"},
    {"ClickDiseño", "PanelDiseño", "BNextDesing", "ComprarDiseño", "design"},
    {"ClickLlantas", "PanelLlantas", "BNextWheel", "ComprarLlanta", "rims"},
    {"ClickLlantasPintura", "PanelPinturaLlantas", "BW5", "ComprarPinturaLlantas", "rimcolor"},
    {"ClickAleron", "PanelAleron", "BNextAleron", "ComprarAleron", "spoiler"},
    {"NitroButton", "PanelNitroColor", "NColor3", "ComprarColorNitro", "flame"},
};

class CustomizePanel : public ::testing::TestWithParam<std::tuple<ScreenSize, Category>> {};

TEST_P(CustomizePanel, TabOpensCleanPanelWhoseChangeIsBoughtAndKept) {
    const auto& [size, c] = GetParam();
    Session s(OnScreen(size));
    ToHub(s);
    const std::string before = Field(s.Run("looks Car0\n"), c.look);
    TapDrawn(s, c.tab);
    s.Run(kSettle);
    ASSERT_TRUE(Active(s, c.panel));
    EXPECT_FALSE(Active(s, "PanelCustomize"));
    ExpectCleanScreen(s, c.panel);

    TapDrawn(s, c.change);
    s.Run("frames 1\n");
    const std::string changed = Field(s.Run("looks Car0\n"), c.look);
    EXPECT_NE(changed, before);
    const int coins = Coins(s);
    TapDrawn(s, c.buy);
    s.Run("frames 1\n");
    EXPECT_LT(Coins(s), coins);

    TapDrawn(s, "BBack");
    s.Run(kSettle);
    EXPECT_TRUE(Active(s, "PanelCustomize"));
    EXPECT_FALSE(Active(s, c.panel));
    EXPECT_EQ(Field(s.Run("looks Car0\n"), c.look), changed) << "the bought " << c.look << " is kept";
}

INSTANTIATE_TEST_SUITE_P(Screens, CustomizePanel,
                         ::testing::Combine(::testing::ValuesIn(kScreens), ::testing::ValuesIn(kCategories)),
                         [](const auto& info) {
                             std::string panel = std::get<1>(info.param).look;
                             return Name(std::get<0>(info.param)) + "_" + panel;
                         });

}  // namespace
}  // namespace brontavel::testing
