/*
 * Supplies the shared steps of a mission, from countdown to payout, for a derived class to call
 * from its own code. Awake gathers the HUD handles, and StartRun loads the car, the coins and the
 * reward. The won and lost flags gate the run's timer, the bonus and the payout, and
 * TimerFinalMenu, advanced in EndSteps, is the clock of the result screen. Both collect buttons
 * end in Pay, which sets collected to shut out a second payment and raises coins for BalanceStep
 * to count up to.
 */
#include "driving/hud_text.h"
#include "driving/mission_run.h"

#include <cmath>
#include <cstdio>

#include "driving/car_additions.h"
#include "driving/race.h"
#include "engine/numbers.h"
#include "engine/saturating.h"
#include "engine/rigid_body.h"
#include "engine/scene_util.h"
#include "shell/ads.h"

namespace brontavel {

using engine::GameObject;
using engine::Show;

namespace {

using hud::On;
using hud::SetText;
using hud::Money;

void PlayOn(const engine::Ref<engine::Button>& b, std::string_view state) {
    if (auto* button = b.get()) engine::PlayState(engine::Ref<GameObject>(&button->gameObject()), state);
}

}  // namespace

std::string MissionClock(float t) {
    // The negated test also turns a NaN into 0, which t < 0 would let through to the integer
    // casts.
    if (!(t > 0)) t = 0;
    // Minutes wrap at 60, so an hour reads 00 again. For t = 119.25: 1.9875 gives 1 minute, the
    // remainder 59 seconds, and 11925 % 100 gives 25 hundredths.
    const int m = static_cast<int>(std::trunc(std::fmod(t / 60, 60.0f)));
    const int s = static_cast<int>(std::trunc(std::fmod(t, 60.0f)));
    const int h = static_cast<int>(std::trunc(t * 100)) % 100;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d.%02d", m, s, h);
    return buf;
}

// Handles are taken before HideCourseHud turns many of these objects off, since the lookup by name
// finds active ones only.
void MissionRun::Awake() {
    engine::Runtime& r = rt();
    const hud::Finder find{r};
    ControllerButtons = find.obj("Controller Buttons");
    PanelPursuit = find.obj("PanelPursuit");
    TextVueltas = find.text("TextLaps");
    TextTotalVueltas = find.text("TextLaps /3");
    TextTimer = find.text("TextTimer");
    WrongWay = find.obj("WrongWay");
    TextCountdown = find.text("TextCountdown");
    LastLap = find.obj("InfoLap");
    InfoCarreraObj = find.obj("InfoRace");
    PanelFinish = find.obj("PanelFinish");
    ManagerObj = find.obj("RaceManager");
    FinalPos1 = find.obj("Primero");
    FinalPosUltimo = find.obj("Ultimo");
    TextPosition = find.obj("TextPosition");
    FinalTime = find.text("TextFinalTime");
    Collectx2 = find.button("BCollectx2");
    Collect = find.button("BCollect");
    Restart = find.button("ButtonRestart");
    TextRewardedCoins = find.text("TextCoins");
    TextRecompensa = find.text("TextReward");
    HandBrakeObj = find.obj("Handbrake");
    Camera = On<GameCarCamera>(r, "VexorCamera");
    if (!Camera) Camera = r.FindObjectOfType<GameCarCamera>();  // the scene's car camera by another name
    BackToGarage = find.obj("ButtonGoToGarage");
    SoundCountMoney = find.obj("SoundCountMoney");
    SoundCountdown = find.obj("SoundCountdown");
    ButtonNextPrueba = find.button("ButtonSiguientePrueba");
    PanelSuperior = find.obj("PanelSuperior");
    TextMoneySuperior = find.text("TextCoinsSuperior");
    MinimapaCanvas = find.obj("MapCanvas");
    TextoObjetivoRace = find.text("TextObjetivoRace");
    TextoObjetivoEntregas = find.text("TextObjetivoEntrega");
    TextoObjetivos = find.text("TextObjetivos");
    MisionSuperedaText = find.obj("MisionCompletada");
    RewardScript = On<AdmobManagerRewarded>(r, "Rewarded");
    PanelX2 = find.obj("PanelX2");
    BConfirmarReward = find.button("BConfirmarReward");
    BienHecho = find.obj("BienHecho");
}

// ---- start

void MissionRun::HideCourseHud() {
    HideAll({FinalPos1, FinalPosUltimo});
    Show(Collectx2, false);
    Show(Collect, false);
    Show(Restart, false);
    HideAll({BackToGarage});
    Show(ButtonNextPrueba, false);
    Show(TextVueltas, false);
    HideAll({WrongWay});
    Show(TextCountdown, false);
    HideAll({LastLap, InfoCarreraObj, PanelFinish, PanelSuperior});
    Show(TextoObjetivoRace, false);
    HideAll({TextPosition, MisionSuperedaText, PanelX2, BienHecho});
}

// Must run before ShowBalance, which displays the coins loaded here.
void MissionRun::StartRun() {
    auto& store = rt().store();
    Car = rt().Find("Player(Clone)");
    if (GameObject* car = Car.get()) {
        ControlesCoche = car->GetComponent<GameCarController>();
        PlyrPos = car->GetComponent<PosicionPlayer>();
    }
    coins = store.GetInt("coins");
    completedCopy() = store.GetInt(completedKey());
    // Chosen once at the start, so the mark that Pay sets later does not lower the reward of the
    // run being paid.
    if (completedCopy() == 1) RewardCoins = kRepeatReward;
    if (GameObject* h = HandBrakeObj.get()) HBrakeS = h->GetComponent<engine::TouchButton>();
    Countdown = kCountdown;
    SetText(TextTotalVueltas, "/4");
}

void MissionRun::HideAll(std::initializer_list<engine::Ref<GameObject>> objects) {
    for (const auto& o : objects) Show(o, false);
}

void MissionRun::PlaceCar(GameObject& car, engine::Vector3 at, float yaw) {
    const engine::Quaternion facing = engine::Quaternion::Euler(0, yaw, 0);
    if (auto* body = car.GetComponent<engine::RigidBody>()) {
        body->Teleport(at, facing, true);
    } else {
        car.transform().SetPosition(at);
        car.transform().SetRotation(facing);
    }
}

void MissionRun::BindButtons() {
    auto bind = [this](const engine::Ref<engine::Button>& b, void (MissionRun::*fn)()) {
        if (auto* button = b.get()) button->onClick.AddListener(engine::WhileAlive(this, fn));
    };
    bind(Collect, &MissionRun::RecogerRecompensa);
    bind(Collectx2, &MissionRun::RewardedCoinsX2);
    bind(BConfirmarReward, &MissionRun::RecogerRecompensaX2);
}

void MissionRun::ShowBalance() {
    // Starting level with coins leaves BalanceStep nothing to count until Pay raises coins.
    MoneySuperior = static_cast<float>(coins);
    SetText(TextMoneySuperior, "$ " + std::to_string(coins));
}

// ---- every frame

void MissionRun::VideoFlags() {
    if (AdmobManagerRewarded* r = RewardScript.get()) {
        VideoLoad = r->VideoCargado;
        VideoVisto = r->VideoCompleto;
    }
    if (videoPedido && !bonusEarned) {
        // The reward is checked before open(), so a video that has closed with its reward earned
        // is not taken for one given up.
        if (bonusVideo.TakeReward())
            bonusEarned = true;
        else if (!bonusVideo.open())
            videoPedido = false;  // closed without the reward
    }
    // Only the run's own bonus video opens the confirmation, and only for a reward still due.
    if (bonusEarned && won() && collected == 0) Show(PanelX2, true);
}

void MissionRun::CountdownStep(float dt) {
    // Runs on until the value is below -0.5 and then rests there, so CountdownText gets a value
    // low enough to hide the text and the sound.
    if (Countdown >= -0.5f) Countdown -= dt;
    hud::CountdownText(TextCountdown, SoundCountdown, Countdown);
    // The same 0.5 s threshold at which the text turns to "GO!". StartTimer is set anew on each
    // call, so a won or lost run falls back to 0.
    if (Countdown <= 0.5f) {
        StartTimer = won() || lost() ? 0 : 1;
        Show(InfoCarreraObj, true);
    }
}

void MissionRun::CameraStep() {
    if (GameCarCamera* cam = Camera.get()) {
        // The final view lasts from just under 8 s down to 3 s, about the first five seconds; at
        // exactly 8, before the first countdown step, the normal view is used.
        if (Countdown > 3 && Countdown < kCountdown)
            cam->FinalView();
        else
            cam->NormalView();
    }
}

void MissionRun::EndSteps(float dt) {
    engine::PlayState(ControllerButtons, "DegradadoNegativo");
    if (GameCarCamera* cam = Camera.get()) cam->FinalView();
    StartTimer = 0;
    // Holds the handbrake button down for the player; it is written again on each call.
    if (auto* b = HBrakeS.get()) b->input = 1;
    Show(PanelFinish, true);
    // WonResult and LostResult wait on this clock, so neither gets past its delay unless EndSteps
    // keeps being called.
    TimerFinalMenu += dt;
    engine::PlayState(MinimapaCanvas, "DegradadoNegativo");
    engine::PlayState(InfoCarreraObj, "DegradadoNegativo");
}

void MissionRun::WonResult(float dt) {
    if (TimerFinalMenu <= kResultDelay) {
        Show(TextRewardedCoins, false);
        Show(TextRecompensa, false);
        return;
    }
    // Without this test the buttons that ButtonSwap hides after a payment would be shown again on
    // the next call.
    if (collected == 0) {
        if (auto* b = Collectx2.get()) b->interactable = VideoLoad == 1;
        Show(Collect, true);
        Show(Collectx2, true);
    }
    Show(PanelSuperior, true);
    Show(TextRewardedCoins, true);
    Show(TextRecompensa, true);
    // 12000 takes 1.6 s at 7500 per second. If Pay adds the bonus after that, the count resumes
    // from 12000 towards 14000. The last step may overshoot, and the next call sets the exact
    // amount.
    if (RewardFloat < static_cast<float>(RewardCoins)) {
        RewardFloat += kCountUpPerSecond * dt;
        SetText(TextRewardedCoins, Money(RewardFloat));
        Show(SoundCountMoney, true);
    } else {
        RewardFloat = static_cast<float>(RewardCoins);
        SetText(TextRewardedCoins, Money(RewardFloat));
        Show(SoundCountMoney, false);
    }
}

void MissionRun::LostResult() {
    if (TimerFinalMenu > kResultDelay) {
        Show(Restart, true);
        Show(BackToGarage, true);
    }
    Show(TextRewardedCoins, false);
    Show(TextRecompensa, false);
    Show(FinalPosUltimo, true);
    Timer = 0;
    SetPlayerPosition(false);
}

void MissionRun::ButtonSwap(float dt) {
    // Pay sets ZonaMenu to 1. The collect buttons then keep 0.55 s for their animation before the
    // next-step buttons replace them, and at 0.7 s the swap ends and is ready for another.
    if (ZonaMenu != 1) return;
    TimerMenu += dt;
    if (TimerMenu > 0.55f) {
        Show(Collectx2, false);
        Show(Collect, false);
        Show(ButtonNextPrueba, true);
        Show(BackToGarage, true);
    }
    if (TimerMenu > 0.7f) {
        TimerMenu = 0;
        ZonaMenu = 0;
    }
}

void MissionRun::BalanceStep(float dt) {
    // Set from the store for a repeated mission, or by Pay in this run. SoundCountMoney is shared
    // with WonResult, so the later of the two calls in a frame decides whether it is on.
    if (completedCopy() != 1) return;
    SetText(TextMoneySuperior, Money(MoneySuperior));
    if (MoneySuperior < static_cast<float>(coins)) {
        MoneySuperior += kCountUpPerSecond * dt;
        Show(SoundCountMoney, true);
    } else {
        MoneySuperior = static_cast<float>(coins);
        Show(SoundCountMoney, false);
    }
}

void MissionRun::SetPlayerPosition(bool on) {
    if (auto* p = PlyrPos.get()) p->SetEnabled(on);
}

// ---- collect and bonus

void MissionRun::Pay(bool withBonus) {
    auto& store = rt().store();
    PlayOn(Collect, "DegradadoNegativo");
    PlayOn(Collectx2, "DegradadoNegativo");
    ZonaMenu = 1;
    completedCopy() = 1;
    store.SetInt(completedKey(), 1);
    // A fixed addition, not a doubling: 12000 becomes 14000, and a repeat's 1000 becomes 3000.
    if (withBonus) RewardCoins += kBonus;
    // The balance is read afresh from the store instead of from the copy made in StartRun, so a
    // change stored during the run is not overwritten.
    coins = engine::SaturatingAdd(store.GetInt("coins"), RewardCoins);
    store.SetInt("coins", coins);
    engine::PlayState(PanelFinish, "RecogerDineroAnimation");
    collected = 1;
    if (AdmobManagerRewarded* r = RewardScript.get()) r->ReiniciarTodo();
    videoPedido = false;
    bonusVideo.Drop();
    Show(PanelX2, false);
}

void MissionRun::RecogerRecompensa() {
    // Paid once, and only for a won run.
    if (!won() || collected != 0) return;
    // This sets collected, so a bonus that was earned but not yet confirmed can no longer be
    // claimed.
    Pay(false);
}

// Pays nothing itself: it only asks for the video. VideoFlags watches the request and opens the
// confirmation, whose button leads to the payment.
void MissionRun::RewardedCoinsX2() {
    if (!won() || collected != 0) return;
    videoPedido = bonusVideo.Ask(RewardScript.get());
}

void MissionRun::RecogerRecompensaX2() {
    // Only after a win, with this run's bonus video watched, and once.
    if (!won() || collected != 0 || !bonusEarned) return;
    Pay(true);
}

}  // namespace brontavel
