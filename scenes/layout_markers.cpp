/*
 * Turns trees of marker and sign objects into finished panels and labels. Each public function
 * first gives its root a canvas, a screen one for the panels and a world one for the floating
 * signs, then places the parts from a table of paths and colours the texts that table names. Paths
 * are relative to the root passed in, and an empty path means the root itself. The panels also get
 * their card picture and start button dressed before placement, and any colour that departs from
 * the common ink has to be set after the table's pass.
 */
#include "scenes/layout_markers.h"

#include "engine/ui.h"
#include "scenes/build_helpers.h"
#include "scenes/layout.h"
#include "scenes/ui_style.h"
#include "shell/localization.h"

namespace brontavel::layout {

using engine::GameObject;
using engine::TextAnchor;

namespace {

// The card in the middle of the screen, over the car standing in the marker.
constexpr float kCardW = 760, kCardH = 500, kCardY = 40;
// Offsets grow upwards from the screen's middle, so the card's top edge is at 40 + 250 = 290 and a
// row at kCardTop - 110 is centred at 180.
constexpr float kCardTop = kCardY + kCardH / 2;

// The three titles share one rectangle, so only one is meant to be seen at a time. It spans -190
// to 330 across, which leaves 25 units after the icon's right edge at -215.
const Place kMarkerPanel[] = {
    {"", kFill, {}, {}},
    {"Card", kCenter, {0, kCardY}, {kCardW, kCardH}},
    {"Top", kCenter, {0, kCardTop - 10}, {kCardW, 20}},
    {"ImageIcon", kCenter, {-kCardW / 2 + 100, kCardTop - 110}, {130, 130}},
    {"IconCanvas", kCenter, {-kCardW / 2 + 100, kCardTop - 110}, {100, 100}},
    {"TextPruebaCarrera", kCenter, {70, kCardTop - 110}, {520, 110}, style::kTitle, TextAnchor::MiddleLeft},
    {"TextPruebaRadar", kCenter, {70, kCardTop - 110}, {520, 110}, style::kTitle, TextAnchor::MiddleLeft},
    {"TextPruebaParkour", kCenter, {70, kCardTop - 110}, {520, 110}, style::kTitle, TextAnchor::MiddleLeft},
    {"Reward", kCenter, {0, kCardTop - 240}, {kCardW - 60, 90}, style::kTitle},
    {"NumberComplete", kCenter, {0, kCardTop - 320}, {kCardW - 60, 50}, style::kBody},
    {"BStart", kCenter, {0, kCardY - kCardH / 2 + 30 + style::kButtonH / 2}, {400, style::kButtonH + 10}},
};

// This card is 340 high around the same middle, so it runs from -130 to 210; kCardTop does not
// apply here and the rows count from kCardY.
const Place kMissionPanel[] = {
    {"", kFill, {}, {}},
    {"Card", kCenter, {0, kCardY}, {kCardW, 340}},
    {"TextMision", kCenter, {0, kCardY + 80}, {kCardW - 60, 110}, style::kTitle},
    {"BStartMision", kCenter, {0, kCardY - 80}, {400, style::kButtonH + 10}},
};

// The floating labels in their canvases' own units: a 600 x 300 sign.
const Place kMarkerLabel[] = {
    {"", kCenter, {}, {600, 300}},
    {"IconPanel", kTop, {0, 0}, {180, 180}},
    {"Icon", kTop, {0, -20}, {140, 140}},
    {"Line", kBottom, {0, 0}, {8, 120}},
    {"MyTextPruebaCarrera", kTop, {0, -190}, {600, 80}, style::kHeading},
    {"MyTextPruebaRadar", kTop, {0, -190}, {600, 80}, style::kHeading},
    {"MyTextPruebaParkour", kTop, {0, -190}, {600, 80}, style::kHeading},
};

const Place kZoneLabel[] = {
    {"", kCenter, {}, {600, 120}},
    {"TextZone", kFill, {}, {}, style::kTitle},
};

// The stars stand 150 apart and are 110 wide, which leaves 40 between neighbours.
const Place kCameraSign[] = {
    {"", kCenter, {}, {600, 260}},
    {"textObjetivo", kTop, {0, 0}, {600, 120}, style::kTitle},
    {"RadarStar1", kBottom, {-150, 20}, {110, 110}},
    {"RadarStar2", kBottom, {0, 20}, {110, 110}},
    {"RadarStar3", kBottom, {150, 20}, {110, 110}},
};

// Gives null for a path that is not in the tree, which lets the helpers below skip absent parts.
GameObject* At(GameObject& root, const char* path) {
    engine::Transform* t = root.transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

// A screen canvas of its own on an object that hangs under a world object.
void ScreenCanvas(GameObject& o) {
    // The order is set only on a canvas added here; one that already exists keeps its own.
    if (!o.GetComponent<engine::Canvas>()) o.AddComponent<engine::Canvas>().sortingOrder = kMarkerPanelOrder;
    if (!o.GetComponent<engine::CanvasScaler>()) o.AddComponent<engine::CanvasScaler>();
}

// Unlike ScreenCanvas, this sets the mode on an existing canvas too, so the sign ends up in world
// space either way.
void WorldCanvas(GameObject& o) {
    auto* c = o.GetComponent<engine::Canvas>();
    if (!c) c = &o.AddComponent<engine::Canvas>();
    c->renderMode = engine::Canvas::Mode::World;
    if (!o.GetComponent<engine::RectTransform>()) o.AddComponent<engine::RectTransform>();
}

// The card behind the panel's parts (its builder makes it first, so it is drawn under them).
void Card(GameObject& panel) {
    if (GameObject* card = At(panel, "Card")) {
        auto* image = card->GetComponent<engine::Image>();
        if (!image) image = &card->AddComponent<engine::Image>();
        image->color = style::kPanel;
    }
}

// Rows whose object has no Text are passed over. A button's caption is not in the tables, so it
// keeps the colour it was given.
void Ink(GameObject& root, std::span<const Place> table) {
    for (const Place& p : table)
        if (GameObject* o = p.path.empty() ? &root : At(root, p.path.c_str()))
            if (auto* t = o->GetComponent<engine::Text>()) t->color = style::kInk;
}

// A text that already has a LocalizedTextComponent keeps its code.
void Localize(GameObject& root, const char* path, const char* code) {
    if (GameObject* o = At(root, path))
        if (o->GetComponent<engine::Text>() && !o->GetComponent<LocalizedTextComponent>())
            o->AddComponent<LocalizedTextComponent>().localizedCode = code;
}

// An existing "Caption" child marks the button as done, so a repeated call neither recolours it
// nor adds a second caption.
void StartButton(GameObject& panel, const char* path) {
    if (GameObject* o = At(panel, path))
        if (auto* b = o->GetComponent<engine::Button>(); b && !At(*o, "Caption")) {
            o->GetComponent<engine::Image>()->color = style::kPrimary;
            build::Caption(*b, "chStart", "START");
        }
}

}  // namespace

void MarkerPanel(GameObject& panel, GameObject& fade) {
    ScreenCanvas(panel);
    Card(panel);
    StartButton(panel, "BStart");
    Localize(panel, "TextPruebaCarrera", "chRace");
    Localize(panel, "TextPruebaRadar", "chRadar");
    Localize(panel, "TextPruebaParkour", "chParkour");
    Apply(panel, kMarkerPanel);
    Ink(panel, kMarkerPanel);
    // Must follow Ink, which paints the reward in the common colour because it is in the table.
    if (GameObject* r = At(panel, "Reward")) r->GetComponent<engine::Text>()->color = style::kGold;
    if (auto* image = At(panel, "IconCanvas")->GetComponent<engine::Image>()) image->raycastTarget = false;
    ScreenCanvas(fade);
    Set(RectAt(fade, ""), {"", kFill, {}, {}});
}

// The same sequence as MarkerPanel, without the localized titles and the fade.
void MissionPanel(GameObject& panel) {
    ScreenCanvas(panel);
    Card(panel);
    StartButton(panel, "BStartMision");
    Apply(panel, kMissionPanel);
    Ink(panel, kMissionPanel);
}

void MarkerLabel(GameObject& canvas) {
    WorldCanvas(canvas);
    Apply(canvas, kMarkerLabel);
    Ink(canvas, kMarkerLabel);
}

void ZoneLabel(GameObject& canvas) {
    WorldCanvas(canvas);
    Apply(canvas, kZoneLabel);
    Ink(canvas, kZoneLabel);
}

void CameraSign(GameObject& canvas) {
    WorldCanvas(canvas);
    Apply(canvas, kCameraSign);
    Ink(canvas, kCameraSign);
}

}  // namespace brontavel::layout
