#pragma once
// The garage's car carousel: the roster on display, buying and unlocking, the selected car,
// the stat bars, the new-car badge, the new-car intro and the store-review flow.
#include <array>
#include <string>

#include "engine/runtime.h"
#include "engine/ui.h"
#include "garage/customization_base.h"
#include "cars/definitions.h"

namespace brontavel {

class ManagerMenu;
class BloqueoAleron;

// Destroys its own object 1.5 s after it appears (the categories' fake loading overlay).
class FakeLoading : public engine::Component {
  public:
    float timer = 0;
    void Update() override;
};

class ChangeCar : public engine::Component {
  public:
    ChangeCar();

    // ---- roster values (constructor defaults, from the roster table)
    std::array<int, kRosterSize> price{};  // car1..car15 (index n)
    std::array<float, kRosterSize> powerCar{};
    std::array<float, kRosterSize> speedCar{};
    float maxPowerCar = 2.15f, maxSpeedCar = 435;
    float distanceSTO = 200, distanceCar1 = 15, distanceCar2 = 30;
    int totalRecompensas = 50, numRaces = 6, numRadars = 5, numParkour = 3;
    float milleConversion = 0.621371f;
    float timeToComment = 180;

    // ---- state
    int Carint = 0, CarSelected = 0, coins = 0, commentInt = 0;
    std::array<int, kRosterSize> unlockCar{};  // unlockCar1..unlockCar19 at 1..19
    float distance = 0;
    std::string typeDistance = "KM";
    int recompensasEncontradas = 0;
    bool allChallenges = false;
    int sumaChallenges = 0, totalChallenges = 0;
    bool locked = false;
    float power = 0, speed = 0;
    std::string stringDistanceSTO, stringDistanceText, stringRecompensasText;
    int zoneInt = 0;
    engine::Ref<ManagerMenu> menuManager;
    // New-car intro
    bool newCar = false;
    float Timer = 0;
    float _doubleTapTimeD = -1;
    // Store review
    bool commentBool = false;
    float timeComent = 0;
    bool inMenuReviewB = false;
    int oneTimeCommnetPopUp = 0;
    float timerPlaying = 0;

    // ---- scene references
    std::array<engine::Ref<engine::GameObject>, kRosterSize> Car;  // Car0..Car19
    engine::Ref<engine::GameObject> BackBottom, NextBottom;
    engine::Ref<engine::Button> BNextCar, BPrevCar;
    engine::Ref<engine::GameObject> driveButton, selectCarButton, CustomizationButton;
    engine::Ref<engine::Button> BuyCarButton, ConfirmBuyCarButton;
    engine::Ref<engine::Text> priceText, TextCoins, distanceSTOtext, distanceText, RecompensasText,
        desbloquearText, commentText;
    engine::Ref<engine::GameObject> panelConfirm, panelNoMoney, PanelBlockSTO, Check1, Check2,
        Check3, panelDistance, blockComment, NewBikeMain, NewBikeSecond, lightsON;
    engine::Ref<engine::Image> fillDistance, PowerImg, SpeedImg;
    // Intro and review objects
    engine::Ref<engine::GameObject> FadeOff, animCamera, DoubleTapObj, Garage, PanelSuperior;
    engine::Ref<engine::GameObject> panelComment, panelThanksComment, reviewMenuB;
    engine::Ref<BloqueoAleron> blockScript;
    const engine::Template* fakeLoading = nullptr;  // the categories' overlay template

    // ---- callbacks
    void Awake() override;
    void Start() override;
    void Update() override;

    // ---- operations (buttons bind the public ones)
    void NextCar();
    void BackCar();
    void selectCar();
    void BeepBeep();
    void NuevoCoche();
    void EventPaint();
    void EventVinilo();
    void EventLlanta();
    void EventPintarLlanta();
    void EventAleron();
    void EventColorNitro();
    void EnoughMoney();
    void NoMoney();
    void BuyCar();
    void SelectVehicle();
    void UpdateCarCoins();
    void backMenu();
    void UpdateSliders();
    void UpdateCarsBuy();
    void CalculateChallenges();
    void CheckUnlocked();
    // Store review
    void reviewFinish();
    void confirmComment();
    void closePanelComment();
    void inMenuReview();

    // The controller on the garage car object of an index, or nullptr.
    GarageCarController* ControllerOf(int index) const;
    // The "classCar" letter of an index, or nullptr above 19.
    static const char* ClassOf(int index);
    // The unlock rule of a roster place (NotSold outside the roster).
    static Unlock UnlockOf(int index);
    // A goal car's goal is met (the review always is).
    bool GoalMet(Unlock rule) const;
    // The reward car of a rule has its goal met and is not owned yet.
    bool RewardWaiting(Unlock rule) const;

  private:
    // SelectVehicle's steps for the car on display n.
    void ShowCarOnDisplay(int n);
    void BindBuyButtons(int n, Unlock rule, bool owned);
    void ShowStoGoals(Unlock rule, bool owned);
    void ShowCaptions(Unlock rule, bool owned);
    void ShowDistanceGoal(Unlock rule, bool owned);
    void ShowBundleGoal(Unlock rule, bool owned);
};

}  // namespace brontavel
