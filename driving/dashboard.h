#pragma once
// The driving HUD: speedometer, tachometer and gear, the nitro touch button, the tilt of
// pressed buttons, the car reset button, the brake-light and blinking flares, the delayed
// intro animation, the texts switched on at start and the 0-100 km/h timing aid.
#include "driving/car_additions.h"
#include "engine/animator.h"
#include "engine/car_controller.h"
#include "engine/car_dashboard.h"
#include "engine/graphics.h"
#include "engine/ui.h"
#include "engine/vehicle.h"

namespace brontavel {

class DashboardUI : public engine::Component {
  public:
    engine::Ref<engine::Text> KMHtext, KMHenLetra, GearText;
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::Image> linesRPM;
    engine::Ref<engine::GameObject> CanvasObj;
    float RPM = 0, RPMvalue = 0, maxRPM = 0, redRPM = 0;
    bool maG = false;

    // The mph factor of the speedometer.
    static constexpr float kMph = 0.62f;

    void Awake() override;
    void Update() override;

  private:
    engine::Ref<engine::CarDashboardInput> input_;
};

// On the nitro touch button "NOS": holding it holds the gas too.
class NOSFIxed : public engine::Component, public engine::PointerHandler {
  public:
    engine::Ref<engine::GameObject> NosObject, GasObject;
    engine::Ref<engine::TouchButton> Botones, BotonGas;
    engine::Ref<engine::Slider> NosSlider;
    engine::Ref<engine::GameObject> Jugador;
    engine::Ref<engine::CarController> NitroCoche;
    float Nitro = 0;  // the car's nitro level / 100
    int Test = 0;     // 1 while held

    void Start() override;
    void Update() override;
    void OnPointerDown(const engine::PointerEventData&) override;
    void OnPointerUp(const engine::PointerEventData&) override;

  private:
    void Hold(bool held);
};

// Tilts its button 40 degrees about x while pressed.
class AnimationButton : public engine::Component, public engine::PointerHandler {
  public:
    engine::Ref<engine::Button> button;
    engine::Ref<engine::RectTransform> rectTransform;
    bool pressing = false;

    void OnPress(bool isPressed) { pressing = isPressed; }
    void Awake() override;
    void Update() override;
    void OnDisable() override { pressing = false; }
    void OnPointerDown(const engine::PointerEventData&) override { pressing = true; }
    void OnPointerUp(const engine::PointerEventData&) override { pressing = false; }
};

// Puts the player car back upright on a click of ResetPos.
class ResetButton : public engine::Component {
  public:
    engine::Ref<engine::Button> ResetPos;
    engine::Ref<engine::GameObject> Jugador;
    engine::Ref<GameCarController> Controller;

    void Start() override;
    void PulsarReset();
};

// A brake-light flare: brighter while "Brake" is held.
class LensBack : public engine::Component {
  public:
    engine::Ref<engine::LensFlare> BackFlare;
    engine::Ref<engine::GameObject> BrakeObj;
    engine::Ref<engine::TouchButton> BrakeButton;
    bool Pulsando = false;

    void Awake() override;
    void Start() override;
    void Update() override;
};

// A flare on for the first 0.75 s of every 1.5 s.
class LensOnOff : public engine::Component {
  public:
    engine::Ref<engine::LensFlare> MyLens;
    float MyTime = 0;

    void Awake() override;
    void Update() override;
};

// Enables `anim` 1.5 s after the start and removes its own object at 2 s.
class InitialMoment : public engine::Component {
  public:
    float timer = 0;
    engine::Ref<engine::Animator> anim;

    void Update() override;
};

// Switches Text1 .. Text8 on before the first frame.
class QuitarError : public engine::Component {
  public:
    engine::Ref<engine::GameObject> Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8;

    void Start() override;
};

// Times 1 to 100 km/h and stops the game at 100.
class DeCeroACien : public engine::Component {
  public:
    engine::Ref<engine::GameObject> Car;
    engine::Ref<engine::CarController> CarScript;
    float Speed = 0;
    float Acceleration = 0;

    void Start() override;
    void Update() override;
};

}  // namespace brontavel
