/*
 * Drives a challenge from start to return through counters and timers that Update advances each
 * frame. Awake gathers the references and the car class; the start steps then use them, so they
 * must run after it. Trigger entries raise TotalCheckpoints, and once it equals
 * numTotalCheckpoints Update runs FinishScreen each frame. The buttons only set state (collected,
 * ZonaMenu, showVideo, timerDestroyer) that later frames act on, which is how fades, count-ups and
 * the delayed clean-up overlap. LeaveClock ends it by destroying challengeRoot.
 */
#include "driving/hud_text.h"
#include "driving/course.h"

#include <cmath>
#include <cstdio>

#include "driving/bootstrap.h"
#include "driving/car_additions.h"
#include "driving/ghost_player.h"
#include "engine/analytics.h"
#include "engine/animator.h"
#include "engine/device.h"
#include "engine/numbers.h"
#include "engine/saturating.h"
#include "engine/render.h"
#include "engine/rigid_body.h"
#include "engine/scene_util.h"
#include "shell/ads.h"
#include "shell/interstitial.h"
#include "shell/sounds_effects.h"

namespace brontavel {

using engine::GameObject;
using engine::Show;

namespace {

using hud::On;
using hud::SetText;
using hud::Money;

// An object by name, active or not (the pause panel's buttons wait hidden).
GameObject* FindEvenHidden(engine::Runtime& rt, std::string_view name) {
    // The ordinary lookup goes first, and the scan over all objects runs only when it fails. The
    // first live match wins; null means there is none.
    if (GameObject* o = rt.Find(name)) return o;
    GameObject* found = nullptr;
    rt.ForEachObject([&](GameObject& o) {
        if (!found && !o.destroyed() && o.name() == name) found = &o;
    });
    return found;
}

// An object without a parent is its own root.
GameObject& RootOf(GameObject& o) {
    GameObject* r = &o;
    while (r->parent()) r = r->parent();
    return *r;
}

}  // namespace

std::string ClockText(int m, int s, int h, bool finalTime) {
    // Three 32-bit ints of up to 11 characters, two separators and the terminator need 36 bytes,
    // so 40 holds any input.
    char buf[40];
    std::snprintf(buf, sizeof buf, finalTime ? "%02d:%02d.%02d" : "%02d:%02d:%02d", m, s, h);
    return buf;
}

std::string CourseClock(float t, bool finalTime) {
    // Each part is cut down, not rounded, and minutes wrap at 60: 3725.5 s gives 62 % 60 = 2, 3725
    // % 60 = 5 and 372550 % 100 = 50, so "02:05:50".
    return ClockText(static_cast<int>(std::floor(t / 60)) % 60, static_cast<int>(std::floor(t)) % 60,
                     static_cast<int>(std::floor(t * 100)) % 100, finalTime);
}

int ChallengeCourse::laps() const {
    // Whole division, so 12 passes over 4 points make 3 laps; the test keeps a course without
    // points from dividing by zero.
    return numTotalCheckpointsLap > 0 ? numTotalCheckpoints / numTotalCheckpointsLap : 0;
}

std::string_view ChallengeCourse::typeName() const {
    switch (kind()) {
        case ChallengeKind::Race:
            return "Race";
        case ChallengeKind::Radar:
            return "Radar";
        case ChallengeKind::Parkour:
            return "Parkour";
    }
    return "Race";
}

int ChallengeCourse::gameType() const {
    switch (kind()) {
        case ChallengeKind::Race:
            return 1;
        case ChallengeKind::Radar:
            return 2;
        case ChallengeKind::Parkour:
            return 3;
    }
    return 1;
}

AdmobManagerRewarded* ChallengeCourse::rewarded() const {
    // Resolved again on each call, so callers get null, not a stale pointer, once the object is
    // gone.
    GameObject* o = RewardedObj.get();
    return o ? o->GetComponent<AdmobManagerRewarded>() : nullptr;
}

GameObject* ChallengeCourse::PathPoint(int index) const {
    // Points are named from "Path0", so a lap of 4 uses Path0 to Path3. Null when the root or the
    // point is missing.
    GameObject* root = challengeRoot.get();
    engine::Transform* t = root ? root->transform().Find("Path" + std::to_string(index)) : nullptr;
    return t ? &t->gameObject() : nullptr;
}

void ChallengeCourse::Awake() {
    // Names that are not found leave empty references, so later code tests them before use.
    // Nothing here moves the car or changes the course length; those steps are separate calls.
    engine::Runtime& r = rt();
    challengeRoot = &RootOf(gameObject());
    const hud::Finder find{r};
    RaceUI = find.obj("RaceUI");
    FondoInicial = find.obj("FondoInicial");
    ControllerButtons = find.obj("Controller Buttons");
    Handbrake = On<engine::TouchButton>(r, "Handbrake");
    VexorCamera = On<GameCarCamera>(r, "VexorCamera");
    TextCountdown = find.text("TextCountdown");
    SoundCountdown = find.obj("SoundCountdown");
    InfoRace = find.obj("InfoRace");
    TextLaps = find.text("TextLaps");
    TextLapsTotal = find.text("TextLaps /3");
    InfoLap = find.obj("InfoLap");
    TextTimer = find.text("TextTimer");
    WrongWay = find.obj("WrongWay");
    Flash = find.obj("Flash");
    CheckpointPassed = find.obj("CheckpointPassed");
    MapCanvas = find.obj("MapCanvas");
    ButtonMinimap = find.button("ButtonMinimap");
    PanelFinish = find.obj("PanelFinish");
    Primero = find.obj("Primero");
    Ultimo = find.obj("Ultimo");
    TextFinalTime = find.text("TextFinalTime");
    TextCoins = find.text("TextCoins");
    TextReward = find.text("TextReward");
    BCollect = find.button("BCollect");
    BCollectx2 = find.button("BCollectx2");
    PanelX2 = find.obj("PanelX2");
    BConfirmarReward = find.button("BConfirmarReward");
    ButtonSiguientePrueba = find.button("ButtonSiguientePrueba");
    TextContinue = find.obj("TextContinue");
    TextLeave = find.obj("TextLeave");
    ButtonRestart = find.button("ButtonRestart");
    ButtonGoToGarage = find.obj("ButtonGoToGarage");
    PanelSuperior = find.obj("PanelSuperior");
    TextCoinsSuperior = find.text("TextCoinsSuperior");
    SoundCountMoney = find.obj("SoundCountMoney");
    if (GameObject* o = FindEvenHidden(r, "ButtonSalirP")) ButtonSalirP = o->GetComponent<engine::Button>();
    RewardedObj = find.obj("Rewarded");
    FadeOffObj = find.obj("FadeOff");
    GhostPlayerObj = find.obj("GhostPlayer");
    ManagerObj = find.obj("THE MANAGER");

    Car = r.Find("Player(Clone)");
    if (GameObject* car = Car.get()) ControlCar = car->GetComponent<GameCarController>();
    // CalculeReward looks its row up by this value, so it must be read first.
    rangeRace = r.store().GetString("classCar");
    coll = GetComponent<engine::Collider>();
}

// ---- start steps

void ChallengeCourse::CalculeReward() {
    // Call it once, before anything reads laps(), because the extra laps are added to the current
    // total. A class B race with 4 points and 12 passes gets 2 * 4 = 8 more, so 20 passes and 5
    // laps. Without a row, RewardCoins stays at kUnlistedClassReward.
    if (auto row = RewardFor(rangeRace)) {
        RewardCoins = row->Reward(kind());
        numTotalCheckpoints += row->ExtraLaps(kind()) * numTotalCheckpointsLap;
    }
}

void ChallengeCourse::HideAtStart(std::span<const std::string_view> names) {
    for (std::string_view name : names)
        if (GameObject* o = rt().Find(name)) o->SetActive(false);
}

void ChallengeCourse::PlaceOnStart() {
    // The marker's pose is kept in initialPos and initialRot because PutOnPoint falls back to it
    // later. Without a marker the car goes to whatever pose those fields already hold.
    if (GameObject* start = posPlayerObj.get()) {
        auto* dir = start->GetComponent<DirectionCheckpoint>();
        initialPos = start->transform().position();
        initialRot = engine::Quaternion::Euler(0, dir ? dir->rotationDir : 0, 0);
    }
    if (GameObject* car = Car.get()) {
        // A car with a rigid body is moved through the body; the transform is written directly
        // only when there is none.
        if (auto* body = car->GetComponent<engine::RigidBody>())
            body->Teleport(initialPos, initialRot, true);
        else {
            car->transform().SetPosition(initialPos);
            car->transform().SetRotation(initialRot);
        }
    }
}

void ChallengeCourse::PutOnPoint(GameObject& car, int cuenta) {
    // cuenta is the number of points passed in this lap, so the last one passed has index cuenta -
    // 1: 3 puts the car on Path2. With 0, or when the point is missing, the car goes to the start
    // pose, which is not raised by 0.5.
    engine::Vector3 pos = initialPos;
    engine::Quaternion rot = initialRot;
    if (cuenta >= 1)
        if (GameObject* point = PathPoint(cuenta - 1)) {
            auto* dir = point->GetComponent<DirectionCheckpoint>();
            pos = point->transform().position() + engine::Vector3{0, 0.5f, 0};
            rot = engine::Quaternion::Euler(0, dir ? dir->rotationDir : 0, 0);
        }
    if (auto* body = car.GetComponent<engine::RigidBody>())
        body->Teleport(pos, rot, true);
    else {
        car.transform().SetPosition(pos);
        car.transform().SetRotation(rot);
    }
}

void ChallengeCourse::BindButtons() {
    auto bind = [this](const engine::Ref<engine::Button>& b, void (ChallengeCourse::*fn)()) {
        // Old listeners are cleared first, so binding again does not make one press run the
        // handler twice.
        if (auto* button = b.get()) {
            button->onClick.RemoveAllListeners();
            button->onClick.AddListener(engine::WhileAlive(this, fn));
        }
    };
    bind(BCollect, &ChallengeCourse::RecogerRecompensa);
    bind(BCollectx2, &ChallengeCourse::RewardedCoinsX2);
    bind(BConfirmarReward, &ChallengeCourse::RecogerRecompensaX2);
    bind(ButtonSiguientePrueba, &ChallengeCourse::continuar);
    // This button keeps the listeners it already has and continuar is added beside them; leaving_
    // makes a repeated call of continuar do nothing.
    if (auto* b = ButtonSalirP.get())
        b->onClick.AddListener(engine::WhileAlive(this, &ChallengeCourse::continuar));
}

void ChallengeCourse::ShowBalance() {
    // coins must already hold the balance. MoneySuperior is the shown amount, and it stays at this
    // value until a collect makes Update count it up to the new coins.
    MoneySuperior = static_cast<float>(coins);
    SetText(TextCoinsSuperior, Money(MoneySuperior));
}

void ChallengeCourse::LogStart() {
    const std::string n = std::to_string(number());
    rt().Get<engine::Analytics>().LogEvent(std::string(typeName()) + "_" + n + "_Start");
    // The raised count is only prepared here. CollectReward stores it, so a challenge that is lost
    // or left uncollected does not change the saved number.
    challengeComplete =
        engine::SaturatingAdd(rt().store().GetInt(std::string(typeName()) + n + "completed"), 1);
}

// ---- the course

void ChallengeCourse::cambiarCheckpoint() {
    // After the last pass there is no next point, and FinishScreen parks the checkpoint instead.
    if (TotalCheckpoints == numTotalCheckpoints) return;
    // Wraps to the next lap: with 4 points, a count of 4 becomes 0 and the target is Path0 again.
    if (CuentaCheckpoints == numTotalCheckpointsLap) CuentaCheckpoints = 0;
    GameObject* target = PathPoint(CuentaCheckpoints);
    GameObject* checkpoint = Checkpoint.get();
    if (!target || !checkpoint) return;
    checkpoint->transform().SetPosition(target->transform().position());
    checkpoint->transform().SetRotation(target->transform().rotation());
}

bool ChallengeCourse::AcceptsPass(const engine::Collider& other) const {
    return other.gameObject().CompareTag("PlayerColl") && !finished() && !disableUpdate;
}

void ChallengeCourse::CountPass() {
    // Tested before the increment: with 4 points, a count of 3 means this pass completes the lap.
    // The text stops at the lap total, so with 3 laps a Vuelta of 4 leaves the 3 on screen.
    if (CuentaCheckpoints + 1 == numTotalCheckpointsLap) {
        ++Vuelta;
        if (Vuelta <= laps()) SetText(TextLaps, " " + std::to_string(Vuelta));
    }
    ++CuentaCheckpoints;
    ++TotalCheckpoints;
}

void ChallengeCourse::OnTriggerEnter(engine::Collider& other) {
    if (!AcceptsPass(other)) return;
    // Counting must come before cambiarCheckpoint, which picks the next point from the new counts.
    CountPass();
    SoundsEffects::PlaySounds(rt(), "Checkpoint");
    engine::PlayState(CheckpointPassed, "CheckpointPassed");
    // Switched off so that one drive through cannot count twice; Update switches it on again a
    // little over 0.2 s later.
    if (auto* c = coll.get()) c->SetEnabled(false);
    cambiarCheckpoint();
}

void ChallengeCourse::Hold(bool held) {
    // Called each frame until the finish, so it both holds the car and keeps the clock stopped.
    // StartTimer is the switch that lets Update add to Timer.
    if (held) {
        if (auto* b = Handbrake.get()) b->input = 1;
        StartTimer = 0;
        Show(InfoRace, false);
    } else {
        StartTimer = 1;
        Show(InfoRace, true);
    }
}

void ChallengeCourse::Update() {
    // The order within a frame matters: the countdown decides the hold, the hold decides whether
    // the clock runs, and the finish screen comes after both so that its settings win.
    const float dt = rt().time().deltaTime;
    if (!disableUpdate) {
        // Copied before FinishScreen, which enables the bonus button from VideoLoad in the same
        // frame.
        if (AdmobManagerRewarded* r = rewarded()) {
            VideoLoad = r->VideoCargado;
            VideoVisto = r->VideoCompleto;
        }
        // Only the challenge's own bonus video opens the confirmation.
        if (showVideo) {
            // The reward is taken before asking whether the request is still open, so a video that
            // has already closed with its reward still counts.
            if (bonusVideo_.TakeReward()) {
                bonusEarned_ = true;
                Show(PanelX2, true);
                showVideo = false;
            } else if (!bonusVideo_.open()) {
                showVideo = false;  // closed without the reward
            }
        }
        BeforeCountdown();
        // Stops just below -0.5 instead of falling without end.
        if (Countdown >= -0.5f) Countdown -= dt;
        // Skipped once finished; otherwise Hold(false) would set StartTimer back to 1 and the
        // stopped clock would run again.
        if (TotalCheckpoints <= numTotalCheckpoints - 1) Hold(Countdown > 0.5f);
        hud::CountdownText(TextCountdown, SoundCountdown, Countdown);
        if (GameCarCamera* cam = VexorCamera.get()) {
            // The normal view chosen here after the countdown is replaced later in the same frame
            // by FinishScreen when the course is finished.
            if (Countdown > 3 && Countdown < 8)
                cam->FinalView();
            else
                cam->NormalView();
        }
        if (GameObject* c = Checkpoint.get())
            if (auto* r = c->GetComponent<engine::MeshRenderer>()) {
                // The finish material marks the last remaining checkpoint. On a course with a
                // single pass both tests hold, and NormalMat, set second, stays.
                if (TotalCheckpoints == numTotalCheckpoints - 1 && FinishMat) r->materials = {FinishMat};
                if (TotalCheckpoints == 0 && NormalMat) r->materials = {NormalMat};
            }
        if (StartTimer == 1) {
            Timer += dt;
            // The parts stay in fields because FinishScreen shows them after the clock has
            // stopped. A Timer of 67.5 gives 1, 7 and 50.
            minutes = std::floor(std::fmod(std::floor(Timer / 60), 60.0f));
            seconds = std::floor(std::fmod(Timer, 60.0f));
            miliseconds = std::floor(std::fmod(std::floor(Timer * 100), 100.0f));
            SetText(TextTimer, ClockText(static_cast<int>(minutes), static_cast<int>(seconds),
                                         static_cast<int>(miliseconds), false));
        }
        if (laps() > 0 && Vuelta == laps()) Show(InfoLap, true);  // courses with laps
        if (finished()) FinishScreen(dt);
        // Started by CollectReward. The wait of 0.55 s leaves time for the buttons' fade before
        // they are hidden and the continue button takes their place; at 0.7 s the timer is reset
        // and the step ends.
        if (ZonaMenu == 1) {
            TimerMenu += dt;
            if (TimerMenu > 0.55f) {
                Show(BCollectx2, false);
                Show(BCollect, false);
                Show(ButtonSiguientePrueba, true);
            }
            if (TimerMenu > 0.7f) {
                TimerMenu = 0;
                ZonaMenu = 0;
            }
        }
        if (collected == 1) {
            SetText(TextCoinsSuperior, Money(MoneySuperior));
            // Counts the shown balance up at 7500 coins a second, so 3000 coins take 0.4 s. A step
            // may pass the target, and the next frame sets it to exactly coins.
            if (MoneySuperior < static_cast<float>(coins)) {
                MoneySuperior += 7500 * dt;
                Show(SoundCountMoney, true);
            } else {
                MoneySuperior = static_cast<float>(coins);
                Show(SoundCountMoney, false);
            }
        }
        // A disabled collider is itself the sign that the wait is running, so no separate flag is
        // needed.
        if (auto* c = coll.get(); c && !c->enabled()) {
            timerColl += dt;
            if (timerColl > 0.2f) {
                c->SetEnabled(true);
                timerColl = 0;
            }
        }
    }
    // Outside the disableUpdate block, so a leave already under way still completes when the rest
    // of the frame is switched off.
    LeaveClock(dt);
    // Closes the lap count after the final pass, where cambiarCheckpoint returns before its own
    // wrap.
    if (numTotalCheckpointsLap > 0 && CuentaCheckpoints == numTotalCheckpointsLap) {
        CuentaCheckpoints = 0;
        cambiarCheckpoint();
    }
}

void ChallengeCourse::FinishFrame() {}

void ChallengeCourse::FinishScreen(float dt) {
    // Runs each frame while finished, so settings are repeated and only the timers and the reward
    // count move on.
    engine::PlayState(ControllerButtons, "DegradadoNegativo");
    if (GameCarCamera* cam = VexorCamera.get()) cam->FinalView();
    if (GameObject* c = Checkpoint.get()) {
        // Moved off the path and hidden; cambiarCheckpoint does not bring it back once the course
        // is finished.
        c->transform().SetPosition({-1000, 100, -128});
        c->transform().SetRotation({});
        if (auto* r = c->GetComponent<engine::MeshRenderer>()) r->SetEnabled(false);
    }
    StartTimer = 0;
    FinishFrame();
    if (auto* b = Handbrake.get()) b->input = 1;
    Show(PanelFinish, true);
    TimerFinalMenu += dt;
    engine::PlayState(MapCanvas, "DegradadoNegativo");
    engine::PlayState(InfoRace, "DegradadoNegativo");
    if (auto* b = ButtonMinimap.get()) b->interactable = false;
    if (Won()) {
        Show(WonBadge(), true);
        if (TimerFinalMenu <= 4.5f) {
            Show(TextCoins, false);
            Show(TextReward, false);
        } else {
            // Only while uncollected; otherwise the buttons would be shown again after the
            // ZonaMenu step had hidden them.
            if (collected == 0) {
                Show(BCollect, true);
                Show(BCollectx2, true);
                if (auto* b = BCollectx2.get()) b->interactable = VideoLoad == 1;
            }
            Show(PanelSuperior, true);
            Show(TextCoins, true);
            Show(TextReward, true);
            // Counts up at 750 coins a second times the multiplier: 3000 coins take 4 s at 1 and 2
            // s at 2. A bonus raises RewardCoins, and the count then goes on to the new amount.
            // Once collected, the balance count in Update runs later in the frame and has the last
            // word on the sound.
            if (RewardFloat < static_cast<float>(RewardCoins)) {
                RewardFloat += 750.0f * static_cast<float>(floatRewardMultiplicator) * dt;
                SetText(TextCoins, Money(RewardFloat));
                Show(SoundCountMoney, true);
            } else {
                RewardFloat = static_cast<float>(RewardCoins);
                SetText(TextCoins, Money(RewardFloat));
                Show(SoundCountMoney, false);
            }
            Show(TextLeave, false);
            if (auto* b = ButtonSiguientePrueba.get())
                if (auto* rect = b->GetComponent<engine::RectTransform>())
                    rect->anchoredPosition.x = 0;  // alone in the middle of its row
        }
    } else {
        // A loss shows its badge at once but waits 4.5 s for the buttons. The continue button
        // serves both results: a loss hides TextContinue, a win hides TextLeave.
        if (TimerFinalMenu > 4.5f) {
            Show(ButtonRestart, true);
            Show(ButtonSiguientePrueba, true);
            if (auto* b = ButtonSiguientePrueba.get())
                if (auto* image = b->GetComponent<engine::Image>()) image->color = engine::Color::Red();
            Show(TextContinue, false);
        }
        Show(TextCoins, false);
        Show(TextReward, false);
        Show(Ultimo, true);
    }
    SetText(TextFinalTime, ClockText(static_cast<int>(minutes), static_cast<int>(seconds),
                                     static_cast<int>(miliseconds), true));
}

// ---- collect, bonus and leave

void ChallengeCourse::CollectReward(bool withBonus) {
    // Callers must have checked that the challenge is finished, won and uncollected, since nothing
    // is checked again here.
    auto& store = rt().store();
    auto& analytics = rt().Get<engine::Analytics>();
    if (auto* b = BCollect.get()) engine::PlayState(engine::Ref<GameObject>(&b->gameObject()), "DegradadoNegativo");
    if (auto* b = BCollectx2.get()) engine::PlayState(engine::Ref<GameObject>(&b->gameObject()), "DegradadoNegativo");
    ZonaMenu = 1;
    const std::string n = std::to_string(number());
    store.SetInt(std::string(typeName()) + n + "completed", challengeComplete);
    // Added before the payment so that balance, screen and analytics agree: a 10000 reward pays
    // 10500.
    if (withBonus) RewardCoins += 500;
    // The balance is read from the store again, so coins saved since the start are not
    // overwritten. The addition stops at the integer limit instead of wrapping.
    coins = engine::SaturatingAdd(store.GetInt("coins"), RewardCoins);
    store.SetInt("coins", coins);
    engine::PlayState(PanelFinish, "RecogerDineroAnimation");
    // Blocks a second payment and starts the balance count in Update.
    collected = 1;
    if (auto* b = BCollect.get()) b->interactable = false;
    if (auto* b = BCollectx2.get()) b->interactable = false;
    if (withBonus) {
        if (AdmobManagerRewarded* r = rewarded()) r->ReiniciarTodo();
        Show(PanelX2, false);
    }
    analytics.LogEvent(std::string(typeName()) + "_" + n + "_Win");
    if (withBonus) analytics.LogEvent("Reward_Challenge");
    analytics.LogEarnVirtualCurrency("money", RewardCoins);
    if (withBonus) HaVistoRewarded = true;
}

void ChallengeCourse::RecogerRecompensa() {
    // Paid once, and only for a won challenge.
    if (collected != 0 || !finished() || !Won()) return;
    CollectReward(false);
}

void ChallengeCourse::RewardedCoinsX2() {
    if (collected != 0) return;
    // Nothing is paid here. While showVideo is set, Update polls the request, and an earned reward
    // opens the panel whose button calls RecogerRecompensaX2.
    showVideo = bonusVideo_.Ask(rewarded());
}

void ChallengeCourse::RecogerRecompensaX2() {
    // bonusEarned_ is set only after Update has taken the video's reward, so pressing the button
    // without it pays nothing.
    if (!bonusEarned_ || collected != 0 || !finished() || !Won()) return;
    CollectReward(true);
}

void ChallengeCourse::continuar() {
    if (leaving_) return;
    leaving_ = true;
    // Any value above 0 starts LeaveClock; from 0.1 it passes 1 after about 0.9 s, while the fade
    // runs.
    timerDestroyer = 0.1f;
    if (GameObject* f = FadeOffObj.get())
        if (auto* fade = f->GetComponent<FadeOff>()) fade->startFade = 1;
    // Tried again here in case the manager was not found in Awake.
    if (!ManagerObj) ManagerObj = rt().Find("THE MANAGER");
    if (GameObject* m = ManagerObj.get())
        if (auto* ui = m->GetComponent<DisableUI>()) ui->leaveChallenge();
    if (GameObject* g = GhostPlayerObj.get())
        if (auto* ghost = g->GetComponent<GhostPlayer>()) ghost->EnseñarPanel();
    auto& store = rt().store();
    store.SetInt("RaceInt", 0);
    store.SetInt("RadarInt", 0);
    store.SetInt("ParkourInt", 0);
    // A player who collected with the bonus video gets no interstitial on leaving.
    if (!HaVistoRewarded) InterstitialStartChallenge::InterstitialChallenge(rt(), gameType());
}

void ChallengeCourse::LeaveDone() {}

void ChallengeCourse::LeaveClock(float dt) {
    if (timerDestroyer <= 0 || left_) return;
    timerDestroyer += dt;
    if (timerDestroyer <= 1) return;
    // Once, whatever outlives the challenge's objects.
    left_ = true;
    InterstitialStartChallenge::ChangeTypeGame(rt(), 0);
    engine::PlayState(ControllerButtons, "DegradadoPositivo");
    if (GameObject* g = GhostPlayerObj.get())
        if (auto* ghost = g->GetComponent<GhostPlayer>()) ghost->activeCityProps();
    // Stops the main part of Update, since FinishScreen would otherwise show PanelSuperior and set
    // the final view again after they are undone below.
    disableUpdate = true;
    LeaveDone();
    Show(RaceUI, false);
    Show(FondoInicial, false);
    Show(PanelSuperior, false);
    if (GameCarCamera* cam = VexorCamera.get()) cam->NormalView();
    if (GameObject* s = SoundCountMoney.get()) rt().Destroy(s);
    // Last, because this component sits under the root it destroys; LeaveDone and the HUD changes
    // need it alive.
    if (GameObject* root = challengeRoot.get()) rt().Destroy(root);
}

}  // namespace brontavel
