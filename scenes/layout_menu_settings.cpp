// The menu's settings: a card below the title strip, one row per setting with its label at
// the left, the policy and more-games links along the bottom and the close button at the top.
#include <vector>

#include "scenes/layout_menu.h"
#include "scenes/ui_style.h"

namespace brontavel::layout {

namespace {

using namespace style;

// Rows are 114 apart, measured down from the card's top. The fifth starts at -130 - 4 * 114 = -586
// and ends at -686, 20 above the bottom links, whose top is at -706; another row would not fit
// without a taller card.
constexpr float kCardW = 1300, kCardH = 830, kRowH = 100, kRowStep = kRowH + 14, kFirstRow = -130;
// Controls start at 40 + 300 + 20 = 360 from the card's left edge.
constexpr float kLabelX = 40, kLabelW = 300, kControlX = kLabelX + kLabelW + 20;
// Three choice steps take 915, so the widest row ends at 1275, inside the card's 1300.
constexpr float kChoiceW = 290, kChoiceStep = kChoiceW + 15;
constexpr engine::Vector2 kCaption{-16, -8};

// Row 0 is the first; row 2, for example, gives -130 - 228 = -358.
float RowY(int i) { return kFirstRow - static_cast<float>(i) * kRowStep; }

// Shares its row's top and height with the control beside it, so the middle alignment keeps the
// two level.
Place Label(const char* name, int row) {
    return {name, kTopLeft, {kLabelX, RowY(row)}, {kLabelW, kRowH}, kBody, engine::TextAnchor::MiddleLeft};
}

std::vector<Place> Table() {
    std::vector<Place> t = {
        {"", kCenter, {0, -60}, {kCardW, kCardH}},
        {"TextSettingsTitle", kTop, {0, -24}, {700, 90}, kHeading},
        {"BCloseSettings", kTopRight, {-24, -20}, {240, kRowH}},
        Label("LabelControls", 0),
        {"Controls", kTopLeft, {kControlX, RowY(0)}, {3 * kChoiceStep, kRowH}},
        Label("LabelUnits", 1),
        {"Units", kTopLeft, {kControlX, RowY(1)}, {3 * kChoiceStep, kRowH}},
        Label("LabelLanguage", 2),
        {"ListaIdiomas", kTopLeft, {kControlX, RowY(2)}, {2 * kChoiceStep, kRowH}},
        Label("LabelQuality", 3),
        {"ListQuality", kTopLeft, {kControlX, RowY(3)}, {2 * kChoiceStep, kRowH}},
        Label("LabelVolume", 4),
        {"VolumeSlider", kTopLeft, {kControlX, RowY(4)}, {700, kRowH}},
        {"VolumePercent", kTopLeft, {kControlX + 720, RowY(4)}, {180, kRowH}, kBody},
        {"BPrivacyPolicy", kBottom, {-220, 24}, {420, kRowH}},
        {"BMoreGames", kBottom, {220, 24}, {420, kRowH}},
        {"BPrivacyPolicy/Text", kFill, {}, kCaption, kButtonFont},
        {"BMoreGames/Text", kFill, {}, kCaption, kButtonFont},
    };
    // The null pads the shorter group and ends the loop below.
    const char* choices[][3] = {{"Controls/BotonsB", "Controls/GyroscopeB", "Controls/SteringWheelB"},
                                {"Units/KilometersB", "Units/MillesB", nullptr}};
    for (const auto& row : choices)
        for (int i = 0; i < 3 && row[i]; ++i) {
            // Positions count from the group's own left edge, not the card's: the third choice
            // starts at 610.
            t.push_back({row[i], kLeft, {static_cast<float>(i) * kChoiceStep, 0}, {kChoiceW, kRowH}});
            t.push_back({std::string(row[i]) + "/Text", kFill, {}, kCaption, kButtonFont});
        }
    return t;
}

}  // namespace

// The table is built on the first call and kept for the whole run, because the returned span only
// points into it.
std::span<const Place> MenuSettingsTable() {
    static const std::vector<Place> table = Table();
    return table;
}

}  // namespace brontavel::layout
