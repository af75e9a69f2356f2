// The garage carousel: the title in the top strip, the arrows at the sides, and along the
// bottom the stats card at the left, the unlock goal and the buttons at the right. The middle
// stays free for the car.
#include <vector>

#include "scenes/layout_menu.h"
#include "scenes/ui_style.h"

namespace brontavel::layout {

namespace {

using namespace style;

constexpr engine::Vector2 kCaption{-24, -12};
constexpr float kDriveW = 340, kDriveH = 130, kSideW = 300, kHornW = 200;
// The buttons' row, right to left from the drive button; the horn in the title strip.
constexpr float kSelectX = -(kMargin + kDriveW + kGap);
constexpr float kCustomizeX = kSelectX - kSideW - kGap;
// The stats card and its bars.
constexpr float kStatsW = 600, kStatsH = 150, kBadgeW = 120, kLabelX = 16 + kBadgeW + 16, kLabelW = 170;
constexpr float kBarX = kLabelX + kLabelW + 8, kBarW = kStatsW - kBarX - 20, kBarH = 30;
// The unlock goal, where the side buttons stand for an owned car, out to the stats card.
constexpr float kGoalW = 860;

std::vector<Place> Table() {
    std::vector<Place> t = {
        {"", kFill, {}, {}},
        {"PanelGaraje", kFill, {}, {}},
        {"TextGarage", kTop, {0, -kMargin}, {760, kButtonH}},
        {"TextGarage/TextGarageTitle", kFill, {}, {}, kTitle},
        {"PanelGaraje/BackBottom", kLeft, {kMargin, 0}, {kIconButton, 2 * kIconButton}},
        {"PanelGaraje/BackBottom/BBackCar", kFill, {}, {}},
        {"PanelGaraje/NextBottom", kRight, {-kMargin, 0}, {kIconButton, 2 * kIconButton}},
        {"PanelGaraje/NextBottom/BNextCar", kFill, {}, {}},
        {"PanelGaraje/NewBikeMain", kTopLeft, {kMargin, -(kMargin + kButtonH + kGap)}, {kSideW, kButtonH}},
        {"PanelGaraje/NewBikeSecond", kTopLeft, {kMargin, -(kMargin + kButtonH + kGap)}, {kSideW, kButtonH}},
        // the buttons
        {"PanelGaraje/driveButton", kBottomRight, {-kMargin, kMargin}, {kDriveW, kDriveH}},
        {"PanelGaraje/driveButton/TextDrive", kFill, {}, kCaption, kHeading},
        {"PanelGaraje/BuyCarButton", kBottomRight, {-kMargin, kMargin}, {kDriveW, kDriveH}},
        {"PanelGaraje/BuyCarButton/TextBuy", kTopBand, {0, -10}, {-24, 56}, kButtonFont},
        {"PanelGaraje/BuyCarButton/priceText", kBottomBand, {0, 10}, {-24, 52}, kBody},
        {"PanelGaraje/selectCarButton", kBottomRight, {kSelectX, kMargin}, {kSideW, kButtonH}},
        {"PanelGaraje/selectCarButton/TextSelect", kFill, {}, kCaption, kButtonFont},
        {"PanelGaraje/BCustomize", kBottomRight, {kCustomizeX, kMargin}, {kSideW, kButtonH}},
        {"PanelGaraje/BeepBeep", kTopLeft, {kMargin + kSideW + kGap, -kMargin}, {kHornW, kButtonH}},
        // the unlock goal of a car not owned
        {"PanelGaraje/desbloquearText", kBottomRight, {kSelectX, kMargin + 102}, {kGoalW, 46}, kBody},
        {"PanelGaraje/distanceText", kBottomRight, {kSelectX, kMargin + 26}, {kGoalW, 74}, kSmall},
        {"PanelGaraje/RecompensasText", kBottomRight, {kSelectX, kMargin + 26}, {kGoalW, 74}, kSmall},
        {"PanelGaraje/panelDistance", kBottomRight, {kSelectX, kMargin}, {kGoalW, 20}},
        {"PanelGaraje/panelDistance/fillDistance", kFill, {}, {}},
        {"PanelGaraje/commentText", kBottomRight, {kSelectX, kMargin}, {kGoalW, kStatsH}, kBody},
        {"PanelGaraje/blockComment", kBottomRight, {kSelectX, kMargin}, {kGoalW, kStatsH}},
        {"PanelGaraje/PanelBlockSTO", kBottomRight, {kSelectX, kMargin}, {kGoalW, kStatsH}},
        {"PanelGaraje/PanelBlockSTO/distanceSTOtext", kFill, {}, {-32, -16}, kSmall},
        // the stats card
        {"PanelGaraje/PanelStats", kBottomLeft, {kMargin, kMargin}, {kStatsW, kStatsH}},
        {"PanelGaraje/PanelStats/LabelPower", kTopLeft, {kLabelX, -16}, {kLabelW, 56}, kSmall,
         engine::TextAnchor::MiddleLeft},
        {"PanelGaraje/PanelStats/PowerBack", kTopLeft, {kBarX, -29}, {kBarW, kBarH}},
        {"PanelGaraje/PanelStats/PowerImg", kTopLeft, {kBarX, -29}, {kBarW, kBarH}},
        {"PanelGaraje/PanelStats/LabelSpeed", kBottomLeft, {kLabelX, 16}, {kLabelW, 56}, kSmall,
         engine::TextAnchor::MiddleLeft},
        {"PanelGaraje/PanelStats/SpeedBack", kBottomLeft, {kBarX, 29}, {kBarW, kBarH}},
        {"PanelGaraje/PanelStats/SpeedImg", kBottomLeft, {kBarX, 29}, {kBarW, kBarH}},
    };
    for (int i = 1; i <= 3; ++i)
        t.push_back({"PanelGaraje/PanelBlockSTO/Check" + std::to_string(i), kTopRight,
                     {-16 - (3 - i) * 40.0f, -16}, {32, 32}});
    for (const char* badge : kClassBadges) {
        const std::string at = std::string("PanelGaraje/PanelStats/") + badge;
        t.push_back({at, kLeft, {16, 0}, {kBadgeW, kStatsH - 24}});
        t.push_back({at + "/TextClass", kTopBand, {0, -8}, {-8, 40}, kSmall});
        t.push_back({at + "/Letter", kBottomBand, {0, 8}, {-8, 64}, kHeading});
    }
    return t;
}

}  // namespace

std::span<const Place> GarageTable() {
    static const std::vector<Place> table = Table();
    return table;
}

}  // namespace brontavel::layout
