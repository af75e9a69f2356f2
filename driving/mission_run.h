#pragma once
// What the delivery run and the police escape share: the HUD objects they look up when they
// are created, the 8 s countdown, the camera, the end steps, the result screen with its
// count-up, the collect and bonus buttons and the balance panel.
#include <string>

#include "engine/runtime.h"
#include "engine/ui.h"
#include "engine/vehicle.h"
#include "shell/rewarded_request.h"

namespace brontavel {

class AdmobManagerRewarded;
class GameCarCamera;
class GameCarController;
class PosicionPlayer;

// "01:59.25": minutes, seconds and hundredths of the time left, each truncated; a time
// below 0 reads 00:00.00.
std::string MissionClock(float seconds);

class MissionRun : public engine::Component {
  public:
    static constexpr float kCountdown = 8;
    static constexpr int kReward = 12000;
    static constexpr int kRepeatReward = 1000;  // once the mission was collected before
    static constexpr int kBonus = 2000;
    static constexpr float kCountUpPerSecond = 7500;
    static constexpr float kResultDelay = 4.5f;

    // HUD objects, found by name at creation (active objects only).
    engine::Ref<engine::GameObject> ControllerButtons, PanelPursuit, WrongWay, LastLap,
        InfoCarreraObj, PanelFinish, ManagerObj, FinalPos1, FinalPosUltimo, TextPosition,
        BackToGarage, SoundCountMoney, SoundCountdown, PanelSuperior, MinimapaCanvas,
        MisionSuperedaText, PanelX2, BienHecho;
    engine::Ref<engine::Text> TextVueltas, TextTotalVueltas, TextTimer, TextCountdown, FinalTime,
        TextRewardedCoins, TextRecompensa, TextMoneySuperior, TextoObjetivoRace,
        TextoObjetivoEntregas, TextoObjetivos;
    engine::Ref<engine::Button> Collectx2, Collect, Restart, ButtonNextPrueba, BConfirmarReward;
    engine::Ref<engine::GameObject> HandBrakeObj;
    engine::Ref<GameCarCamera> Camera;
    engine::Ref<AdmobManagerRewarded> RewardScript;

    // The run.
    engine::Ref<engine::GameObject> Car;
    engine::Ref<GameCarController> ControlesCoche;
    int StartTimer = 0;
    float Timer = 0;
    float minutes = 0, seconds = 0, miliseconds = 0;
    engine::Ref<engine::TouchButton> HBrakeS;
    float Countdown = 0;
    int RewardCoins = kReward;
    float RewardFloat = 0;
    engine::Ref<PosicionPlayer> PlyrPos;
    float TimerFinalMenu = 0, TimerMenu = 0;
    int ZonaMenu = 0;
    float MoneySuperior = 0;
    int collected = 0;
    int coins = 0;
    int completed = 0, noCompleted = 0;
    int VideoLoad = 0, VideoVisto = 0;
    // The bonus video was asked for by this run (after its win), and its reward earned.
    bool videoPedido = false;
    bool bonusEarned = false;
    RewardedRequest bonusVideo;

    // Buttons.
    void RecogerRecompensa();
    void RewardedCoinsX2();
    void RecogerRecompensaX2();

    bool won() const { return completed == 1; }
    bool lost() const { return noCompleted == 1; }
    // The key that marks the mission as collected, and its copy.
    virtual const char* completedKey() const = 0;
    virtual int& completedCopy() = 0;

    void Awake() override;

  protected:
    // Start steps shared by both missions: the car, coins and the repeat reward, the handbrake
    // button, the countdown, "/4" for the laps, the listeners and the balance.
    void StartRun();
    void BindButtons();
    void ShowBalance();
    void HideAll(std::initializer_list<engine::Ref<engine::GameObject>> objects);
    // The race's and the result screen's objects, hidden at a mission's start.
    void HideCourseHud();
    void PlaceCar(engine::GameObject& car, engine::Vector3 at, float yaw);
    void VideoFlags();
    void CountdownStep(float dt);
    void CameraStep();
    void EndSteps(float dt);
    // The won screen from 4.5 s on: buttons unless collected, the reward counted up.
    void WonResult(float dt);
    void LostResult();
    void ButtonSwap(float dt);
    void BalanceStep(float dt);
    void SetPlayerPosition(bool on);

  private:
    void Pay(bool withBonus);
};

}  // namespace brontavel
