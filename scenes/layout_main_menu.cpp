// The main menu: the title strip (settings or back at the left, the title, the coins at the
// right) and the menu's buttons in a column at the bottom left, clear of the car.
#include "scenes/layout_menu.h"
#include "scenes/ui_style.h"

namespace brontavel::layout {

namespace {

using namespace style;

constexpr float kColumnW = 520, kEntryW = kColumnW - 48, kGarageH = 140;
constexpr engine::Vector2 kCaption{-24, -12};  // a caption's inset in its button

constexpr float Row(int i) { return -24 - (i == 0 ? 0 : kGarageH + kGap + (i - 1) * (kButtonH + kGap)); }

const Place kTable[] = {
    {"PanelSuperior", kTopRight, {-kMargin, -kMargin}, {440, kButtonH}},
    {"PanelSuperior/TextCoins", kFill, {}, {-32, 0}, kHeading},
    {"TextMenu", kTop, {0, -kMargin}, {900, kButtonH}},
    {"TextMenu/TextMenuTitle", kFill, {}, {}, kTitle},
    {"BSettings", kTopLeft, {kMargin, -kMargin}, {300, kButtonH}},
    {"BBack", kTopLeft, {kMargin, -kMargin}, {300, kButtonH}},
    {"BBack/TextBBack", kFill, {}, kCaption, kButtonFont},
    {"MenuPrincipal", kBottomLeft, {kMargin, kMargin}, {kColumnW, 24 + kGarageH + 3 * (kGap + kButtonH) + 24}},
    {"MenuPrincipal/ClickGarage", kTop, {0, Row(0)}, {kEntryW, kGarageH}},
    {"MenuPrincipal/ClickGarage/TextClickGarage", kFill, {}, kCaption, kHeading},
    {"MenuPrincipal/showAd", kTop, {0, Row(1)}, {kEntryW, kButtonH}},
    {"MenuPrincipal/AddMoney", kTop, {0, Row(2)}, {kEntryW, kButtonH}},
    {"MenuPrincipal/AddMoney/TextAddMoney", kFill, {}, kCaption, kButtonFont},
    {"MenuPrincipal/reviewMenuB", kTop, {0, Row(3)}, {kEntryW, kButtonH}},
};

}  // namespace

std::span<const Place> MainMenuTable() { return kTable; }

}  // namespace brontavel::layout
