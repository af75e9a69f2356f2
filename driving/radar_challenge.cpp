/*
 * Runs a solo course on which the car's speed is measured at each gate and the mean is shown
 * against a target. Awake collects the HUD objects, and Start fixes the units and the target and
 * hides what this mode does not use. Each accepted trigger adds a speed to the running sum and
 * sets a new mean. Update then moves the slider and the number towards that mean over the
 * following frames, and the end panel prints the same mean.
 */
#include "driving/hud_text.h"
#include "driving/radar_challenge.h"

#include <cmath>

#include "driving/car_additions.h"
#include "engine/numbers.h"
#include "engine/scene_util.h"
#include "shell/sounds_effects.h"

namespace brontavel {

using engine::GameObject;
using engine::Show;

namespace {

using hud::SetText;

// Switched off by Start. Several come back later: the radar and race panels on release, the flash
// and the speed panel at a gate. The slider entry is a path, not an object name, so Start treats
// it separately through the reference taken in Awake.
constexpr std::string_view kRadarHidden[] = {"Primero",
                                             "Ultimo",
                                             "BCollectx2",
                                             "BCollect",
                                             "ButtonRestart",
                                             "ButtonGoToGarage",
                                             "ButtonSiguientePrueba",
                                             "Flash",
                                             "PanelActualSpeed",
                                             "MisionCompletada",
                                             "TextFinalTime",
                                             "PanelRadar",
                                             "WrongWay",
                                             "TextTimeObjetivo",
                                             "CheckpointPassed",
                                             "TextCountdown",
                                             "InfoLap",
                                             "InfoRace",
                                             "PanelFinish",
                                             "PanelSuperior",
                                             "PanelX2",
                                             "SliderRadar/Handle Slide Area",
                                             "TextObjetivoEntrega",
                                             "TextCheckpoints",
                                             "BienHecho",
                                             "TextObjetivoPursuit",
                                             "TextObjetivoRace",
                                             "TextObjetivoParkour",
                                             "PanelPursuit",
                                             "TextPosition",
                                             "TextTimer",
                                             "SoundCountMoney",
                                             "SoundCountdown"};

engine::RectTransform* Rect(GameObject* o) {
    return o ? o->GetComponent<engine::RectTransform>() : nullptr;
}

}  // namespace

// Converts a km/h target to a whole number in the shown unit: 150 with m 0.62 gives 93.
int RadarChallenge::ShownTarget(float kmh, float m) {
    return engine::RoundToInt(kmh * m);
}

// The sum stays in km/h and is converted and rounded once, so rounding errors do not pile up: 100,
// 110 and 121 with m 1 give 331 / 3, shown as 110. Before the first gate the result is 0.
float RadarChallenge::Average(float sumKmh, float m, int gates) {
    return gates > 0
               ? static_cast<float>(engine::RoundToInt(sumKmh * m / static_cast<float>(gates)))
               : 0;
}

// An object missing from the scene leaves its reference null, and later uses allow for that. The
// component sits on the gate itself, hence Checkpoint is its own object.
void RadarChallenge::Awake() {
    SoloCourse::Awake();
    engine::Runtime& r = rt();
    auto text = [&](const char* name) {
        GameObject* o = r.Find(name);
        return engine::Ref<engine::Text>(o ? o->GetComponent<engine::Text>() : nullptr);
    };
    TextSpeed = text("TextSpeed");
    TextMySpeed = text("TextMySpeed");
    TextActualSpeed = text("TextActualSpeed");
    TextFinalSpeed = text("TextFinalSpeed");
    PanelRadar = r.Find("PanelRadar");
    PanelActualSpeed = r.Find("PanelActualSpeed");
    TextPosition = r.Find("TextPosition");
    if (GameObject* s = r.Find("SliderRadar")) {
        SliderRadar = s->GetComponent<engine::Slider>();
        if (engine::Transform* h = s->transform().Find("Handle Slide Area"))
            HandleSlideArea = &h->gameObject();
    }
    Checkpoint = &gameObject();
}

void RadarChallenge::Start() {
    auto& store = rt().store();
    RadarInt = store.GetInt("RadarInt");
    intUnits = store.GetInt("intUnits");
    // Any value but 0 selects MPH and keeps the multiplicator already set.
    if (intUnits == 0) {
        multiplicator = 1;
        typeVelocity = " KM/H";
    } else {
        typeVelocity = " MPH";
    }
    CalculeReward();
    // The row's extra is in km/h, so it is added before the conversion. From the next line on
    // velocidaObjetivo is in the shown unit and must not be converted again.
    if (auto row = RewardFor(rangeRace)) velocidaObjetivo += static_cast<float>(row->radarTarget);
    velocidaObjetivo = static_cast<float>(ShownTarget(velocidaObjetivo, multiplicator));
    SetText(TextSpeed, engine::FormatF0(velocidaObjetivo) + typeVelocity);
    SetText(TextMySpeed, "");

    if (engine::RectTransform* lap = Rect(InfoLap.get()))
        if (engine::RectTransform* panel = Rect(PanelActualSpeed.get()))
            lap->anchoredPosition.y = panel->anchoredPosition.y - 120;
    if (!Laps) {
        Show(TextLaps, false);
        Show(TextLapsTotal, false);
    }
    // The lap counter takes over the place of TextPosition, which the loop below hides.
    if (engine::Text* laps = TextLaps.get())
        if (engine::RectTransform* at = Rect(TextPosition.get()))
            if (engine::RectTransform* mine = Rect(&laps->gameObject()))
                mine->anchoredPosition = at->anchoredPosition;

    coins = store.GetInt("coins");
    Countdown = 8;
    Vuelta = 1;
    SetText(TextLapsTotal, "/" + std::to_string(laps()));
    BindRetry();
    for (std::string_view name : kRadarHidden) {
        if (name == "SliderRadar/Handle Slide Area")
            Show(HandleSlideArea, false);
        else if (GameObject* o = rt().Find(name))
            o->SetActive(false);
    }
    PlaceOnStart();
    cambiarCheckpoint();
    BindButtons();
    ShowBalance();
    if (RewardCoins > 25000) floatRewardMultiplicator = 2;
    LogStart();
}

void RadarChallenge::Hold(bool held) {
    if (held) {
        if (auto* b = Handbrake.get()) b->input = 1;
        Show(InfoRace, false);
    } else {
        Show(InfoRace, true);
        Show(PanelRadar, true);
    }
}

void RadarChallenge::OnTriggerEnter(engine::Collider& other) {
    if (!AcceptsPass(other)) return;
    // Tested before CountPass, while the total is still 0 on the first gate.
    if (TotalCheckpoints == 0) Show(HandleSlideArea, true);
    // The slider restarts from where it stands, even in mid-move, while the number jumps to the
    // previous mean. Both must be saved before mediaSpeed and valueSlider are replaced below.
    if (auto* s = SliderRadar.get()) oldSlider = s->value();
    oldSpeed = mediaSpeed;
    CountPass();
    SoundsEffects::PlaySounds(rt(), "FlashRadar");
    if (auto* c = coll.get()) c->SetEnabled(false);
    cambiarCheckpoint();

    const float kmh = ControlCar ? ControlCar->speed() : 0;
    const float shown = kmh * multiplicator;
    if (engine::Text* t = TextActualSpeed.get()) {
        // Compares the unrounded speed, so 92.7 against a target of 93 is red.
        t->color = shown >= velocidaObjetivo ? engine::Color::Green() : engine::Color::Red();
        t->text = engine::FormatF0(shown) + typeVelocity;
    }
    sumaSpeed += kmh;
    Show(Flash, true);
    radarDisable = 0.1f;
    // Above zero means running: Update counts only then, and a new gate restarts the count.
    timerDisable = 0.1f;
    // Switching off first makes a panel still up from the last gate go through activation again.
    Show(PanelActualSpeed, false);
    Show(PanelActualSpeed, true);
    // Needs both CountPass and the addition to sumaSpeed done. The slider value derived from it is
    // 0.5 when the mean equals the target; a mean of 75 against 150 gives 0.25.
    mediaSpeed = Average(sumaSpeed, multiplicator, TotalCheckpoints);
    // A target of 0 is refused when the template is built; the slider stays put if one slips by.
    if (velocidaObjetivo > 0) valueSlider = mediaSpeed * 0.5f / velocidaObjetivo;
}

void RadarChallenge::FinishFrame() {
    engine::PlayState(PanelRadar, "DegradadoNegativo");
    // mediaSpeed is already rounded and in the shown unit, so no multiplicator is applied.
    SetText(TextFinalSpeed, engine::FormatF0(mediaSpeed) + typeVelocity);
}

void RadarChallenge::Update() {
    SoloCourse::Update();
    const float dt = rt().time().deltaTime;
    // Moves 0.2 per second and stops within 0.01, so going from 0.25 to 0.5 takes about 1.2 s. The
    // dead zone keeps the handle from swinging about its goal.
    if (std::fabs(oldSlider - valueSlider) > 0.01f) {
        oldSlider += (valueSlider > oldSlider ? 0.2f : -0.2f) * dt;
        if (auto* s = SliderRadar.get()) s->SetValue(oldSlider);
    }
    // Runs at 100 units per second while more than 20 away, then at 15. The mean is whole, so
    // stopping within 0.45 still prints exactly that number.
    if (const float gap = std::fabs(oldSpeed - mediaSpeed); gap > 0.45f) {
        const float step = (gap > 20 ? 100.0f : 15.0f) * dt;
        oldSpeed += mediaSpeed > oldSpeed ? step : -step;
        SetText(TextMySpeed, engine::FormatF0(oldSpeed) + typeVelocity);
    }
    // Starting from 0.1, the closing state plays from about 1.9 s after the gate and the panel
    // goes off at about 2.5 s. Zero then stops the count.
    if (timerDisable > 0) {
        timerDisable += dt;
        if (timerDisable > 2) engine::PlayState(PanelActualSpeed, "DegradadoNegativo");
        if (timerDisable > 2.6f) {
            Show(PanelActualSpeed, false);
            timerDisable = 0;
        }
    }
}

}  // namespace brontavel
