// The driving HUD of free roam, for a phone in landscape: the minimap and the info panel down
// the left, the steering under the left thumb, the pedals, nitro and dashboard under the right,
// the pause and the car's buttons down the right edge. The top centre and the middle stay free
// for the challenges' HUD and the modal panels.
#include "scenes/layout_driving_hud.h"

#include "engine/scene_util.h"
#include "scenes/layout.h"
#include "scenes/layout_hud_panels.h"
#include "scenes/ui_style.h"
#include "shell/localization.h"

namespace brontavel::layout {

namespace {

using engine::TextAnchor;
using style::kMargin;
using style::kTouch;

constexpr float kGap = style::kGap;
constexpr float kRound = 120;          // a square button at the right edge
constexpr float kCue = 44;             // a one-line cue under or over its control
constexpr float kCueTwoLines = 72;     // a cue that may break in two
constexpr float kSecondColumn = kMargin + kTouch + kGap;      // 238
constexpr float kThirdColumn = kSecondColumn + kTouch + kGap;  // 444
constexpr float kGasHeight = 250;
constexpr float kCueRow = kMargin + kTouch + 8;  // 230: the cues over the bottom row
constexpr float kDashBottom = kCueRow + kCueTwoLines + 8;  // 310
constexpr float kMapSide = 400;
// down the right edge, from the top: pause, reset and its cue, stunts and its cue
constexpr float kResetTop = kMargin + kRound + kGap;  // 168
constexpr float kResetCueTop = kResetTop + kRound + 4;  // 292
constexpr float kStuntsTop = kResetCueTop + 38 + 10;  // 340
constexpr float kStuntsCueTop = kStuntsTop + kRound + 4;  // 464
constexpr float kInfoTop = kMargin + kMapSide + kGap;  // 448
constexpr float kInfoW = kMapSide;
constexpr float kArrowTop = kInfoTop + 170 + kGap;  // 634
// the column beside the right edge's, under the challenges' retry button
constexpr float kBesideEdge = kMargin + kRound + kGap;  // 168
constexpr float kBesideTop = kMargin + 110 + kGap;      // 158

// The touch controls, in their parent's rect (the screen).
const Place kTouchTable[] = {
    {"Left", kBottomLeft, {kMargin, kMargin}, {kTouch, kTouch}},
    {"Right", kBottomLeft, {kSecondColumn, kMargin}, {kTouch, kTouch}},
    {"RearView", kBottomLeft, {kThirdColumn, kMargin}, {240, 110}},
    {"Gas", kBottomRight, {-kMargin, kMargin}, {kTouch, kGasHeight}},
    {"Brake", kBottomRight, {-kSecondColumn, kMargin}, {kTouch, kTouch}},
    {"Handbrake", kBottomRight, {-kThirdColumn, kMargin}, {kTouch, kTouch}},
    {"NOS", kBottomRight, {-kMargin, kMargin + kGasHeight + 8 + kCue + 8}, {kTouch, 130}},
};

// The symbol on each touch control; the rear view says its words.
struct TouchCaption {
    const char* name;
    const char* code;  // "" for a symbol
    const char* text;
    int font;
};
constexpr TouchCaption kTouchCaptions[] = {
    {"Left", "", "\u25C0", 80},      {"Right", "", "\u25B6", 80},    {"Gas", "", "\u25B2", 80},
    {"Brake", "", "\u25BC", 80},     {"Handbrake", "", "(P)", 64}, {"NOS", "", "N\u2082O", 56},
    {"RearView", "hudRearView", "REAR VIEW", style::kSmall + 4},
};

// Everything else of the HUD, in the canvas's rect.
const Place kHudTable[] = {
    {"Controller Buttons", kFill},
    // the cues that name the controls, over or under them
    {"QuitarError", kFill},
    {"QuitarError/Text1", kBottomRight, {-kMargin, kMargin + kGasHeight + 8}, {kTouch, kCue}, style::kSmall},
    {"QuitarError/Text2", kBottomRight, {-kSecondColumn, kCueRow}, {kTouch, kCue}, style::kSmall},
    {"QuitarError/Text3", kBottomLeft, {kMargin, kCueRow}, {kTouch, kCue}, style::kSmall},
    {"QuitarError/Text4", kBottomLeft, {kSecondColumn, kCueRow}, {kTouch, kCue}, style::kSmall},
    {"QuitarError/Text5", kBottomRight, {-(kThirdColumn - 20), kCueRow}, {kTouch + 40, kCueTwoLines}, style::kSmall,
     TextAnchor::LowerCenter},
    {"QuitarError/Text6", kBottomRight, {-kMargin, kMargin + kGasHeight + 8 + kCue + 8 + 130 + 8}, {kTouch, kCue},
     style::kSmall},
    {"QuitarError/Text7", kTopRight, {-kMargin, -kResetCueTop}, {220, 38}, style::kSmall, TextAnchor::MiddleRight},
    {"QuitarError/Text8", kTopRight, {-kMargin, -kStuntsCueTop}, {220, 38}, style::kSmall, TextAnchor::MiddleRight},
    // the nitro gauge over the nitro's cue, the offer to unlock it beside
    {"NosSlider", kBottomRight, {-kMargin, kMargin + kGasHeight + 8 + kCue + 8 + 130 + 8 + kCue + 8}, {kTouch, 40}},
    {"NitroButton", kBottomRight, {-(kSecondColumn + 20), kDashBottom + 200 + kGap}, {280, 100}},
    // the dashboard: speed, unit and gear in one readout over the engine-speed bar
    {"Dashboard", kBottomRight, {-kSecondColumn, kDashBottom}, {420, 200}},
    {"Dashboard/KMHtext", kTopLeft, {16, -12}, {210, 110}, 84, TextAnchor::MiddleRight},
    {"Dashboard/KMHenLetra", kTopLeft, {236, -66}, {80, 44}, style::kSmall, TextAnchor::MiddleLeft},
    {"Dashboard/GearText", kTopRight, {-16, -12}, {80, 110}, 72},
    {"Dashboard/slider", kBottomBand, {0, 16}, {-32, 36}},
    {"Dashboard/linesRPM", kBottomBand, {0, 58}, {-32, 6}},
    // down the right edge: pause, the car put back on the road, the stunt area; beside them,
    // under the challenges' retry button, the way back, the balance and the car's health
    {"NormalPause", kTopRight, {-kMargin, -kMargin}, {kRound, kRound}},
    {"NormalPause/Text", kFill, {}, {}, style::kHeading},
    {"RacePause", kTopRight, {-kMargin, -kMargin}, {kRound, kRound}},
    {"RacePause/Text", kFill, {}, {}, style::kHeading},
    {"backGarage", kTopRight, {-kBesideEdge, -kBesideTop}, {260, 110}},
    {"PanelSuperior", kTopRight, {-kBesideEdge, -(kBesideTop + 110 + kGap)}, {260, 90}},
    {"PanelSuperior/TextCoinsSuperior", kFill, {}, {-24, 0}, style::kBody},
    {"SliderDaño", kTopRight, {-kBesideEdge, -(kBesideTop + 110 + kGap + 90 + kGap)}, {260, 30}},
    {"ResetPos", kTopRight, {-kMargin, -kResetTop}, {kRound, kRound}},
    {"TeleAStunts", kTopRight, {-kMargin, -kStuntsTop}, {kRound, kRound}},
    // the way to the zones, a row under the distance panel
    {"panelDirectionArrow", kTopLeft, {kMargin, -kArrowTop}, {kInfoW, 48}},
    {"panelDirectionArrow/arrow", kLeft, {8, 0}, {40, 40}},
    {"panelDirectionArrow/meter", kLeft, {56, 0}, {150, 40}, style::kSmall, TextAnchor::MiddleLeft},
    {"panelDirectionArrow/PortText", kRight, {-12, 0}, {180, 40}, style::kSmall, TextAnchor::MiddleRight},
    {"panelDirectionArrow/IndustryText", kRight, {-12, 0}, {180, 40}, style::kSmall, TextAnchor::MiddleRight},
    {"panelDirectionArrow/OffRoadText", kRight, {-12, 0}, {180, 40}, style::kSmall, TextAnchor::MiddleRight},
    {"panelDirectionArrow/CityText", kRight, {-12, 0}, {180, 40}, style::kSmall, TextAnchor::MiddleRight},
    {"ArrowPort", kTopLeft, {kMargin + 8, -(kArrowTop + 4)}, {40, 40}},
    {"ArrowIndustry", kTopLeft, {kMargin + 8, -(kArrowTop + 4)}, {40, 40}},
    {"ArrowOffRoad", kTopLeft, {kMargin + 8, -(kArrowTop + 4)}, {40, 40}},
    // the info panel under the minimap: distance, milestone, cash, jumps
    {"DistanceReward", kTopLeft, {kMargin, -kInfoTop}, {kInfoW, 170}},
    {"DistanceReward/TextDistance", kTopBand, {0, -10}, {-32, 48}, style::kBody, TextAnchor::MiddleLeft},
    {"DistanceReward/TextDistancesuperada", kTopBand, {0, -62}, {-32, 40}, style::kSmall, TextAnchor::MiddleLeft},
    {"DistanceReward/RewardText", kTopBand, {0, -108}, {-32, 48}, style::kBody, TextAnchor::MiddleLeft},
    {"UIIndicator", kTopLeft, {kMargin, -kArrowTop}, {48, 48}},
    {"PanelJumps", kTopLeft, {kMargin, -(kInfoTop + 170 + kGap + 48 + kGap)}, {kInfoW, 100}},
    {"PanelJumps/timeInAirText", kTopBand, {0, -4}, {-32, 44}, style::kSmall + 4, TextAnchor::MiddleLeft},
    {"PanelJumps/rewardInAirText", kTopBand, {0, -52}, {-32, 44}, style::kSmall + 4, TextAnchor::MiddleLeft},
    {"PanelRewardCity", kTopLeft, {kMargin, -(kInfoTop + 170 + kGap + 48 + kGap)}, {kInfoW, 100}},
    {"PanelRewardCity/TextRewardEncontradas", kFill, {}, {-32, -8}, style::kSmall + 4},
    // a speed camera's result at the foot of the screen, between the thumbs
    {"PanelRadar2", kBottom, {0, kMargin}, {520, 130}},
    {"PanelRadar2/RadarTextSpeed", kTopLeft, {20, -8}, {300, 60}, style::kButtonFont, TextAnchor::MiddleLeft},
    {"PanelRadar2/RadarTextReward", kBottomLeft, {20, 8}, {300, 50}, style::kBody, TextAnchor::MiddleLeft},
    {"PanelRadar2/Star1", kRight, {-148, 0}, {60, 60}},
    {"PanelRadar2/Star2", kRight, {-84, 0}, {60, 60}},
    {"PanelRadar2/Star3", kRight, {-20, 0}, {60, 60}},
    // the map's label while paused, over the minimap's top
    {"TextMapa", kTopLeft, {kMargin, -kMargin}, {kMapSide, 56}, style::kBody},
    // full-screen overlays
    {"Fade", kFill},
    {"FadeOff", kFill},
    {"Flash", kFill},
    {"anim", kFill},
    {"InitialMoment", kFill},
};

// Drawn last, in this order: the map over the controls (its full map covers them), the modal
// panels over both, the fades over everything.
constexpr const char* kDrawnLast[] = {
    "MapCanvas", "PanelPausa", "TextPause", "TextInfo", "TextMapa", "PanelSuperior",
    "PanelSettings", "PanelVerVideo", "PanelNitroDesbloqueado", "PanelRecompensaMoto",
    "PanelPausapublicitaria", "PanelPoliticas", "Fade", "FadeOff",
};
constexpr const char* kMapDrawnLast[] = {"AddZone", "CanvasSettings", "ButtonMinimap"};

// The minimap: a window at the top left, its button along its foot; the full map over the
// screen with its buttons at the bottom centre, clear of the HUD that lies under it. The parts, then each mode's window and button.
const Place kMapParts[] = {
    {"MapBackground", kFill},
    {"MapImage/Icons", kFill},
    {"MapImage/PlayerIcon", kCenter, {}, {36, 36}},
    {"MapImage/ArrowMarca", kCenter, {}, {36, 36}},
    {"MapImage/FullMap/Marca", kCenter, {}, {36, 36}},
    {"Brújula", kTopRight, {-12, -12}, {48, 48}},
    {"MarcaMini", kCenter, {}, {36, 36}},
    {"AddZone", kBottom, {140, 24}, {260, 110}},
    {"CanvasSettings", kBottom, {140, 150}, {260, 230}},
    {"CanvasSettings/BackZone", kCenter, {}, {240, 110}},
};
const Place kNavigatorMap[] = {
    {"", kTopLeft, {kMargin, -kMargin}, {kMapSide, kMapSide}},
    {"ButtonMinimap", kBottomBand, {}, {0, 100}},
};
const Place kFullMap[] = {
    {"", kFill, {}, {-2 * kMargin, -2 * kMargin}},
    {"ButtonMinimap", kBottom, {-140, 24}, {260, 110}},
};

// The looks: panels and controls by path, the texts white unless named here.
constexpr Look kLooks[] = {
    {"MapCanvas", style::kPanel},
    {"MapCanvas/MapBackground", style::kPanel},
    {"MapCanvas/ButtonMinimap", style::kSecondary},
    {"MapCanvas/CanvasSettings", style::kPanelRaised},
    {"Dashboard", style::kPanel},
    {"Dashboard/linesRPM", style::kInkDim},
    {"DistanceReward", style::kPanel},
    {"DistanceReward/RewardText", style::kGold},
    {"PanelJumps", style::kPanel},
    {"PanelRewardCity/TextRewardEncontradas", style::kGold},
    {"panelDirectionArrow", style::kPanel},
    {"PanelSuperior", style::kPanel},
    {"PanelSuperior/TextCoinsSuperior", style::kGold},
    {"PanelRadar2", style::kPanel},
    {"PanelRadar2/RadarTextReward", style::kGold},
    {"NormalPause", style::kSecondary},
    {"RacePause", style::kSecondary},
    {"ResetPos", style::kControl},
    {"TeleAStunts", style::kControl},
    {"NitroButton", style::kBuy},
};

void MoveToEnd(engine::GameObject& parent, const char* name) {
    engine::Transform* t = parent.transform().Find(name);
    if (!t) return;
    engine::GameObject& o = t->gameObject();
    o.SetParent(nullptr, false);
    o.SetParent(&parent, false);
}

engine::GameObject* At(engine::GameObject& root, const char* path) {
    engine::Transform* t = root.transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

// The texts as built (black) turn white.
void WhiteTexts(engine::GameObject& o) {
    if (auto* t = o.GetComponent<engine::Text>();
        t && t->color.r == 0 && t->color.g == 0 && t->color.b == 0)
        t->color = style::kInk;
    for (engine::GameObject* child : o.children()) WhiteTexts(*child);
}

}  // namespace

void TouchControls(engine::GameObject& parent) {
    for (const TouchCaption& c : kTouchCaptions) {
        engine::GameObject* control = At(parent, c.name);
        if (!control) continue;
        if (auto* image = control->GetComponent<engine::Image>()) image->color = style::kControl;
        if (!control->transform().Find("Caption")) {
            auto& caption = control->CreateChild("Caption");
            caption.AddComponent<engine::RectTransform>();
            auto& text = caption.AddComponent<engine::Text>();
            text.text = c.text;
            if (*c.code) caption.AddComponent<LocalizedTextComponent>().localizedCode = c.code;
            text.color = style::kInk;
            text.fontSize = c.font;
            text.minFontSize = style::kSmall * 3 / 4;
        }
        Set(RectAt(*control, "Caption"), {"", kFill, {}, {-16, -16}, c.font});
    }
    for (const Place& p : kTouchTable)
        if (At(parent, p.path.c_str())) Set(RectAt(parent, p.path), p);
}

void Minimap(engine::GameObject& mapCanvas, bool fullMap) {
    if (fullMap)
        Apply(mapCanvas, kFullMap);
    else
        Apply(mapCanvas, kNavigatorMap);
    // the zone settings belong to the full map
    if (engine::GameObject* addZone = At(mapCanvas, "AddZone")) addZone->SetActive(fullMap);
    if (!fullMap)
        if (engine::GameObject* settings = At(mapCanvas, "CanvasSettings")) settings->SetActive(false);
}

void DrivingHud(engine::GameObject& hud) {
    for (const char* name : kDrawnLast) MoveToEnd(hud, name);
    if (engine::GameObject* map = At(hud, "MapCanvas")) {
        for (const char* name : kMapDrawnLast) MoveToEnd(*map, name);
        // the picture keeps its size; the navigator slides it
        Set(RectAt(*map, "MapImage"), {"", kCenter, {}, RectAt(*map, "MapImage").sizeDelta});
        Set(RectAt(*map, "MapImage/FullMap"), {"", kCenter, {}, RectAt(*map, "MapImage/FullMap").sizeDelta});
        // placed once: the game moves the icons and the mark
        Apply(*map, kMapParts);
        Minimap(*map, false);
    }
    if (engine::GameObject* controls = At(hud, "Controller Buttons")) TouchControls(*controls);
    Apply(hud, kHudTable);
    HudPanels(hud);
    for (const Place& p : kHudTable) WhiteTexts(RectAt(hud, p.path).gameObject());
    for (const char* name : {"MapCanvas", "Controller Buttons"})
        if (engine::GameObject* o = At(hud, name)) WhiteTexts(*o);
    for (const Look& l : kLooks)
        if (engine::GameObject* o = At(hud, l.path)) {
            if (auto* image = o->GetComponent<engine::Image>()) image->color = l.colour;
            if (auto* text = o->GetComponent<engine::Text>()) text->color = l.colour;
        }
}

void ProvingHud(engine::GameObject& hud) { TouchControls(hud); }

}  // namespace brontavel::layout
