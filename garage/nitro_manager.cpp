/*
 * Switches the garage's nitro button between opening the nitro-colour tab and asking for a
 * rewarded video, by a stored count per car. checkNitro reads the count for the car on show and
 * ends in unlock or locked, which swap the labels and the button's action. Update follows the
 * carousel, hides faded panels and polls the video asked for, crediting it at most once until
 * resetAll. Start must run first, as it looks up the ad object and evaluates the first car.
 */
#include "garage/nitro_manager.h"

#include "engine/analytics.h"
#include "engine/saturating.h"
#include "engine/scene_util.h"
#include "garage/change_car.h"
#include "garage/manager_menu.h"
#include "shell/ads.h"

namespace brontavel {

namespace {

using engine::Show;

void FadeOut(const engine::Ref<engine::GameObject>& obj) {
    engine::PlayState(obj, "DegradadoNegativo");
}

}  // namespace

void NitroManager::Start() {
    if (auto* holder = rt().Find("Rewarded"))
        if (auto* rewarded = holder->GetComponent<AdmobManagerRewarded>()) AdRewarded = rewarded;
    if (auto* carousel = carsScript.get()) carBefore = carousel->Carint;
    checkNitro(carBefore);
}

void NitroManager::Update() {
    if (auto* carousel = carsScript.get(); carousel && carousel->Carint != carBefore) {
        carBefore = carousel->Carint;
        checkNitro(carBefore);
    }

    if (closePanel == 1) {
        Timer += rt().time().deltaTime;
        if (Timer > kPanelFadeSeconds) {
            Show(PanelInternet, false);
            Show(PanelNitroDesbloqueado, false);
            Timer = 0;
            closePanel = 0;
        }
    }

    if (!nitroAD || oneTimeReward) return;
    // The reward is asked for before open(), so a video that has closed with its reward still
    // counts.
    if (video.TakeReward()) {
        nitroFinishVideo(carBefore);
        checkNitro(carBefore);
        Show(PanelNitroDesbloqueado, true);
        oneTimeReward = true;
    } else if (!video.open()) {
        nitroAD = false;  // closed without the reward: this ask is over
    }
}

void NitroManager::checkNitro(int car) {
    if (!RosterAt(car)) return;
    NitroNumber = rt().store().GetInt(NitroCounterKey(car));
    // The starter car shows its nitro colour whatever its counter says.
    if (car == 0 || NitroNumber >= NitroObjetivo)
        unlock();
    else
        locked();
}

// Adds to the cached NitroNumber, so checkNitro must have read this same car last; outside the
// roster only the event is logged.
void NitroManager::nitroFinishVideo(int car) {
    if (RosterAt(car)) {
        NitroNumber = engine::SaturatingAdd(NitroNumber, 1);
        rt().store().SetInt(NitroCounterKey(car), NitroNumber);
    }
    rt().Get<engine::Analytics>().LogEvent("Nitro_Desbloqueado_Garaje");
}

void NitroManager::unlock() {
    Show(TextNitroLock, false);
    Show(TextNitroColor, true);
    Show(ADimg, false);
    engine::Ref<NitroManager> ref(this);
    // The button keeps this action for later clicks, so it holds a Ref and does nothing once the
    // manager is gone.
    Rebind([ref] {
        auto* m = ref.get();
        if (!m) return;
        if (auto* menu = m->MenuManager.get()) menu->ClickColorNitro();
        if (m->PanelNitroDesbloqueado) m->closePanelNitro();
    });
}

void NitroManager::locked() {
    Show(TextNitroLock, true);
    Show(TextNitroColor, false);
    Show(ADimg, true);
    Rebind(engine::WhileAlive(this, &NitroManager::showAd));
}

void NitroManager::Rebind(std::function<void()> action) {
    auto* button = NitroButton.get();
    if (!button) return;
    // Only our own listener goes: the button's category event stays bound.
    if (boundTo_.get() == button) button->onClick.RemoveListener(listener_);
    // The id means something only for the button that gave it, so both are stored together for the
    // next removal.
    listener_ = button->onClick.AddListener(std::move(action));
    boundTo_ = button;
}

void NitroManager::showAd() {
    auto* rewarded = AdRewarded.get();
    if (!rewarded || rewarded->VideoCargado != 1) {
        Show(PanelInternet, true);
        return;
    }
    nitroAD = video.Ask(rewarded);
}

void NitroManager::closePanelInternet() {
    FadeOut(PanelInternet);
    closePanel = 1;
}

void NitroManager::closePanelNitro() {
    FadeOut(PanelNitroDesbloqueado);
    closePanel = 1;
    resetAll();
}

void NitroManager::resetAll() {
    if (auto* rewarded = AdRewarded.get()) rewarded->ReiniciarTodo();
    oneTimeReward = false;
    nitroAD = false;
    video.Drop();
}

}  // namespace brontavel
