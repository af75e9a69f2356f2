// The six category panels: each a card at the bottom right, its arrows, swatches and buy
// button in a row or a grid, the car left in view above and beside it.
#include <string>

#include "cars/palettes.h"
#include "engine/ui.h"
#include "scenes/build_helpers.h"
#include "scenes/layout_customize.h"
#include "scenes/ui_style.h"

namespace brontavel::layout {

namespace {

constexpr float kPad = 24;
constexpr float kRowH = 120;  // arrows, counters and buy buttons
constexpr float kArrow = 120, kCounterW = 200, kBuyW = 340;
constexpr float kSwatch = 92, kSwatchStep = 100;  // a swatch and its pitch in a grid
constexpr float kFinishW = 220, kFinishH = 100;

// A panel's own rect: anchored at the bottom right, `w` by `h`.
Place PanelAt(const std::string& panel, float w, float h) {
    return {panel, kBottomRight, {-style::kMargin, style::kMargin}, {w, h}};
}

// An element from the panel's top left corner, x right and y down.
Place At(const std::string& path, float x, float y, float w, float h, int font = 0) {
    return {path, kTopLeft, {x, -y}, {w, h}, font};
}

// A buy button and the price on it.
void Buy(std::vector<Place>& t, const std::string& button, const std::string& price, float x, float y,
         float w, float h) {
    t.push_back(At(button, x, y, w, h));
    t.push_back({button + "/" + price, kFill, {}, {-24, -12}, style::kButtonFont});
}

// Previous, an optional counter, next and buy, in one row.
void ArrowRow(std::vector<Place>& t, const std::string& panel, const char* prev, const char* counter,
              const char* next, const char* buy, const char* price) {
    float x = kPad;
    t.push_back(At(panel + "/" + prev, x, kPad, kArrow, kRowH));
    x += kArrow + 12;
    if (*counter) {
        t.push_back(At(panel + "/" + counter, x, kPad, kCounterW, kRowH, style::kHeading));
        x += kCounterW + 12;
    }
    t.push_back(At(panel + "/" + next, x, kPad, kArrow, kRowH));
    x += kArrow + kPad;
    Buy(t, panel + "/" + buy, price, x, kPad, kBuyW, kRowH);
}

// Swatches named prefix1.. in rows of `columns`, from (x, y).
void Grid(std::vector<Place>& t, const std::string& panel, const std::string& prefix, int first,
          int count, int columns, float x, float y) {
    for (int k = 0; k < count; ++k)
        t.push_back(At(panel + "/" + prefix + std::to_string(first + k), x + (k % columns) * kSwatchStep,
                       y + (k / columns) * kSwatchStep, kSwatch, kSwatch));
}

float GridW(int columns) { return columns * kSwatchStep - (kSwatchStep - kSwatch); }

}  // namespace

std::vector<Place> CustomizePanelsTable() {
    std::vector<Place> t;
    const float rowPanelH = kPad * 2 + kRowH;

    // rims: previous, counter, next, buy
    t.push_back(PanelAt("PanelLlantas", kPad * 2 + kArrow * 2 + kCounterW + 24 + kPad + kBuyW, rowPanelH));
    ArrowRow(t, "PanelLlantas", "BPrevWheel", "TextNumberWheel", "BNextWheel", "ComprarLlanta", "PriceLlanta");

    // designs: the same row, and the remove button after it
    const float designRowW = kPad + kArrow * 2 + kCounterW + 24 + kPad + kBuyW;
    t.push_back(PanelAt("PanelDiseño", designRowW + style::kGap + kBuyW + kPad, rowPanelH));
    ArrowRow(t, "PanelDiseño", "BPrevDesing", "TextNumberDesing", "BNextDesing", "ComprarDiseño", "PriceDiseño");
    t.push_back(At("PanelDiseño/BQuitarDiseño", designRowW + style::kGap, kPad, kBuyW, kRowH));

    // spoilers: previous, next, buy
    t.push_back(PanelAt("PanelAleron", kPad * 2 + kArrow * 2 + 12 + kPad + kBuyW, rowPanelH));
    ArrowRow(t, "PanelAleron", "BPrevAleron", "", "BNextAleron", "ComprarAleron", "PriceAleron");

    // nitro colour: five flame swatches, each with its marker, and buy
    const float flameStep = kArrow + 12;
    t.push_back(PanelAt("PanelNitroColor", kPad * 2 + kFlameColourCount * flameStep - 12 + kPad + kBuyW, rowPanelH));
    for (int k = 0; k < kFlameColourCount; ++k) {
        const std::string swatch = "PanelNitroColor/NColor" + std::to_string(k);
        t.push_back(At(swatch, kPad + k * flameStep, kPad, kArrow, kRowH));
        t.push_back({swatch + "/NitroImage" + std::to_string(k), kTopRight, {-10, -10}, {28, 28}});
    }
    Buy(t, "PanelNitroColor/ComprarColorNitro", "PriceColorNitro", kPad + kFlameColourCount * flameStep - 12 + kPad,
        kPad, kBuyW, kRowH);

    // rim paint: fifteen swatches in two rows of eight, buy beside them
    const int rimColumns = 8;
    const float rimGridH = 2 * kSwatchStep - (kSwatchStep - kSwatch);
    t.push_back(PanelAt("PanelPinturaLlantas", kPad * 2 + GridW(rimColumns) + kPad + kBuyW, kPad * 2 + rimGridH));
    Grid(t, "PanelPinturaLlantas", "BW", 1, kRimColourCount, rimColumns, kPad, kPad);
    Buy(t, "PanelPinturaLlantas/ComprarPinturaLlantas", "PricePinturaLlantas", kPad + GridW(rimColumns) + kPad,
        kPad + (rimGridH - kRowH) / 2, kBuyW, kRowH);

    // paint: the finishes and buy in a row, thirty swatches in two rows of fifteen below
    const int paintColumns = 15;
    const float paintW = kPad * 2 + GridW(paintColumns);
    const float gridY = kPad + kFinishH + 12;
    t.push_back(PanelAt("PanelPintura", paintW, gridY + 2 * kSwatchStep - (kSwatchStep - kSwatch) + kPad));
    const char* finishes[] = {"Brillo", "Metalizada", "Cromada", "Mate", "Satinado"};
    for (int i = 0; i < 5; ++i)
        t.push_back(At(std::string("PanelPintura/") + finishes[i], kPad + i * (kFinishW + 12), kPad, kFinishW,
                       kFinishH));
    Buy(t, "PanelPintura/ComprarPintura", "PricePaint", paintW - kPad - 300, kPad, 300, kFinishH);
    Grid(t, "PanelPintura", "BP", 1, kPaintColourCount, paintColumns, kPad, gridY);
    for (int k = 1; k <= kPaintColourCount; ++k)
        t.push_back({"PanelPintura/BP" + std::to_string(k) + "/IB" + std::to_string(k), kFill});
    // the notice over the whole panel while a design is on
    t.push_back({"PanelPintura/PanelPintarConVinilo", kFill});
    t.push_back({"PanelPintura/PanelPintarConVinilo/TextPintarConVinilo", kTopBand, {0, -kPad}, {-kPad * 2, 110},
                 style::kHeading});
    t.push_back({"PanelPintura/PanelPintarConVinilo/QuitarVinilo2", kBottom, {-kBuyW / 2 - 16, kPad}, {kBuyW, kRowH}});
    t.push_back({"PanelPintura/PanelPintarConVinilo/CancelarNoPintar", kBottom, {kBuyW / 2 + 16, kPad}, {kBuyW, kRowH}});
    return t;
}

namespace {

// The words (or symbol) on a button and its colour.
const Worded kCaptions[] = {
    {"PanelLlantas/BPrevWheel", "", "\u25C0", style::kSecondary},
    {"PanelLlantas/BNextWheel", "", "\u25B6", style::kSecondary},
    {"PanelDiseño/BPrevDesing", "", "\u25C0", style::kSecondary},
    {"PanelDiseño/BNextDesing", "", "\u25B6", style::kSecondary},
    {"PanelDiseño/BQuitarDiseño", "customRemoveDesign", "Remove design", style::kDanger},
    {"PanelAleron/BPrevAleron", "", "\u25C0", style::kSecondary},
    {"PanelAleron/BNextAleron", "", "\u25B6", style::kSecondary},
    {"PanelPintura/Brillo", "finishGloss", "Gloss", style::kSecondary},
    {"PanelPintura/Metalizada", "finishMetallic", "Metallic", style::kSecondary},
    {"PanelPintura/Cromada", "finishChrome", "Chrome", style::kSecondary},
    {"PanelPintura/Mate", "finishMatte", "Matte", style::kSecondary},
    {"PanelPintura/Satinado", "finishSatin", "Satin", style::kSecondary},
    {"PanelPintura/PanelPintarConVinilo/QuitarVinilo2", "customRemoveDesign", "Remove design", style::kDanger},
    {"PanelPintura/PanelPintarConVinilo/CancelarNoPintar", "customCancel", "Cancel", style::kSecondary},
};

// Buy buttons, in the buy colour with the price in white.
const char* const kBuyButtons[][2] = {
    {"PanelLlantas/ComprarLlanta", "PriceLlanta"},
    {"PanelDiseño/ComprarDiseño", "PriceDiseño"},
    {"PanelAleron/ComprarAleron", "PriceAleron"},
    {"PanelNitroColor/ComprarColorNitro", "PriceColorNitro"},
    {"PanelPinturaLlantas/ComprarPinturaLlantas", "PricePinturaLlantas"},
    {"PanelPintura/ComprarPintura", "PricePaint"},
};

// Texts the controllers write.
const char* const kInkTexts[] = {
    "PanelLlantas/TextNumberWheel",
    "PanelDiseño/TextNumberDesing",
    "PanelPintura/PanelPintarConVinilo/TextPintarConVinilo",
};

}  // namespace

void DressCustomizePanels(engine::GameObject& canvas) {
    for (const Worded& c : kCaptions)
        build::Caption(*RectAt(canvas, c.path).gameObject().GetComponent<engine::Button>(), c.code, c.fallback,
                       c.colour);
    for (const auto& [button, price] : kBuyButtons) {
        engine::GameObject& b = RectAt(canvas, button).gameObject();
        b.GetComponent<engine::Image>()->color = style::kBuy;
        auto* text = RectAt(b, price).gameObject().GetComponent<engine::Text>();
        text->color = style::kInk;
        text->minFontSize = style::kSmall;
    }
    for (const char* path : kInkTexts) {
        auto* text = RectAt(canvas, path).gameObject().GetComponent<engine::Text>();
        text->color = style::kInk;
        text->minFontSize = style::kSmall;
    }
}

}  // namespace brontavel::layout
