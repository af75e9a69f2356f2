/*
 * Small, independent components for the driving screen: gauges, nitro and reset buttons, button
 * tilt, flares, start-up effects and a timing aid. They share no state with one another; each
 * finds its objects in Awake, Start or on a press, and most then refresh from them in Update. A
 * missing object generally means that part is skipped.
 */
#include "driving/dashboard.h"

#include <cmath>
#include <string>

#include "engine/runtime.h"
#include "engine/scene_util.h"

namespace brontavel {

namespace {

// Formatted without decimals: halves away from zero.
std::string Whole(float v) {
    return std::to_string(std::lround(v));
}

engine::CarController* PlayerController(engine::Runtime& rt, engine::GameObject** car = nullptr) {
    // The optional out parameter receives the car even when it has no controller, and null when
    // there is no car.
    engine::GameObject* o = rt.Find("Player(Clone)");
    if (car) *car = o;
    return o ? o->GetComponent<engine::CarController>() : nullptr;
}

}  // namespace

// ---- speedometer and tachometer

void DashboardUI::Awake() {
    if (engine::GameObject* o = CanvasObj.get()) input_ = o->GetComponent<engine::CarDashboardInput>();
}

void DashboardUI::Update() {
    engine::CarDashboardInput* in = input_.get();
    engine::CarController* car = in ? in->activeCar() : nullptr;
    if (!car) return;
    RPM = car->rpm();
    // The limits are read once, the first time the engine turns above 100, and maG prevents a
    // second read. A maximum of 7000 puts the red zone above 5000.
    if (RPM > 100 && !maG) {
        maxRPM = car->maxEngineRpm();
        redRPM = maxRPM - 2000;
        maG = true;
    }
    // Nothing to divide by before the maximum is known: the bar stays empty.
    RPMvalue = maxRPM > 0 ? RPM / maxRPM : 0;
    if (engine::Slider* s = slider.get()) s->SetValue(RPMvalue);
    if (engine::Image* lines = linesRPM.get())
        lines->color = RPM > redRPM ? engine::Color::Red() : engine::Color::White();
    if (engine::Text* speed = KMHtext.get()) {
        const bool mph = rt().Get<engine::CarControllerSettings>().units == engine::SpeedUnit::Mph;
        // The input reports km/h, so only the mph display needs the factor.
        speed->text = Whole(mph ? in->KPH() * kMph : in->KPH());
        if (engine::Text* unit = KMHenLetra.get()) unit->text = mph ? "MPH" : "KMH";
    }
    // In neutral or during a gear change the last text stays. Gears count from 0, so gear 0 reads
    // "1"; a direction other than 1 reads "R".
    if (engine::Text* gear = GearText.get(); gear && !in->IsInNeutral() && !in->IsChangingGear())
        gear->text = in->Direction() == 1 ? Whole(in->Gear() + 1) : std::string("R");
}

// ---- nitro button

void NOSFIxed::Start() {
    Test = 0;
    if (engine::GameObject* o = NosObject.get()) Botones = o->GetComponent<engine::TouchButton>();
    if (engine::GameObject* o = GasObject.get()) BotonGas = o->GetComponent<engine::TouchButton>();
    // A car that is already assigned is kept and only its missing controller is filled in;
    // otherwise both come from the scene.
    if (!Jugador) {
        engine::GameObject* car = nullptr;
        NitroCoche = PlayerController(rt(), &car);
        Jugador = car;
    } else if (!NitroCoche) {
        NitroCoche = Jugador->GetComponent<engine::CarController>();
    }
}

void NOSFIxed::Update() {
    // The level is scaled by 100 for the slider: 50 gives 0.5. Without a car the last value stays.
    if (engine::CarController* car = NitroCoche.get()) Nitro = car->nitro.level / 100;
    if (engine::Slider* s = NosSlider.get()) s->SetValue(Nitro);
}

void NOSFIxed::Hold(bool held) {
    // One finger works both buttons, so nitro is held together with the gas and both are let go
    // together.
    if (engine::TouchButton* b = Botones.get()) b->pressed = held;
    if (engine::TouchButton* b = BotonGas.get()) b->pressed = held;
    Test = held ? 1 : 0;
}

void NOSFIxed::OnPointerDown(const engine::PointerEventData&) {
    Hold(true);
}

void NOSFIxed::OnPointerUp(const engine::PointerEventData&) {
    Hold(false);
}

// ---- pressed-button tilt

void AnimationButton::Awake() {
    // References that are already set are kept.
    if (!button) button = GetComponent<engine::Button>();
    if (!rectTransform) rectTransform = GetComponent<engine::RectTransform>();
}

void AnimationButton::Update() {
    engine::Button* b = button.get();
    // Dropping the press here means a button that is enabled again lies flat until it is pressed
    // anew.
    if (b && !b->interactable) {
        pressing = false;
        return;
    }
    if (engine::RectTransform* r = rectTransform.get())
        r->localRotation = pressing ? engine::Vector3{40, 0, 0} : engine::Vector3{};
}

// ---- reset button

void ResetButton::Start() {
    if (engine::Button* b = ResetPos.get())
        b->onClick.AddListener(engine::WhileAlive(this, &ResetButton::PulsarReset));
}

void ResetButton::PulsarReset() {
    // Looked up on each press, so a car that has been replaced since the last one is still found.
    engine::GameObject* car = rt().Find("Player(Clone)");
    Jugador = car;
    Controller = car ? car->GetComponent<GameCarController>() : nullptr;
    if (GameCarController* c = Controller.get()) c->RestartVehicle();
}

// ---- flares

void LensBack::Awake() {
    BrakeObj = rt().Find("Brake");
    if (engine::GameObject* o = BrakeObj.get()) BrakeButton = o->GetComponent<engine::TouchButton>();
}

void LensBack::Start() {
    BackFlare = GetComponent<engine::LensFlare>();
}

void LensBack::Update() {
    engine::TouchButton* brake = BrakeButton.get();
    // A missing brake button counts as released, which leaves the flare at 0.3.
    Pulsando = brake && brake->pressed;
    if (engine::LensFlare* f = BackFlare.get()) f->brightness = Pulsando ? 0.6f : 0.3f;
}

void LensOnOff::Awake() {
    MyLens = GetComponent<engine::LensFlare>();
}

void LensOnOff::Update() {
    MyTime += rt().time().deltaTime;
    if (engine::LensFlare* f = MyLens.get()) {
        // Blinks with a period of 1.5 s, on for the first half and off for the second; at exactly
        // 0.75 the state is left alone.
        if (MyTime < 0.75f)
            f->SetEnabled(true);
        else if (MyTime > 0.75f)
            f->SetEnabled(false);
    }
    if (MyTime > 1.5f) MyTime = 0;
}

// ---- start-up effects

void InitialMoment::Update() {
    timer += rt().time().deltaTime;
    // The animator starts after 1.5 s, and half a second later this object, no longer needed, is
    // destroyed.
    if (timer > 1.5f)
        if (engine::Animator* a = anim.get()) a->SetEnabled(true);
    if (timer > 2) rt().Destroy(&gameObject());
}

void QuitarError::Start() {
    for (auto* t : {&Text1, &Text2, &Text3, &Text4, &Text5, &Text6, &Text7, &Text8})
        engine::Show(*t, true);
}

// ---- 0-100 timing aid

void DeCeroACien::Start() {
    engine::GameObject* car = nullptr;
    // Found once at the start; without a car, Update does nothing.
    CarScript = PlayerController(rt(), &car);
    Car = car;
}

void DeCeroACien::Update() {
    engine::CarController* car = CarScript.get();
    if (!car) return;
    Speed = car->speed();
    // Sums frame time only strictly between 1 and 100, so standing still adds nothing. Reaching
    // 100 sets the time scale to 0, which freezes the game with the result still in Acceleration.
    if (Speed > 1 && Speed < 100) Acceleration += rt().time().deltaTime;
    if (Speed >= 100) rt().time().timeScale = 0;
}

}  // namespace brontavel
