// The customize hub: a row of category cards at the bottom right, each lock over its card.
#include "engine/ui.h"
#include "scenes/build_helpers.h"
#include "scenes/layout_customize.h"
#include "scenes/ui_style.h"

namespace brontavel::layout {

namespace {

// Inset between the panel's edge and the cards. The table counts it twice in the panel's width and
// in its height, 180 + 2 * 24 = 228.
constexpr float kPad = 24;
constexpr float kCardW = 240, kCardH = 180, kCardGap = 12;

// The cards left to right: the tab, the lock over it ("" for none), its caption.
struct Card {
    const char* tab;
    // Tested by its first character, as is the code below, so an absent one must be "" and not a
    // null pointer.
    const char* lock;
    const char* code;
    const char* fallback;
};
// The order here is the order on screen. An empty lock also selects the nitro layout in the table,
// with its ad badge, so a plain card without a lock would need a branch of its own.
constexpr Card kCards[] = {
    {"ClickPintura", "BloquePintura", "customPaint", "Paint"},
    {"ClickDiseño", "BloqueVinilos", "customDesigns", "Designs"},
    {"ClickLlantas", "BloqueLlantas", "customRims", "Rims"},
    {"ClickLlantasPintura", "BloquePintarLlantas", "customRimPaint", "Rim paint"},
    {"ClickAleron", "BloqueAleron", "customSpoilers", "Spoilers"},
    {"NitroButton", "", "", ""},  // its two captions are the nitro manager's
};
constexpr int kCardCount = static_cast<int>(std::size(kCards));

// Callers use the result unchecked, so the path must lead to an object that carries a Text.
engine::Text* TextAt(engine::GameObject& root, const std::string& path) {
    return RectAt(root, path).gameObject().GetComponent<engine::Text>();
}

}  // namespace

std::vector<Place> CustomizeHubTable() {
    // Six cards and the five gaps between them: 48 + 6 * 240 + 5 * 12 = 1548.
    const float width = kPad * 2 + kCardCount * kCardW + (kCardCount - 1) * kCardGap;
    std::vector<Place> t = {
        {"TextCustomizacion", kTop, {0, -style::kMargin}, {900, 100}},
        {"TextCustomizacion/TextCustomizacionTitle", kFill, {}, {}, style::kTitle},
        {"PanelCustomize", kBottomRight, {-style::kMargin, style::kMargin}, {width, kCardH + kPad * 2}},
    };
    for (int i = 0; i < kCardCount; ++i) {
        const Card& c = kCards[i];
        const std::string hub = "PanelCustomize/";
        // Each card starts 252 after the one before: card 2 at x = 24 + 2 * 252 = 528, and the
        // last ends at 1524, leaving the right inset of 24. Y is negative because it runs
        // downwards from the top.
        const Place card{hub + c.tab, kTopLeft, {kPad + i * (kCardW + kCardGap), -kPad}, {kCardW, kCardH}};
        t.push_back(card);
        // The caption in the card's upper part, the lock's word in its lower part.
        const Place caption{"", kTopBand, {0, -12}, {-24, 100}, style::kButtonFont};
        // The lock is a sibling of its tab, not a child, so it gets a copy of the card's rect
        // under its own path.
        if (*c.lock) {
            t.push_back({hub + c.tab + "/Caption", caption.anchor, caption.pos, caption.size, caption.font});
            Place lock = card;
            lock.path = hub + c.lock;
            t.push_back(lock);
            t.push_back({hub + c.lock + "/TextLocked", kBottomBand, {0, 12}, {-24, 52}, style::kBody});
        } else {
            // Both captions take the same rect, so they overlap when shown together.
            for (const char* text : {"/TextNitroColor", "/TextNitroLock"})
                t.push_back({hub + c.tab + text, caption.anchor, caption.pos, caption.size, caption.font});
            t.push_back({hub + c.tab + "/ADimg", kBottom, {0, 12}, {110, 52}});
            t.push_back({hub + c.tab + "/ADimg/TextAd", kFill, {}, {}, style::kBody});
        }
    }
    return t;
}

void DressCustomizeHub(engine::GameObject& canvas) {
    for (const Card& c : kCards) {
        auto* button = RectAt(canvas, std::string("PanelCustomize/") + c.tab).gameObject().GetComponent<engine::Button>();
        // The nitro card has an empty code and is passed over; its image and texts are coloured by
        // hand below.
        if (*c.code) build::Caption(*button, c.code, c.fallback);
    }
    auto& nitro = RectAt(canvas, "PanelCustomize/NitroButton").gameObject();
    nitro.GetComponent<engine::Image>()->color = style::kSecondary;
    for (const char* text : {"PanelCustomize/NitroButton/TextNitroColor", "PanelCustomize/NitroButton/TextNitroLock",
                             "TextCustomizacion/TextCustomizacionTitle"}) {
        TextAt(canvas, text)->color = style::kInk;
        TextAt(canvas, text)->minFontSize = style::kSmall;
    }
    TextAt(canvas, "PanelCustomize/NitroButton/ADimg/TextAd")->color = style::kPanel;
    // Skipping empty locks keeps the nitro card from yielding a path with no object name in it.
    for (const Card& c : kCards)
        if (*c.lock) TextAt(canvas, std::string("PanelCustomize/") + c.lock + "/TextLocked")->color = style::kInk;
}

}  // namespace brontavel::layout
