#include "scenes/layout_challenge_hud.h"

#include <string>

#include "engine/ui.h"
#include "shell/localization.h"
#include "scenes/build_helpers.h"
#include "scenes/layout.h"
#include "scenes/ui_style.h"

namespace brontavel::layout {

using engine::GameObject;
using engine::TextAnchor;
using style::kGap;
using style::kMargin;

namespace {

// The info panel top centre: four cells of 210 (lap, position, clock over two).
constexpr float kInfoW = 840, kInfoH = 170, kCell = 210;
// The second cell's top edge: the position stands there at the laps' own numbers.
constexpr Anchor kSecondCell{{0.25f, 1}, {0.25f, 1}};
// The finish screen's row of buttons, below its card.
constexpr float kRowY = -170, kRowStep = 380;
// The badge over the finish card (first place, challenge complete, not this time).
constexpr float kBadgeY = 245;

const Place kCourse[] = {
    // the countdown, large in the middle
    {"FondoInicial", kCenter, {0, 60}, {600, 320}},
    {"TextCountdown", kCenter, {0, 60}, {600, 320}, 240},
    // the info panel and what it holds
    {"InfoRace", kTop, {0, -kMargin}, {kInfoW, kInfoH}},
    {"RaceUI", kTop, {0, -kMargin}, {kInfoW, kInfoH}},
    {"RaceUI/TextVUELTA", kTopLeft, {20, -14}, {kCell - 40, 44}, style::kSmall},
    // the laps stand where the position stands numerically: the radar-gate run moves them there
    {"RaceUI/TextLaps", kTopLeft, {105, -60}, {95, 90}, style::kTitle, TextAnchor::MiddleRight},
    {"RaceUI/TextPosition", kSecondCell, {105, -60}, {160, 90}, style::kTitle},
    {"RaceUI/TextCheckpointsTotal", kTop, {-57.5f, -60}, {95, 90}, style::kHeading, TextAnchor::MiddleLeft},
    {"TextCheckpoints", kTop, {-155, -kMargin - 60}, {100, 90}, style::kTitle, TextAnchor::MiddleRight},
    {"RaceUI/TextTimer", kTopRight, {-20, -14}, {2 * kCell - 40, 84}, style::kTitle},
    {"RaceUI/TextTimeObjetivo", kTopRight, {-20, -100}, {2 * kCell - 40, 56}, style::kBody},
    {"RaceUI/TextObjetivoRace", kBottom, {0, 6}, {kInfoW - 40, 40}, style::kSmall},
    {"RaceUI/TextObjetivoEntrega", kBottom, {0, 6}, {kInfoW - 40, 40}, style::kSmall},
    {"RaceUI/TextObjetivoParkour", kBottom, {0, 6}, {kInfoW - 40, 40}, style::kSmall},
    {"RaceUI/TextObjetivoRadar", kBottom, {0, 6}, {kInfoW - 40, 40}, style::kSmall},
    {"RaceUI/SliderRadar", kTopRight, {-20, -110}, {2 * kCell - 40, 36}},
    {"RaceUI/SliderRadar/Handle Slide Area", kFill, {}, {}},
    // the radar-gate run: the target and the average under the info panel, the last gate's speed
    {"PanelRadar", kTop, {0, -kMargin - kInfoH - kGap}, {kInfoW, 80}},
    {"PanelRadar/TextMySpeed", kLeft, {20, 0}, {kInfoW / 2 - 40, 80}, style::kHeading},
    {"TextSpeed", kTop, {kInfoW / 4, -kMargin - kInfoH - kGap}, {kInfoW / 2 - 40, 80}, style::kHeading},
    {"RaceUI/PanelActualSpeed", kTop, {0, -kInfoH - 2 * kGap - 100}, {420, 80}},
    {"RaceUI/PanelActualSpeed/TextActualSpeed", kFill, {}, {}, style::kHeading},
    {"RaceUI/TextFinalSpeed", kTop, {0, -kInfoH - 2 * kGap - 100}, {420, 80}, style::kHeading},
    // the notices under it: 120 below the last gate's speed, where the radar-gate run puts it
    {"InfoLap", kTop, {0, -kInfoH - 2 * kGap - 220}, {460, 90}},
    {"InfoLap/Text", kFill, {}, {}, style::kHeading},
    {"WrongWay", kCenter, {0, 260}, {620, 120}},
    {"WrongWay/Text", kFill, {}, {}, style::kTitle},
    {"CheckpointPassed", kCenter, {0, 260}, {620, 120}},
    {"Flash", kFill, {}, {}},
    {"ButtonRetryCheckpoint", kTop, {kInfoW / 2 + kGap + 150, -kMargin}, {300, style::kButtonH}},
    // the finish screen: the badge, the card with the time and the reward, the buttons
    {"Primero", kCenter, {0, kBadgeY}, {640, 110}},
    {"Primero/Text", kFill, {}, {}, style::kTitle},
    {"Ultimo", kCenter, {0, kBadgeY}, {640, 110}},
    {"Ultimo/Text", kFill, {}, {}, style::kTitle},
    {"MisionCompletada", kCenter, {0, kBadgeY}, {640, 110}},
    {"MisionCompletada/Text", kFill, {}, {}, style::kHeading},
    {"PanelFinish", kCenter, {0, 40}, {760, 270}},
    {"PanelFinish/TextFinalTime", kTop, {0, -10}, {700, 84}, style::kTitle},
    {"PanelFinish/TextReward", kTop, {0, -100}, {700, 48}, style::kBody},
    {"PanelFinish/TextCoins", kTop, {0, -152}, {700, 100}, style::kTitle},
    {"BCollect", kCenter, {kRowStep / 2, kRowY}, {style::kButtonW, style::kButtonH}},
    {"BCollectx2", kCenter, {-kRowStep / 2, kRowY}, {style::kButtonW, style::kButtonH}},
    {"ButtonRestart", kCenter, {-kRowStep / 2, kRowY}, {style::kButtonW, style::kButtonH}},
    // moved to the middle once the reward is collected
    {"ButtonSiguientePrueba", kCenter, {kRowStep / 2, kRowY}, {style::kButtonW, style::kButtonH}},
    {"ButtonSiguientePrueba/TextContinue", kFill, {}, {-24, -12}, style::kButtonFont},
    {"ButtonSiguientePrueba/TextLeave", kFill, {}, {-24, -12}, style::kButtonFont},
    {"PanelX2", kFill, {}, {}},
    {"PanelX2/BConfirmarReward", kCenter, {0, 0}, {640, 140}},
    {"SoundCountdown", kCenter, {}, {0, 0}},
    {"SoundCountMoney", kCenter, {}, {0, 0}},
    // the missions' parts that every driving scene has
    {"PanelPursuit", kTop, {0, -kMargin}, {kInfoW, kInfoH}},
    {"TextObjetivoPursuit", kTop, {0, -kMargin - 20}, {kInfoW - 40, 70}, style::kHeading},
    {"BienHecho", kCenter, {0, kBadgeY}, {640, 110}},
    {"BienHecho/Text", kFill, {}, {}, style::kTitle},
    {"BrujulasMisiones", kTop, {0, -kMargin - kInfoH - kGap}, {kInfoW, 90}},
    {"MarcasMisiones", kFill, {}, {}},
};

// The police escape: the escape bar in the info panel, the notice under it.
const Place kPolice[] = {
    {"SliderHuirPolicia", kTop, {0, -kMargin - 110}, {kInfoW - 80, 36}},
    {"PoliciaCerca", kTop, {0, -kMargin - kInfoH - kGap}, {460, 90}},
};

// The delivery: the drops made and to make in the info panel's first cell; the map marks
// stand where the run puts them, the compass marks in a row under the panel.
const Place kDelivery[] = {
    {"RaceUI/TextObjetivos", kTopLeft, {105, -60}, {95, 90}, style::kTitle, TextAnchor::MiddleRight},
    {"RaceUI/TextObjetivosTotal", kTopLeft, {200, -60}, {90, 90}, style::kHeading, TextAnchor::MiddleLeft},
    {"BienHecho/ImageBienHecho", kLeft, {20, 0}, {80, 80}},
};

// The lap total beside the lap ("TextLaps /3": its name holds a slash, so no path reaches it).
const Place kLapTotal{"", kTopLeft, {200, -60}, {90, 90}, style::kHeading, TextAnchor::MiddleLeft};

const Place kGarageButton{"ButtonGoToGarage", kCenter, {-3 * kRowStep / 2, kRowY},
                              {style::kButtonW, style::kButtonH}};

// What each shown part says, in the player's language, and its backing.
const Worded kBadges[] = {
    {"WrongWay", "chWrongWay", "WRONG WAY", style::kDanger},
    {"InfoLap", "chFinalLap", "FINAL LAP", style::kPanel},
    {"Primero", "chFirst", "1ST PLACE!", style::kBuy},
    {"Ultimo", "chNotFirst", "NOT THIS TIME", style::kDanger},
    {"MisionCompletada", "chComplete", "CHALLENGE COMPLETE", style::kBuy},
    {"BienHecho", "chWellDone", "WELL DONE!", style::kBuy},
};
const Worded kButtons[] = {
    {"BCollect", "chCollect", "COLLECT", style::kPrimary},
    {"BCollectx2", "chCollectX2", "COLLECT x2", style::kBuy},
    {"ButtonRestart", "chRestart", "RESTART", style::kSecondary},
    {"ButtonRetryCheckpoint", "chRetry", "RETRY", style::kSecondary},
    {"PanelX2/BConfirmarReward", "chConfirmX2", "Watch a video: double reward", style::kBuy},
};

GameObject* At(GameObject& root, const char* path) {
    engine::Transform* t = root.transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

void Ink(GameObject& root, std::span<const Place> table, engine::Color c) {
    for (const Place& p : table)
        if (GameObject* o = At(root, p.path.c_str()))
            if (auto* t = o->GetComponent<engine::Text>()) t->color = c;
}

engine::Image& Backing(GameObject& o, engine::Color c, bool takesTaps = false) {
    auto* image = o.GetComponent<engine::Image>();
    if (!image) image = &o.AddComponent<engine::Image>();
    image->color = c;
    image->raycastTarget = takesTaps;
    return *image;
}

void Localize(GameObject& o, const char* code) {
    auto* t = o.GetComponent<engine::Text>();
    if (!t) return;
    auto* l = o.GetComponent<LocalizedTextComponent>();
    if (!l) l = &o.AddComponent<LocalizedTextComponent>();
    l->localizedCode = code;
}

}  // namespace

void ChallengeHud(GameObject& hud) {
    for (const Worded& w : kBadges)
        if (GameObject* o = At(hud, w.path)) {
            Backing(*o, w.colour);
            build::LocalizedText(*o, "Text", w.code, w.fallback).color = style::kInk;
        }
    for (const Worded& l : kButtons)
        if (GameObject* o = At(hud, l.path))
            if (auto* b = o->GetComponent<engine::Button>()) {
                o->GetComponent<engine::Image>()->color = l.colour;
                build::Caption(*b, l.code, l.fallback);
            }
    if (GameObject* next = At(hud, "ButtonSiguientePrueba")) {
        next->GetComponent<engine::Image>()->color = style::kPrimary;
        if (GameObject* t = At(*next, "TextContinue")) Localize(*t, "chContinue");
        if (GameObject* t = At(*next, "TextLeave")) Localize(*t, "chLeave");
    }
    if (GameObject* t = At(hud, "RaceUI/TextVUELTA")) Localize(*t, "chLap");
    if (GameObject* t = At(hud, "PanelFinish/TextReward")) Localize(*t, "chReward");
    for (const char* panel : {"InfoRace", "PanelFinish", "PanelPursuit"})
        if (GameObject* o = At(hud, panel)) Backing(*o, style::kPanel);
    if (GameObject* o = At(hud, "PanelX2")) Backing(*o, style::kBackdrop, true);
    Apply(hud, kCourse);
    Ink(hud, kCourse, style::kInk);
    // the radar-gate target: written when a run starts, blank before
    if (GameObject* t = At(hud, "TextSpeed")) t->GetComponent<engine::Text>()->text.clear();
    if (GameObject* raceUi = At(hud, "RaceUI"))
        for (GameObject* c : raceUi->children())
            if (c->name() == "TextLaps /3") {
                Set(RectAt(*c, ""), kLapTotal);
                c->GetComponent<engine::Text>()->color = style::kInk;
            }
    if (GameObject* t = At(hud, "RaceUI/TextTimeObjetivo")) t->GetComponent<engine::Text>()->color = style::kGold;
    if (GameObject* t = At(hud, "PanelFinish/TextCoins")) t->GetComponent<engine::Text>()->color = style::kGold;
}

void MissionHud(GameObject& hud) {
    if (At(hud, "SliderHuirPolicia")) Apply(hud, kPolice);
    if (At(hud, "RaceUI/TextObjetivos")) {
        Apply(hud, kDelivery);
        Ink(hud, kDelivery, style::kInk);
        for (int i = 1; GameObject* mark = At(hud, ("MarcasMisiones/MarcaMision" + std::to_string(i)).c_str()); ++i)
            Set(RectAt(*mark, ""), {"", kBottomLeft, {}, {72, 72}});
        for (int i = 1; GameObject* c = At(hud, ("BrujulasMisiones/Brujula" + std::to_string(i)).c_str()); ++i)
            Set(RectAt(*c, ""), {"", kCenter, {(static_cast<float>(i) - 3) * 110, 0}, {80, 80}});
    }
    if (GameObject* garage = At(hud, "ButtonGoToGarage")) {
        Set(RectAt(*garage, ""), kGarageButton);
        if (auto* b = garage->GetComponent<engine::Button>(); b && !garage->transform().Find("Caption")) {
            garage->GetComponent<engine::Image>()->color = style::kSecondary;
            build::Caption(*b, "garage", "GARAGE");
        }
    }
}

}  // namespace brontavel::layout

