// The menu's modal panels, each a window in the middle of a backdrop that dims the screen,
// with its message at the top and its buttons along the bottom (the main one at the right),
// and the full-screen overlays: the intro's fade and hint, the loading screens.
#include <vector>

#include "scenes/layout_menu.h"
#include "scenes/ui_style.h"

namespace brontavel::layout {

namespace {

using namespace style;

constexpr float kWindowW = 1000, kWindowH = 520, kModalButtonW = 380;
constexpr engine::Vector2 kCaption{-24, -12};

struct Modal {
    const char* panel;
    const char* message;
    const char* main;      // the panel's main action
    const char* other;     // a second button at its left, or null
    const char* mainText;  // the main button's own caption object, or null for "Caption"
};

constexpr Modal kModals[] = {
    {"panelConfirm", "TextConfirm", "ConfirmBuyCarButton", "closeConfirm", nullptr},
    {"panelNoMoney", "TextNoMoney", "closeNoMoney", nullptr, nullptr},
    {"PanelNitroDesbloqueado", "TextNitroUnlocked", "closePanelNitro", nullptr, nullptr},
    {"PanelInternet", "TextNoInternet", "closePanelInternet", nullptr, nullptr},
    {"PanelVideoCompleto", "TextVideoComplete", "resetAll", nullptr, nullptr},
    {"panelComment", "TextComment", "reviewFinish", "closePanelComment", nullptr},
    {"panelThanksComment", "TextThanks", "confirmComment", nullptr, nullptr},
    {"PanelPoliticas", "TextPrivacy", "aceptPrivacy", "openPrivacy", "TextAccept"},
};

std::vector<Place> Table() {
    std::vector<Place> t;
    const float buttonY = -kWindowH / 2 + 40 + kButtonH / 2;
    for (const Modal& m : kModals) {
        const std::string p = std::string(m.panel) + "/";
        t.push_back({m.panel, kFill, {}, {}});
        t.push_back({p + "Window", kCenter, {}, {kWindowW, kWindowH}});
        t.push_back({p + m.message, kCenter, {0, 80}, {kWindowW - 100, 260}, kBody});
        const float mainX = m.other ? (kModalButtonW + kGap * 2) / 2 : 0;
        t.push_back({p + m.main, kCenter, {mainX, buttonY}, {kModalButtonW, kButtonH}});
        if (m.mainText) t.push_back({p + m.main + "/" + m.mainText, kFill, {}, kCaption, kButtonFont});
        if (m.other) t.push_back({p + m.other, kCenter, {-mainX, buttonY}, {kModalButtonW, kButtonH}});
    }
    const Place overlays[] = {
        {"FadeOff", kFill, {}, {}},
        {"DoubleTapObj", kBottom, {0, 2 * kMargin}, {1000, kButtonH}},
        {"DoubleTapObj/TextDoubleTap", kFill, {}, {}, kHeading},
        {"coinsSound", kCenter, {}, {}},
        {"LoadingScreen", kFill, {}, {}},
        {"LoadingScreen/TextLoading", kCenter, {}, {1200, 120}, kHeading},
    };
    t.insert(t.end(), std::begin(overlays), std::end(overlays));
    return t;
}

const Place kFakeLoading[] = {
    {"", kFill, {}, {}},
    {"TextFakeLoading", kCenter, {}, {1200, 120}, kHeading},
};

}  // namespace

std::span<const Place> MenuPanelsTable() {
    static const std::vector<Place> table = Table();
    return table;
}

std::span<const Place> FakeLoadingTable() { return kFakeLoading; }

}  // namespace brontavel::layout
