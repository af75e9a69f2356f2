/*
 * Runs the garage carousel: which car is shown, whether it is owned, what it takes to get it, and
 * what happens when it is bought. Carint is the car on display and CarSelected the one chosen to
 * drive; SelectVehicle redraws everything from Carint, the unlockCar array and the stored
 * progress. The buy buttons are rebound on each refresh, so the listener itself carries the
 * decision to buy, refuse or confirm. A purchase writes the store, reloads the array, refreshes,
 * and sets newCar, which starts a timed intro that Update plays.
 */
#include "garage/change_car.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/analytics.h"
#include "engine/animator.h"
#include "engine/device.h"
#include "engine/input.h"
#include "engine/numbers.h"
#include "engine/saturating.h"
#include "engine/scene_util.h"
#include "engine/settings.h"
#include "garage/bloqueo_aleron.h"
#include "garage/manager_menu.h"
#include "shell/localization.h"
#include "shell/manager_coins.h"
#include "shell/sounds_effects.h"

namespace brontavel {

using engine::PlayState;
using engine::Show;

namespace {

// Intro timeline, seconds since it began.
constexpr float kIntroShowcase = 0.5f;  // camera on, garage UI off
constexpr float kIntroFadeOutEnd = 1.5f;
constexpr float kIntroSkipFrom = 2.0f;
// Both the end of the skip window and the point a skip jumps to, half a second before the fade-in.
constexpr float kIntroSkipTo = 19.0f;
constexpr float kIntroFadeIn = 19.5f;
constexpr float kIntroRestore = 20.0f;
constexpr float kIntroEnd = 20.5f;
constexpr float kDoubleTapWindow = 0.3f;
constexpr float kThanksDelay = 0.5f;
constexpr float kBarRate = 0.3f;
// At 60 frames a second a bar moves 0.005 a frame, small enough to land inside this band and stop
// instead of swinging round the target.
constexpr float kBarTolerance = 0.01f;
constexpr float kFakeLoadingSeconds = 1.5f;

void SetText(const engine::Ref<engine::Text>& text, std::string value) {
    if (auto* t = text.get()) t->text = std::move(value);
}

// Adds a listener without replacing earlier ones, so a button that is bound again must go through
// Unbind first.
void Bind(const engine::Ref<engine::Button>& button, ChangeCar* self, void (ChangeCar::*fn)()) {
    if (auto* b = button.get()) b->onClick.AddListener(engine::WhileAlive(self, fn));
}

void Unbind(const engine::Ref<engine::Button>& button) {
    if (auto* b = button.get()) b->onClick.RemoveAllListeners();
}

std::string Rounded(float v) {
    return std::to_string(engine::RoundToInt(v));
}

// Yields an empty string when there is no localization manager.
std::string Localized(engine::Runtime& rt, std::string_view code) {
    auto* manager = LocalizationManager::Instance(rt).get();
    return manager ? manager->GetStringFromCode(code, "") : std::string();
}

std::string UnlockKey(int index) {
    return "unlockCar" + std::to_string(index);
}

// One car of the roster groups is owned.
bool OwnsOneOf(const std::array<int, kRosterSize>& unlockCar, int first, int last) {
    // Both ends are included, and only a stored value of exactly 1 counts as owned.
    for (int i = first; i <= last; ++i)
        if (unlockCar[static_cast<size_t>(i)] == 1) return true;
    return false;
}

// Sold for coins (the STO once its goals are met too).
bool ForCoins(Unlock rule) {
    return rule == Unlock::Coins || rule == Unlock::CoinsWithGoals;
}

// A reward car for the distance driven.
bool DistanceReward(Unlock rule) {
    return rule == Unlock::Distance1 || rule == Unlock::Distance2;
}

// The event is logged even when no loading prefab is set. The copy is given a FakeLoading if it
// has none, since that component is what removes it after its time.
void CategoryEvent(ChangeCar& carousel, const char* event) {
    engine::Runtime& rt = carousel.rt();
    rt.Get<engine::Analytics>().LogEvent(event);
    if (!carousel.fakeLoading) return;
    engine::GameObject* copy = rt.Instantiate(*carousel.fakeLoading, rt.FindWithTag("Canvas"));
    if (copy && !copy->GetComponent<FakeLoading>()) copy->AddComponent<FakeLoading>();
}

}  // namespace

void FakeLoading::Update() {
    timer += rt().time().deltaTime;
    if (timer > kFakeLoadingSeconds) rt().Destroy(&gameObject());
}

ChangeCar::ChangeCar() {
    for (int i = 0; i < kRosterSize; ++i) {
        // The index stays inside the roster, so the entry is dereferenced without a null test.
        const CarDefinition& car = *RosterAt(i);
        price[static_cast<size_t>(i)] = car.price;
        powerCar[static_cast<size_t>(i)] = car.power;
        speedCar[static_cast<size_t>(i)] = car.speed;
    }
}

// Null past the end of the roster; selectCar then leaves the stored class as it was.
const char* ChangeCar::ClassOf(int index) {
    if (index > kRosterSize - 1) return nullptr;
    // Below the roster the starter car's letter.
    return RosterAt(std::max(index, 0))->classCar.data();
}

// An index outside the roster counts as NotSold, which BuyCar treats as nothing to buy.
Unlock ChangeCar::UnlockOf(int index) {
    const CarDefinition* car = RosterAt(index);
    return car ? car->unlock : Unlock::NotSold;
}

// Null for an index outside the roster, an unset car or a car without the controller, so callers
// must test it.
GarageCarController* ChangeCar::ControllerOf(int index) const {
    if (!RosterAt(index)) return nullptr;
    auto* car = Car[static_cast<size_t>(index)].get();
    return car ? car->GetComponent<GarageCarController>() : nullptr;
}

// ---- callbacks

void ChangeCar::Awake() {
    auto& store = rt().store();
    int stored = store.GetInt("CarSelected");
    // A value from a damaged or foreign store shows the starter car; the store keeps it.
    if (!RosterAt(stored)) stored = 0;
    // The displayed car and the chosen car start equal and part when the player browses.
    CarSelected = Carint = stored;
    coins = store.GetInt("coins");
    commentInt = store.GetInt("commentInt");
}

void ChangeCar::Start() {
    // A first display, before the ownership keys are read.
    SelectVehicle();
    // A ManagerMenu on the same object takes precedence over a reference set beforehand.
    if (auto* menu = GetComponent<ManagerMenu>()) menuManager = menu;
    if (auto* menu = menuManager.get()) zoneInt = menu->ZonaMenu;
    UpdateSliders();
    UpdateCarsBuy();

    auto& store = rt().store();
    distance = store.GetFloat("distance");
    recompensasEncontradas = store.GetInt("recompensasEncontradas");
    // The driven distance and all three goals are scaled by the same factor, so comparisons and
    // bar fills stay the same and only the shown numbers change. This must run once per load, or
    // the goals would be scaled again.
    if (store.GetInt("intUnits") == 1) {
        distance *= milleConversion;
        distanceSTO *= milleConversion;
        distanceCar1 *= milleConversion;
        distanceCar2 *= milleConversion;
        typeDistance = "MI";
    } else {
        typeDistance = "KM";
    }
    stringDistanceSTO = Localized(rt(), "objetivosSTO3");
    stringDistanceText = Localized(rt(), "objetivosSTO3");
    stringRecompensasText = Localized(rt(), "blockRecompensas");
    CalculateChallenges();

    oneTimeCommnetPopUp = store.GetInt("oneTimeCommnetPopUp");
    timerPlaying = store.GetFloat("timerPlaying");
    // Opens the request only after enough play time, and only if the player has neither reviewed
    // nor dismissed it before.
    if (timerPlaying >= timeToComment && commentInt == 0 && oneTimeCommnetPopUp == 0)
        Show(panelComment, true);
    if (commentInt == 1) Show(reviewMenuB, false);
    // Comes last because it needs the distance, the found rewards and the ownership array loaded
    // above.
    CheckUnlocked();
}

void ChangeCar::Update() {
    float dt = rt().time().deltaTime;

    // The arrows are touched only when the zone changes.
    if (auto* menu = menuManager.get(); menu && menu->ZonaMenu != zoneInt) {
        zoneInt = menu->ZonaMenu;
        bool arrows = zoneInt != 2;  // the customize hub keeps the car
        if (auto* b = BNextCar.get()) b->interactable = arrows;
        if (auto* b = BPrevCar.get()) b->interactable = arrows;
    }

    // Moves the bar at a constant rate of 0.3 a second, so a full sweep takes a little over three
    // seconds.
    auto ease = [dt](engine::Image* bar, float target) {
        if (!bar) return;
        float fill = bar->fillAmount();
        if (std::fabs(fill - target) <= kBarTolerance) return;
        bar->SetFillAmount(fill < target ? fill + dt * kBarRate : fill - dt * kBarRate);
    };
    ease(PowerImg.get(), power);
    ease(SpeedImg.get(), speed);

    // Timer runs from 0 to 20.5, and the states are applied again every frame while it lies in
    // their range.
    if (newCar) {
        Show(FadeOff, true);
        Timer += dt;
        if (Timer > kIntroShowcase) {
            Show(animCamera, true);
            Show(DoubleTapObj, true);
            Show(Garage, false);
            Show(PanelSuperior, false);
            if (Timer < kIntroFadeOutEnd) PlayState(FadeOff, "DegradadoNegativo");
        }
        if (Timer > kIntroFadeIn && Timer < kIntroRestore)
            PlayState(FadeOff, "_2DegradadoPositivo");
        // Must follow the showcase block, whose condition still holds after 20 seconds and hides
        // the garage again each frame; this block undoes that within the same frame, so the garage
        // is left visible when newCar ends.
        if (Timer > kIntroRestore) {
            Show(animCamera, false);
            Show(DoubleTapObj, false);
            PlayState(FadeOff, "DegradadoNegativo");
            Show(Garage, true);
            Show(PanelSuperior, true);
        }
        if (Timer > kIntroEnd) {
            newCar = false;
            Timer = 0;
        } else if (Timer > kIntroSkipFrom && Timer < kIntroSkipTo &&
                   rt().Get<engine::Input>().GetPointerDown()) {
            float now = rt().time().time;
            // Two presses less than 0.3 s apart skip the show: presses at 5.0 and 5.2 pass because
            // 5.2 is below 5.3. A slower second press becomes the first of a new pair.
            bool doubleTap = now < _doubleTapTimeD + kDoubleTapWindow;
            _doubleTapTimeD = now;
            if (doubleTap) Timer = kIntroSkipTo;
        }
    }

    // Set by reviewFinish; half a second later the request panel gives way to the thanks panel.
    if (commentBool) {
        timeComent += dt;
        if (timeComent > kThanksDelay) {
            Show(panelComment, false);
            commentBool = false;
            timeComent = 0;
            Show(panelThanksComment, true);
        }
    }
}

// ---- the carousel

void ChangeCar::SelectVehicle() {
    // The refresh of the car on display, its steps in this order.
    coins = rt().store().GetInt("coins");
    // Cleared on each refresh; the goal steps below set it again for a car whose goals are not
    // met, and the buy listeners read it when pressed.
    locked = false;
    const int n = Carint;
    if (!RosterAt(n)) return;
    ShowCarOnDisplay(n);
    const Unlock rule = UnlockOf(n);
    // A car owned by rule needs no stored key.
    const bool owned = rule == Unlock::Owned || unlockCar[static_cast<size_t>(n)] == 1;
    BindBuyButtons(n, rule, owned);
    ShowStoGoals(rule, owned);
    ShowCaptions(rule, owned);
    // The goal steps come after the captions, which show panelDistance for any unowned reward car;
    // a goal that is met hides it again here.
    ShowDistanceGoal(rule, owned);
    ShowBundleGoal(rule, owned);
    Show(lightsON, false);
    if (CarSelected == n) Show(lightsON, true);
}

// Hides only the two neighbours, which is enough for a step of one. Code that jumps further must
// hide all cars first, as NuevoCoche, backMenu and confirmComment do.
void ChangeCar::ShowCarOnDisplay(int n) {
    const size_t at = static_cast<size_t>(n);
    Show(Car[at], true);
    if (n > 0) Show(Car[at - 1], false);
    if (n < kRosterSize - 1) Show(Car[at + 1], false);
    Show(BackBottom, n != 0);
    Show(NextBottom, n != kRosterSize - 1);
}

void ChangeCar::BindBuyButtons(int n, Unlock rule, bool owned) {
    // Without this, every refresh would add another listener and one press would run several
    // actions. An owned car leaves both buttons unbound.
    Unbind(BuyCarButton);
    Unbind(ConfirmBuyCarButton);
    Show(driveButton, owned);
    Show(selectCarButton, owned);
    Show(CustomizationButton, owned);
    Show(BuyCarButton, !owned);
    if (owned) return;
    if (ForCoins(rule)) {
        const int cost = price[static_cast<size_t>(n)];
        SetText(priceText, CoinText(cost));
        // BuyCar does not compare the balance with the price, so it is bound only when the coins
        // cover the cost.
        if (coins >= cost) {
            Bind(BuyCarButton, this, &ChangeCar::EnoughMoney);
            Bind(ConfirmBuyCarButton, this, &ChangeCar::BuyCar);
        } else {
            Bind(BuyCarButton, this, &ChangeCar::NoMoney);
        }
    } else {
        // Cars not sold for coins skip the confirmation panel: a met goal buys at once. The review
        // car counts as met, so its press leads to reviewFinish.
        Bind(BuyCarButton, this, GoalMet(rule) ? &ChangeCar::BuyCar : &ChangeCar::NoMoney);
    }
}

// The car needs one owned car from each of the four roster groups, the distance and all
// challenges. These goals come on top of the price, which BindBuyButtons checks.
void ChangeCar::ShowStoGoals(Unlock rule, bool owned) {
    const bool group1 = OwnsOneOf(unlockCar, 3, 5), group2 = OwnsOneOf(unlockCar, 6, 8),
               group3 = OwnsOneOf(unlockCar, 9, 11), group4 = OwnsOneOf(unlockCar, 12, 14);
    const bool farEnough = distance >= distanceSTO;
    const bool withGoals = rule == Unlock::CoinsWithGoals;
    const bool stoUnlockable =
        withGoals && !owned && group1 && group2 && group3 && group4 && farEnough && allChallenges;
    if (!stoUnlockable)
        SetText(distanceSTOtext, stringDistanceSTO + " " + Rounded(distance) + "/" +
                                     Rounded(distanceSTO) + " " + typeDistance);
    if (!withGoals) {
        Show(PanelBlockSTO, false);
        return;
    }
    Show(commentText, false);
    if (owned) {
        Show(PanelBlockSTO, false);
        return;
    }
    // Locked until proven otherwise; the press then plays the panel's animation even when the
    // player has enough coins.
    locked = true;
    if (group1 && group2 && group3 && group4) Show(Check1, true);
    if (allChallenges) Show(Check2, true);
    if (farEnough) Show(Check3, true);
    if (stoUnlockable)
        locked = false;
    else
        Show(PanelBlockSTO, true);
}

// Sets the starting visibility of the captions for the rule. The two goal methods that follow then
// correct it according to progress.
void ChangeCar::ShowCaptions(Unlock rule, bool owned) {
    if (rule == Unlock::Owned || ForCoins(rule)) Show(priceText, true);
    if (rule == Unlock::Review) {
        Show(NewBikeSecond, false);
        if (commentInt == 0) {
            Show(blockComment, true);
            Show(commentText, true);
            Show(priceText, false);
        } else {
            Show(blockComment, false);
        }
        Show(panelDistance, false);
        Show(desbloquearText, false);
    } else {
        Show(blockComment, false);
        Show(commentText, false);
        Show(desbloquearText, false);
    }
    if (DistanceReward(rule)) {
        Show(panelDistance, !owned);
        Show(desbloquearText, !owned);
        Show(distanceText, !owned);
    }
    if (rule == Unlock::Bundles) {
        Show(distanceText, false);
        Show(panelDistance, !owned);
        Show(RecompensasText, !owned);
        Show(desbloquearText, !owned);
    } else {
        Show(RecompensasText, false);
    }
}

// Below the goal it locks the car and shows the progress panel. At or past the goal, locked stays
// false and the bar is filled.
void ChangeCar::ShowDistanceGoal(Unlock rule, bool owned) {
    if (!DistanceReward(rule)) return;
    if (owned) {
        Show(panelDistance, false);
        return;
    }
    const float goal = rule == Unlock::Distance1 ? distanceCar1 : distanceCar2;
    SetText(distanceText, stringDistanceText + " " + Rounded(distance) + "/" + Rounded(goal) + " " +
                              typeDistance);
    if (distance >= goal) {
        if (auto* fill = fillDistance.get()) fill->SetFillAmount(1);
        Show(panelDistance, false);
        Show(NewBikeSecond, true);
    } else {
        locked = true;
        Show(panelDistance, true);
        // With 30 driven of 120 the bar stands at 0.25; this branch runs only below the goal, so
        // the fill stays under 1.
        if (auto* fill = fillDistance.get()) fill->SetFillAmount(distance / goal);
        Show(NewBikeSecond, false);
    }
    Show(commentText, false);
    Show(priceText, false);
    Show(desbloquearText, true);
}

void ChangeCar::ShowBundleGoal(Unlock rule, bool owned) {
    if (rule != Unlock::Bundles) return;
    if (owned) {
        Show(panelDistance, false);
        return;
    }
    SetText(RecompensasText, stringRecompensasText + " " + std::to_string(recompensasEncontradas) +
                                 "/" + std::to_string(totalRecompensas) + ".");
    // Follows the same pattern as the distance goal. The counts are cast to float below because an
    // integer division would give 0 until the goal is reached.
    if (recompensasEncontradas < totalRecompensas) {
        locked = true;
        Show(panelDistance, true);
        if (auto* fill = fillDistance.get())
            fill->SetFillAmount(static_cast<float>(recompensasEncontradas) /
                                static_cast<float>(totalRecompensas));
        Show(NewBikeSecond, false);
    } else {
        if (auto* fill = fillDistance.get()) fill->SetFillAmount(1);
        Show(panelDistance, false);
        Show(NewBikeSecond, true);
    }
    Show(commentText, false);
    Show(priceText, false);
    Show(desbloquearText, true);
}

void ChangeCar::NextCar() {
    // The carousel does not wrap: at the last car the call does nothing, not even the sound.
    if (Carint >= kRosterSize - 1) return;
    ++Carint;
    SelectVehicle();
    SoundsEffects::PlaySounds(rt(), "ChangeSoundEffect");
    if (auto* menu = menuManager.get()) menu->loadInfoCar();
    UpdateSliders();
    UpdateCarCoins();
}

void ChangeCar::BackCar() {
    // Mirrors NextCar and stops at index 0.
    if (Carint <= 0) return;
    --Carint;
    SelectVehicle();
    SoundsEffects::PlaySounds(rt(), "ChangeSoundEffect");
    if (auto* menu = menuManager.get()) menu->loadInfoCar();
    UpdateSliders();
    UpdateCarCoins();
}

// Stores the choice at once. The button that leads here is shown by BindBuyButtons only for an
// owned car.
void ChangeCar::selectCar() {
    CarSelected = Carint;
    rt().store().SetInt("CarSelected", CarSelected);
    if (const char* letter = ClassOf(Carint)) rt().store().SetString("classCar", letter);
    Show(lightsON, false);
    Show(lightsON, true);
}

void ChangeCar::BeepBeep() {
    SoundsEffects::PlaySounds(rt(), "CarBeepBeep");
}

void ChangeCar::NuevoCoche() {
    auto* badge = NewBikeMain.get();
    // Works only while the badge is visible, which CheckUnlocked arranges when a reward is
    // waiting.
    if (!badge || !badge->activeSelf()) return;
    for (auto& car : Car)
        Show(car, false);
    // The last reward car whose goal is met wins.
    for (Unlock rule : {Unlock::Distance1, Unlock::Distance2, Unlock::Bundles})
        if (RewardWaiting(rule)) Carint = PlaceOf(rule);
    SelectVehicle();
    if (auto* menu = menuManager.get()) menu->loadInfoCar();
    UpdateSliders();
}

// The badge covers only the distance and bundle rewards; the review car does not light it.
void ChangeCar::CheckUnlocked() {
    bool available = RewardWaiting(Unlock::Distance1) || RewardWaiting(Unlock::Distance2) ||
                     RewardWaiting(Unlock::Bundles);
    Show(NewBikeMain, available);
}

void ChangeCar::EventPaint() {
    CategoryEvent(*this, "Personalizacion_Pintura");
}
void ChangeCar::EventVinilo() {
    CategoryEvent(*this, "Personalizacion_Vinilo");
}
void ChangeCar::EventLlanta() {
    CategoryEvent(*this, "Personalizacion_Llanta");
}
void ChangeCar::EventPintarLlanta() {
    CategoryEvent(*this, "Personalizacion_Pintar_Llanta");
}
void ChangeCar::EventAleron() {
    CategoryEvent(*this, "Personalizacion_Aleron");
}
void ChangeCar::EventColorNitro() {
    CategoryEvent(*this, "Personalizacion_Color_Nitro");
}

// ---- buying

void ChangeCar::EnoughMoney() {
    // A locked car can get here when the coins suffice but its other goals do not; the
    // confirmation then stays closed and the panel listing the goals is animated.
    if (!locked) {
        Show(panelConfirm, true);
        return;
    }
    PlayState(PanelBlockSTO, "BlockAnim");
    SoundsEffects::PlaySounds(rt(), "ChangeSoundEffect");
}

void ChangeCar::NoMoney() {
    if (!locked) {
        Show(panelNoMoney, true);
        return;
    }
    // Picks the panel that shows the missing goal for this rule.
    const Unlock rule = UnlockOf(Carint);
    if (rule == Unlock::CoinsWithGoals)
        PlayState(PanelBlockSTO, "BlockAnim");
    else if (rule == Unlock::Distance1 || rule == Unlock::Distance2 || rule == Unlock::Bundles)
        PlayState(panelDistance, "BlockAnim");
    SoundsEffects::PlaySounds(rt(), "ChangeSoundEffect");
}

void ChangeCar::BuyCar() {
    auto& store = rt().store();
    auto& analytics = rt().Get<engine::Analytics>();
    const int n = Carint;
    const CarDefinition* car = RosterAt(n);
    const Unlock rule = UnlockOf(n);
    // A second press before the refresh closed the way buys nothing: the car is owned now.
    if (car && rule != Unlock::Review && store.GetInt(UnlockKey(n)) == 1) return;
    // The balance as stored now: coins earned while the garage was open count.
    coins = store.GetInt("coins");
    // The coin rules take the price and log the spending; the reward rules only store the unlock.
    // Owned and NotSold change nothing.
    switch (rule) {
        case Unlock::Coins:
        case Unlock::CoinsWithGoals: {
            int cost = price[static_cast<size_t>(n)];
            coins = engine::SaturatingSub(coins, cost);
            store.SetInt(UnlockKey(n), 1);
            analytics.LogEvent(std::string(car->unlockEvent));
            analytics.LogSpendVirtualCurrency("Car", "money", cost);
            break;
        }
        case Unlock::Review:
            reviewFinish();
            break;
        case Unlock::Distance1:
        case Unlock::Distance2:
        case Unlock::Bundles:
            store.SetInt(UnlockKey(n), 1);
            analytics.LogEvent(std::string(car->unlockEvent));
            break;
        case Unlock::Owned:
        case Unlock::NotSold:
            break;
    }
    // Written for every rule; where nothing was spent it puts back the balance just read.
    store.SetInt("coins", coins);
    SetText(TextCoins, CoinText(coins));
    Show(FadeOff, false);
    Show(panelConfirm, false);
    // The review car finishes elsewhere: confirmComment does the refresh and starts the intro.
    if (rule == Unlock::Review) return;
    // Must precede SelectVehicle, which reads ownership from the array and would still offer the
    // car for sale.
    UpdateCarsBuy();
    SelectVehicle();
    SoundsEffects::PlaySounds(rt(), "CarStart");
    // Starts the intro timeline in Update.
    newCar = true;
}

// Coin rules return false here, since their price is judged in BindBuyButtons.
bool ChangeCar::GoalMet(Unlock rule) const {
    switch (rule) {
        case Unlock::Review:
            return true;  // the review itself is the goal
        case Unlock::Distance1:
            return distance >= distanceCar1;
        case Unlock::Distance2:
            return distance >= distanceCar2;
        case Unlock::Bundles:
            return recompensasEncontradas >= totalRecompensas;
        default:
            return false;
    }
}

bool ChangeCar::RewardWaiting(Unlock rule) const {
    const int place = PlaceOf(rule);
    // The place is tested first, so a rule with no car in the roster never indexes the array.
    return place != kNoRosterPlace && GoalMet(rule) && unlockCar[static_cast<size_t>(place)] != 1;
}

// Refreshes every car's controller, hidden ones included.
void ChangeCar::UpdateCarCoins() {
    for (int i = 0; i < kRosterSize; ++i)
        if (auto* controller = ControllerOf(i)) controller->UpdateCoins();
}

// Drops the browsing position and returns to the chosen car. The panels are hidden before
// SelectVehicle so that it can show again those the car needs.
void ChangeCar::backMenu() {
    for (auto& car : Car)
        Show(car, false);
    Carint = CarSelected;
    Show(PanelBlockSTO, false);
    Show(panelDistance, false);
    Show(BNextCar, true);
    Show(BPrevCar, true);
    SelectVehicle();
}

// Sets only the targets; Update moves the bars towards them. The power ratio is inverted, so a
// smaller powerCar entry gives a longer bar, while speed grows with its entry.
void ChangeCar::UpdateSliders() {
    if (!RosterAt(Carint)) return;
    const size_t at = static_cast<size_t>(Carint);
    power = maxPowerCar / powerCar[at];
    speed = speedCar[at] / maxSpeedCar;
}

// Starts at 1, so the entry of car 0 is never read from the store. Call it after any change to the
// unlock keys, because the display relies on the array.
void ChangeCar::UpdateCarsBuy() {
    auto& store = rt().store();
    for (int i = 1; i < kRosterSize; ++i)
        unlockCar[static_cast<size_t>(i)] = store.GetInt(UnlockKey(i));
    commentInt = store.GetInt("commentInt");
}

void ChangeCar::CalculateChallenges() {
    auto& store = rt().store();
    sumaChallenges = numRadars + numRaces + numParkour;
    // Reset so that a second call counts afresh.
    totalChallenges = 0;
    // Keys are numbered from 1: two races are read as Race1completed and Race2completed. A value
    // above 0 counts as done.
    auto count = [&](const char* type, int n) {
        for (int i = 1; i <= n; ++i)
            if (store.GetInt(type + std::to_string(i) + "completed") > 0) ++totalChallenges;
    };
    count("Race", numRaces);
    count("Parkour", numParkour);
    count("Radar", numRadars);
    allChallenges = totalChallenges == sumaChallenges;
}

// ---- store review

void ChangeCar::reviewFinish() {
    rt().Get<engine::Device>().OpenURL(rt().Get<engine::Settings>().Get("store_url"));
    commentBool = true;
    auto& store = rt().store();
    // The same key that UnlockKey gives for place 16. The array in memory stays as it was until
    // UpdateCarsBuy runs in confirmComment.
    store.SetInt("unlockCar16", 1);
    store.SetInt("commentInt", 1);
    store.SetInt("oneTimeCommnetPopUp", 1);
}

void ChangeCar::confirmComment() {
    // When the review was asked for from the menu, another car may be on display, so all are
    // hidden and the carousel jumps to place 16.
    if (inMenuReviewB) {
        for (auto& car : Car)
            Show(car, false);
        Carint = 16;
        SelectVehicle();
        if (auto* menu = menuManager.get()) menu->loadInfoCar();
        UpdateSliders();
        UpdateCarCoins();
        if (auto* menu = menuManager.get()) menu->ClickGarage();
        // Must follow the change of Carint, which the overlay check copies from its carousel.
        if (auto* locks = blockScript.get()) locks->checkCustomsAvailibe();
    }
    auto& analytics = rt().Get<engine::Analytics>();
    analytics.LogEvent("Click_Comentario");
    analytics.LogEvent("Desbloqueado_CanAm");
    Show(reviewMenuB, false);
    Show(panelThanksComment, false);
    // Stops the delayed swap in Update, which would otherwise open the thanks panel again after it
    // was closed here.
    commentBool = false;
    newCar = true;
    SoundsEffects::PlaySounds(rt(), "CarStart");
    // Loads the unlock that reviewFinish stored, so the refresh after it shows the car as owned.
    UpdateCarsBuy();
    SelectVehicle();
}

// The stored flag keeps Start from opening the request in later sessions.
void ChangeCar::closePanelComment() {
    oneTimeCommnetPopUp = 1;
    rt().store().SetInt("oneTimeCommnetPopUp", 1);
}

// Makes the next confirmComment go to the review car before it finishes.
void ChangeCar::inMenuReview() {
    inMenuReviewB = true;
}

}  // namespace brontavel
