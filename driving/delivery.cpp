/*
 * Runs a timed delivery mission in which the mission object stands at the delivery point nearest
 * to the car and a trigger event counts the drop made there. posicionPlayer joins the two halves:
 * MoveZone writes it and OnTriggerEnter reads it. A delivered point is parked high above the map,
 * so the nearest-point search passes it over while others remain. Awake has to find the HUD
 * objects before Start shows and places them.
 */
#include "driving/delivery.h"

#include <cmath>

#include "driving/car_additions.h"
#include "engine/rigid_body.h"
#include "engine/scene_util.h"
#include "shell/sounds_effects.h"

namespace brontavel {

using engine::GameObject;
using engine::Show;

// The point limit is tested before the marks, so 4 drops on 2 marks report the 3 delivery points.
// The marks message is left for totals of 1 to 3, such as 3 drops on 2 marks.
std::string Entrega1::TargetProblem(int total, int marks) {
    if (total < 1) return "no drops to make";
    if (total > kPoints)
        return std::to_string(total) + " drops but only " + std::to_string(kPoints) +
               " delivery points";
    if (total > marks)
        return std::to_string(total) + " drops but only " + std::to_string(marks) + " map marks";
    return "";
}

// Numbers start at 1 and aren't checked, so i must be 1 to 5. The result refers to the field
// itself, which lets Awake assign through it.
engine::Ref<GameObject>& Entrega1::MarcaAt(int i) {
    engine::Ref<GameObject>* all[] = {&Marca1, &Marca2, &Marca3, &Marca4, &Marca5};
    return *all[i - 1];
}

engine::Ref<GameObject>& Entrega1::BrujulaAt(int i) {
    engine::Ref<GameObject>* all[] = {&Brujula1, &Brujula2, &Brujula3, &Brujula4, &Brujula5};
    return *all[i - 1];
}

engine::Vector3& Entrega1::Direccion(int i) {
    engine::Vector3* all[] = {&direccion1, &direccion2, &direccion3};
    return *all[i - 1];
}

float& Entrega1::Distancia(int i) {
    float* all[] = {&distancia1, &distancia2, &distancia3};
    return *all[i - 1];
}

int& Entrega1::Recogido(int i) {
    int* all[] = {&objetivo1recogido, &objetivo2recogido, &objetivo3recogido};
    return *all[i - 1];
}

void Entrega1::Awake() {
    MissionRun::Awake();
    engine::Runtime& r = rt();
    TextObjetivoPursuit = r.Find("TextObjetivoPursuit");
    if (GameObject* o = r.Find("TextObjetivosTotal")) TextoTotalObjetivos = o->GetComponent<engine::Text>();
    for (int i = 1; i <= kMarks; ++i) {
        BrujulaAt(i) = r.Find("Brujula" + std::to_string(i));
        MarcaAt(i) = r.Find("MarcaMision" + std::to_string(i));
    }
    ImageBienHecho = r.Find("ImageBienHecho");
    zone_ = GetComponent<engine::BoxCollider>();
}

void Entrega1::Start() {
    StartRun();
    HideCourseHud();
    HideAll({TextObjetivoPursuit, PanelPursuit});
    if (GameObject* car = Car.get()) PlaceCar(*car, kStart, kStartYaw);
    HideAll({SoundCountMoney, SoundCountdown});
    BindButtons();
    ShowBalance();
    Timer = kTime;
    if (auto* t = TextoTotalObjetivos.get()) t->text = "/" + std::to_string(objetivosTotales);
    // With 3 drops, marks 1 to 3 are shown and 4 and 5 are hidden.
    for (int i = 1; i <= kMarks; ++i) {
        const bool shown = i <= objetivosTotales;
        Show(MarcaAt(i), shown);
        Show(BrujulaAt(i), shown);
        if (GameObject* compass = BrujulaAt(i).get())
            if (auto* image = compass->GetComponent<engine::Image>()) image->color.a = 1;
    }
    for (int i = 1; i <= 3; ++i)
        if (GameObject* mark = MarcaAt(i).get())
            if (auto* rect = mark->GetComponent<engine::RectTransform>())
                rect->anchoredPosition = kMarkPositions[static_cast<size_t>(i - 1)];
}

void Entrega1::Update() {
    const float dt = rt().time().deltaTime;
    VideoFlags();
    if (auto* t = TextoObjetivos.get()) t->text = std::to_string(objetivosRecogidos);
    MoveZone();
    CountdownStep(dt);
    CameraStep();
    if (StartTimer == 1) TimerOn();
    if (objetivosRecogidos <= 2 && Countdown > 0.5f)
        if (auto* b = HBrakeS.get()) b->input = 1;
    if (won()) {
        EndSteps(dt);
        Show(MisionSuperedaText, true);
        WonResult(dt);
        if (auto* t = FinalTime.get()) t->text = MissionClock(Timer);
        SetPlayerPosition(false);
    }
    if (Timer <= 0) {
        noCompleted = 1;
        EndSteps(dt);
        LostResult();
    }
    ButtonSwap(dt);
    BalanceStep(dt);
    Pulse(dt);
}

// Timer itself may fall below zero, which Update reads as a lost run; the parts come from a copy
// held at 0. With 75.5 s left they are 1, 15 and 50, so miliseconds holds hundredths.
void Entrega1::TimerOn() {
    Timer -= rt().time().deltaTime;
    const float t = Timer > 0 ? Timer : 0;
    minutes = std::trunc(std::fmod(t / 60, 60.0f));
    seconds = std::trunc(std::fmod(t, 60.0f));
    miliseconds = static_cast<float>(static_cast<int>(std::trunc(t * 100)) % 100);
    if (auto* text = TextTimer.get()) text->text = MissionClock(Timer);
}

void Entrega1::MoveZone() {
    GameObject* car = Car.get();
    if (!car) return;
    const engine::Vector3 at = car->transform().position();
    for (int i = 1; i <= kPoints; ++i) Distancia(i) = engine::Vector3::Distance(at, Direccion(i));
    for (int i = 1; i <= kPoints; ++i) {
        // A point wins only when it is strictly closer than both others; on a tie the zone and
        // posicionPlayer stay as they were.
        bool nearest = true;
        for (int j = 1; j <= kPoints; ++j)
            if (j != i && !(Distancia(i) < Distancia(j))) nearest = false;
        if (nearest) {
            transform().SetPosition(Direccion(i));
            posicionPlayer = i;
            return;
        }
    }
}

void Entrega1::Pulse(float dt) {
    timeMove += dt;
    engine::BoxCollider* box = zone_.get();
    float centre = timeMove < 0.1f ? kLowCentre : kHighCentre;
    if (timeMove > kPulse) {
        timeMove = 0;
        centre = kLowCentre;
    }
    if (box && box->center().y != centre) box->SetCenter({box->center().x, centre, box->center().z});
}

void Entrega1::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag("PlayerColl")) return;
    // A drop counts while the run is neither won nor lost, and at a point still to deliver.
    if (won() || lost() || Timer <= 0) return;
    if (posicionPlayer < 1 || posicionPlayer > kPoints || Recogido(posicionPlayer) == 1) return;
    // The controller's speed comes first; without it the body's m/s are converted, so 4 m/s is
    // 14.4 km/h and counts, while 5 m/s is 18 and doesn't. With neither source the speed stays 0
    // and the drop counts.
    float kmh = 0;
    if (auto* c = ControlesCoche.get())
        kmh = c->speed();
    else if (GameObject* car = Car.get())
        if (auto* body = car->GetComponent<engine::RigidBody>()) kmh = body->velocity().Magnitude() * 3.6f;
    if (kmh >= kDropKmh) return;
    Show(BienHecho, true);
    engine::PlayState(ImageBienHecho, "Bien hecho anim");
    SoundsEffects::PlaySounds(rt(), "Checkpoint");
    const int i = posicionPlayer;
    Recogido(i) = 1;
    // Point 2 goes to height 3100, for example. The steps of 100 keep parked points at different
    // distances from a car near the ground.
    Direccion(i) = {0, 3000 + 100.0f * static_cast<float>(i - 1), 0};
    ++objetivosRecogidos;
    Show(MarcaAt(i), false);
    Show(BrujulaAt(i), false);
    if (objetivosRecogidos == objetivosTotales) completed = 1;
}

}  // namespace brontavel
