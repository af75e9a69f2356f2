#pragma once
// The lap race against five AI opponents: the race on "CheckpointPlayer", the opponents'
// checkpoints and respawns (RaceAI), the player's progress along the course's waypoints
// (PosicionPlayer, on the player car) and the ranking of the six cars (Posiciones6Player on
// "RaceManager").
#include <array>

#include "driving/car_additions.h"
#include "driving/course.h"
#include "engine/ai_car.h"

namespace brontavel {

class PosicionPlayer;
class Posiciones6Player;

class Race : public ChallengeCourse {
  public:
    engine::Ref<engine::GameObject> Check1, Check2;  // tie-break reference points

    int currentWayPlayer = 0, currentTheWayPlayer = 0;
    int PosPlayer = 0;
    int RaceInt = 0;
    float TimerWrongWay = 0;
    int StartTimerWrongWay = 0;
    bool respawn = false;
    float respawnTime = 0;
    float Check1Car1 = 0, Check1Car2 = 0, Check1Car3 = 0, Check1Car4 = 0, Check1Car5 = 0,
          Check1Car6 = 0;
    float Check2Car1 = 0, Check2Car2 = 0, Check2Car3 = 0, Check2Car4 = 0, Check2Car5 = 0,
          Check2Car6 = 0;
    float DistanciaCar1 = 0, DistanciaCar2 = 0, DistanciaCar3 = 0, DistanciaCar4 = 0,
          DistanciaCar5 = 0, DistanciaCar6 = 0;

    engine::Ref<PosicionPlayer> ProgresoPlayer;  // the player's tracker
    // The opponents "CarAI1(Clone)" .. "CarAI5(Clone)": their cars, controllers and drivers.
    engine::Ref<engine::GameObject> Car2, Car3, Car4, Car5, Car6;
    engine::Ref<GameCarController> ControlAI2, ControlAI3, ControlAI4, ControlAI5, ControlAI6;
    engine::Ref<GameAiCarController> AI2, AI3, AI4, AI5, AI6;
    engine::Ref<Posiciones6Player> positions;

    int number() const override { return RaceInt; }
    // The six cars' distances to Check1 and Check2 and their means (1 = the player).
    void CalculateDistance();
    // Opponent k (1..5): its car, controller and driver.
    engine::GameObject* Opponent(int k) const;
    GameCarController* OpponentControl(int k) const;
    GameAiCarController* OpponentDriver(int k) const;
    float& Distancia(int car);  // DistanciaCar<car>, car 1..6

    void Awake() override;
    void Start() override;

  protected:
    ChallengeKind kind() const override { return ChallengeKind::Race; }
    bool Won() const override { return PosPlayer == 1; }
    void BeforeCountdown() override;
    void Hold(bool held) override;
    void FinishFrame() override;
    void LeaveDone() override;
};

// One opponent: loads its car from the 16th character of its own object's name, places it,
// follows its checkpoints and puts it back on the course when it gets lost.
class RaceAI : public engine::Component {
  public:
    engine::Ref<engine::GameObject> posPlayerObj, posPlayerAI, posCheckpoint;
    engine::Vector3 initialPos{};
    engine::Quaternion initialRot{};
    int CuentaCheckpoints = 0;
    int currentWayPlayer = 0, currentTheWayPlayer = 0;
    engine::Ref<GameAiCarController> ProgresoJugador;
    engine::Ref<engine::GameObject> Car;
    engine::Ref<engine::Collider> coll;
    float timerColl = 0;
    bool respawn = false;
    float respawnTime = 0;
    engine::Ref<Race> raceScript;
    char num = 0;
    int numInt = 0;
    std::string range;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void cambiarCheckpoint();

  private:
    void loadCar();
    void findCar();
    void createCarInPos();
};

// The player's progress along "Waypoints Container", counted the way the AI drivers count.
class PosicionPlayer : public engine::Component {
  public:
    engine::Ref<engine::GameObject> WayGO;
    engine::Ref<engine::WaypointContainer> waypointsContainer;
    int currentWaypoint = 0;
    int TheWaypoint = 0;
    int TheUltimate = 0;
    int lap = 0;
    int totalWaypointPassed = 0;
    int nextWaypointPassRadius = 40;
    int backWaypointPassRadius = 40;
    engine::Ref<engine::RigidBody> rb;

    void Start() override;
    void Update() override;
    void RestarOne();
};

// The player's position among the six cars, every 0.05 s; after 60 s the opponents lose a
// fifth of their torque while the player is not first.
class Posiciones6Player : public engine::Component {
  public:
    int Posicion = 0;
    engine::Ref<engine::Text> TextPosition;
    engine::Ref<engine::GameObject> Jugador;
    engine::Ref<PosicionPlayer> ProgresoJugador;
    int CheckpointsJugador = 0, LapsJugador = 0;
    int currentWayPlayer = 0, currentTheWayPlayer = 0;
    engine::Ref<engine::GameObject> CheckpointGO;
    engine::Ref<Race> Distancia1;
    engine::Ref<engine::GameObject> Car2, Car3, Car4, Car5, Car6;
    engine::Ref<GameAiCarController> ProgresoCar2, ProgresoCar3, ProgresoCar4, ProgresoCar5,
        ProgresoCar6;
    int CheckpointsCar2 = 0, CheckpointsCar3 = 0, CheckpointsCar4 = 0, CheckpointsCar5 = 0,
        CheckpointsCar6 = 0;
    int LapsCar2 = 0, LapsCar3 = 0, LapsCar4 = 0, LapsCar5 = 0, LapsCar6 = 0;
    float DistanciaCar1 = 0, DistanciaCar2 = 0, DistanciaCar3 = 0, DistanciaCar4 = 0,
          DistanciaCar5 = 0, DistanciaCar6 = 0;
    float power1 = 0, power2 = 0, power3 = 0, power4 = 0, power5 = 0;
    float lowUpdate = 0;
    float timerNoHelp = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

    // The position from the player's waypoints passed c and the opponents' a: 1 when all are
    // below, 1 + those above when none ties; a tie for first with one opponent goes by the
    // distances (`closer`: the player's is smaller, `fartherOrEqual` otherwise); any other
    // tie keeps `previous`.
    enum class Tie { None, PlayerCloser, PlayerFarther, Equal };
    static int Rank(int c, const std::array<int, 5>& a, int previous, Tie tie);
    // Which opponent (0..4) alone ties the player for first, or -1.
    static int TieForFirst(int c, const std::array<int, 5>& a);

  private:
    void Evaluate();
};

}  // namespace brontavel
