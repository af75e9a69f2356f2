#pragma once
// The course machinery the challenges share: path points passed in order through one moving
// checkpoint, the 8 s countdown with the car held, the running clock and laps, the finish
// screen with its result 4.5 s later, the class reward paid only on collect (with the bonus
// video), and the way back to free roam in the same scene. A challenge kind derives from
// ChallengeCourse and adds what it does differently.
#include <span>
#include <string>
#include <string_view>

#include "driving/challenge_rewards.h"
#include "engine/material.h"
#include "engine/physics.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "engine/vehicle.h"
#include "shell/rewarded_request.h"

namespace brontavel {

class GameCarController;
class GameCarCamera;
class AdmobManagerRewarded;

// The yaw (degrees) a car faces when placed on this point; pitch and roll 0.
class DirectionCheckpoint : public engine::Component {
  public:
    float rotationDir = 0;
};

// "01:07:42" (the running clock) or, with `finalTime`, "01:07.42": minutes, seconds and
// hundredths, two digits each.
std::string ClockText(int minutes, int seconds, int hundredths, bool finalTime);
std::string CourseClock(float seconds, bool finalTime = false);

class ChallengeCourse : public engine::Component {
  public:
    // Set in the template.
    engine::Ref<engine::GameObject> Checkpoint;    // the object that moves along the path
    engine::Ref<engine::GameObject> posPlayerObj;  // the player's start marker
    engine::MaterialRef NormalMat, FinishMat;
    int numTotalCheckpoints = 0;     // passes of the whole race before the class extra
    int numTotalCheckpointsLap = 0;  // L, the path points of one lap

    int CuentaCheckpoints = 0;
    int TotalCheckpoints = 0;
    int Vuelta = 0;
    float Countdown = 0;
    int StartTimer = 0;
    float Timer = 0;
    float minutes = 0, seconds = 0, miliseconds = 0;
    int RewardCoins = kUnlistedClassReward;
    float RewardFloat = 0;
    int floatRewardMultiplicator = 1;
    float TimerFinalMenu = 0;
    int ZonaMenu = 0;
    float TimerMenu = 0;
    int coins = 0;
    float MoneySuperior = 0;
    int collected = 0;
    int VideoLoad = 0, VideoVisto = 0;
    bool showVideo = false;
    bool HaVistoRewarded = false;
    std::string rangeRace;
    int challengeComplete = 0;
    float timerColl = 0;
    float timerDestroyer = 0;
    bool disableUpdate = false;
    engine::Vector3 initialPos{};
    engine::Quaternion initialRot{};

    // The template's copy, destroyed when free roam is restored.
    engine::Ref<engine::GameObject> challengeRoot;
    // The player car and its controller.
    engine::Ref<engine::GameObject> Car;
    engine::Ref<GameCarController> ControlCar;

    // The HUD and scene objects, looked up by name when the challenge is created.
    engine::Ref<engine::GameObject> RaceUI, FondoInicial, ControllerButtons, SoundCountdown,
        InfoRace, InfoLap, WrongWay, Flash, CheckpointPassed, MapCanvas, PanelFinish, Primero,
        Ultimo, PanelX2, PanelSuperior, SoundCountMoney, ButtonGoToGarage, TextLeave,
        TextContinue, FadeOffObj, GhostPlayerObj, RewardedObj, ManagerObj;
    engine::Ref<engine::TouchButton> Handbrake;
    engine::Ref<GameCarCamera> VexorCamera;
    engine::Ref<engine::Text> TextCountdown, TextLaps, TextLapsTotal, TextTimer, TextFinalTime,
        TextCoins, TextReward, TextCoinsSuperior;
    engine::Ref<engine::Button> ButtonMinimap, BCollect, BCollectx2, BConfirmarReward,
        ButtonSiguientePrueba, ButtonRestart, ButtonSalirP;

    // The number of laps (after the class extra); 0 for a course without path points.
    int laps() const;
    bool finished() const { return TotalCheckpoints == numTotalCheckpoints; }
    // The challenge's number, read from its selector.
    virtual int number() const = 0;

    // Buttons.
    void RecogerRecompensa();
    void RewardedCoinsX2();
    void RecogerRecompensaX2();
    void continuar();

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

  protected:
    virtual ChallengeKind kind() const = 0;
    // "Race", "Radar" or "Parkour": the selector, the completed key and the events.
    std::string_view typeName() const;
    // The interstitial game type of the kind: 1 race, 2 radar, 3 parkour.
    int gameType() const;
    virtual bool Won() const = 0;
    // The badge of a won challenge on the finish screen.
    virtual const engine::Ref<engine::GameObject>& WonBadge() const { return Primero; }

    // Steps of the kinds, in the order of the per-frame list.
    virtual void BeforeCountdown() {}  // after the rewarded flags
    virtual void Hold(bool held);      // while unfinished: held above 0.5 s of countdown
    virtual void FinishFrame();        // every frame of the finish screen, before the result
    virtual void LeaveDone();          // 0.9 s after the leave, before the objects go
    virtual void cambiarCheckpoint();

    // Shared steps of the start.
    void CalculeReward();
    void HideAtStart(std::span<const std::string_view> names);
    void PlaceOnStart();
    void BindButtons();
    void ShowBalance();
    void LogStart();
    // A pass of the player's trigger that counts: not finished, not left.
    bool AcceptsPass(const engine::Collider& other) const;
    // The lap completion and lap text, then one more checkpoint passed.
    void CountPass();
    // A car on a path point (or the start pose), 0.5 higher, level with the point's yaw.
    void PutOnPoint(engine::GameObject& car, int cuenta);

    AdmobManagerRewarded* rewarded() const;
    engine::GameObject* PathPoint(int index) const;
    engine::Ref<engine::Collider> coll;

  private:
    RewardedRequest bonusVideo_;  // the bonus video asked for by "BCollectx2"
    bool bonusEarned_ = false;    // and its reward earned
    void CollectReward(bool withBonus);
    void FinishScreen(float dt);
    void LeaveClock(float dt);
    bool leaving_ = false;
    bool left_ = false;
};

}  // namespace brontavel
