#pragma once
// The timed delivery run: the car starts at a fixed pose, a countdown holds it, then it has
// 120 s to stop at the delivery points. The mission object is the drop zone: it stands at the
// point nearest to the car and its trigger pulses up and down every 0.2 s, so that a car
// standing in it is tested again; a drop counts below 15 km/h.
#include <array>
#include <string>

#include "driving/mission_run.h"
#include "engine/physics.h"

namespace brontavel {

class Entrega1 : public MissionRun {
  public:
    static constexpr float kTime = 120;         // s to make the drops
    static constexpr float kDropKmh = 15;       // a drop counts below this speed
    static constexpr int kMarks = 5;            // map and compass marks on the HUD
    static constexpr int kPoints = 3;           // delivery points
    static constexpr float kPulse = 0.2f;       // s of the trigger's up-and-down cycle
    static constexpr float kLowCentre = 1, kHighCentre = 10;
    static inline const engine::Vector3 kStart{-1111, 0.5f, -129};
    static constexpr float kStartYaw = 90;
    static constexpr std::array<engine::Vector2, 3> kMarkPositions{
        {{191, 545}, {612, 721}, {487, 545}}};

    engine::Ref<engine::GameObject> TextObjetivoPursuit;
    engine::Ref<engine::Text> TextoTotalObjetivos;
    engine::Ref<engine::GameObject> Brujula1, Brujula2, Brujula3, Brujula4, Brujula5;
    engine::Ref<engine::GameObject> Marca1, Marca2, Marca3, Marca4, Marca5;
    engine::Ref<engine::GameObject> ImageBienHecho;

    int objetivosRecogidos = 0;
    int objetivosTotales = 3;
    int Race2Completed = 0;
    engine::Vector3 direccion1{-2014, 0, -1147}, direccion2{-672, 0, -591},
        direccion3{-1083, 0, -1148};
    float distancia1 = 0, distancia2 = 0, distancia3 = 0;
    int objetivo1recogido = 0, objetivo2recogido = 0, objetivo3recogido = 0;
    int posicionPlayer = 0;  // 1..3: the point the zone stands at
    float timeMove = 0;

    const char* completedKey() const override { return "Race2Completed"; }
    int& completedCopy() override { return Race2Completed; }

    // Why a run with `total` drops can't be set up on a HUD with `marks` marks ("" when it
    // can): the drops must be between 1 and the delivery points, and each needs its marks.
    static std::string TargetProblem(int total, int marks);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void TimerOn();

    // Mark i (1..5), compass mark i, delivery point i (1..3) and its fields.
    engine::Ref<engine::GameObject>& MarcaAt(int i);
    engine::Ref<engine::GameObject>& BrujulaAt(int i);
    engine::Vector3& Direccion(int i);
    float& Distancia(int i);
    int& Recogido(int i);

  private:
    void MoveZone();
    void Pulse(float dt);
    engine::Ref<engine::BoxCollider> zone_;
};

}  // namespace brontavel
