/*
 * A timed checkpoint run built on SoloCourse, plus zones that change a car's engine torque. On
 * waking, Parkour looks up its time and checkpoint labels; on start it shortens the time to beat
 * for the class, fills the labels and places the car. Checkpoint hits go through the base class,
 * and the label follows its count. FasterZone reads the course's class once and either removes
 * itself or remembers the car's torque, which its enter, exit and disable handlers then work from.
 */
#include "driving/hud_text.h"
#include "driving/parkour.h"

#include "driving/car_additions.h"
#include "engine/scene_util.h"

namespace brontavel {

using engine::GameObject;
using engine::Show;

namespace {

using hud::SetText;

constexpr std::string_view kParkourHidden[] = {
    "Primero",        "WrongWay",         "InfoLap",
    "Ultimo",         "BCollectx2",       "BCollect",
    "ButtonRestart",  "ButtonGoToGarage", "ButtonSiguientePrueba",
    "SliderRadar",    "PanelActualSpeed", "Flash",
    "TextFinalSpeed", "TextVUELTA",       "TextPosition",
    "TextLaps"};
constexpr std::string_view kParkourHiddenAfterTexts[] = {
    "TextCountdown",       "InfoRace",          "PanelFinish",
    "PanelSuperior",       "PanelX2",           "TextObjetivoEntrega",
    "TextObjetivoRace",    "MisionCompletada",  "BienHecho",
    "TextObjetivoPursuit", "TextObjetivoRadar", "PanelPursuit",
    "SoundCountMoney",     "SoundCountdown"};

}  // namespace

void Parkour::Awake() {
    SoloCourse::Awake();
    auto text = [&](const char* name) {
        GameObject* o = rt().Find(name);
        return engine::Ref<engine::Text>(o ? o->GetComponent<engine::Text>() : nullptr);
    };
    TextTimeObjetivo = text("TextTimeObjetivo");
    TextCheckpoints = text("TextCheckpoints");
    TextCheckpointsTotal = text("TextCheckpointsTotal");
    numTotalCheckpointsLap = 0;  // one run, no laps
}

void Parkour::Start() {
    CalculeReward();
    // The class's parkourTime is taken off the base time in place, so this must run once per
    // course: with 60 and a row of 12, the limit becomes 48, which Won() compares with Timer.
    // Without a row the base time stands.
    if (auto row = RewardFor(rangeRace)) tiempoABatir -= row->parkourTime;
    SetText(TextTimeObjetivo, CourseClock(tiempoABatir));

    auto& store = rt().store();
    if (!Car) {
        Car = rt().Find("Player(Clone)");
        if (GameObject* car = Car.get()) ControlCar = car->GetComponent<GameCarController>();
    }
    coins = store.GetInt("coins");
    ParkourInt = store.GetInt("ParkourInt");
    Countdown = 8;
    const std::string total = "/" + std::to_string(numTotalCheckpoints);
    SetText(TextLapsTotal, total);

    HideAtStart(kParkourHidden);
    SetText(TextCheckpoints, "0");
    SetText(TextCheckpointsTotal, total);
    HideAtStart(kParkourHiddenAfterTexts);

    BindButtons();
    BindRetry();
    ShowBalance();
    PlaceOnStart();
    cambiarCheckpoint();
    if (RewardCoins > 25000) floatRewardMultiplicator = 2;
    LogStart();
}

void Parkour::OnTriggerEnter(engine::Collider& other) {
    // The base class decides whether the hit counts. Comparing its total before and after keeps
    // other colliders from rewriting the label.
    const int before = TotalCheckpoints;
    SoloCourse::OnTriggerEnter(other);
    if (TotalCheckpoints != before) SetText(TextCheckpoints, std::to_string(CuentaCheckpoints));
}

// ---- speed zones

void FasterZone::Start() {
    // Without a linked course the zone keeps the class set on it.
    if (Parkour* p = parkourScript.get()) rangeRace = p->rangeRace;
    if (rangeRace != "D") {
        rt().Destroy(&gameObject());
        return;
    }
    if (GameObject* car = rt().Find("Player(Clone)"))
        ControlesCoche = car->GetComponent<GameCarController>();
    if (GameCarController* c = ControlesCoche.get()) power = c->engineTorque;
}

void FasterZone::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag("PlayerColl")) return;
    if (GameCarController* c = ControlesCoche.get()) {
        // Set from the remembered torque, not multiplied in place, so entering twice does not add
        // up: 500 gives 1000 both times.
        c->engineTorque = power * 2;
        inside_ = true;
    }
}

void FasterZone::OnTriggerExit(engine::Collider& other) {
    if (!other.gameObject().CompareTag("PlayerColl")) return;
    GiveBack();
}

void FasterZone::OnDisable() {
    // Leaving the trial (or switching the zone off) with the car inside gives the torque back.
    if (inside_) GiveBack();
}

// Shared by the exit and the disable path. The flag is cleared even when the car is gone, so a
// later disable does not restore twice.
void FasterZone::GiveBack() {
    if (GameCarController* c = ControlesCoche.get()) c->engineTorque = power;
    inside_ = false;
}

}  // namespace brontavel
