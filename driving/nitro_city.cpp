/*
 * Switches the driven car's nitro on or off by comparing its stored count of rewarded videos with
 * a target. showAd asks for a video, Update waits for its outcome, and an earned reward raises the
 * count and has checkNitro decide again. A coroutine keeps the unlock button in step with whether
 * a video is loaded while the nitro is locked.
 */
#include "driving/nitro_city.h"

#include "driving/car_nitro.h"
#include "engine/analytics.h"
#include "engine/saturating.h"
#include "engine/scene_util.h"
#include "shell/ads.h"

namespace brontavel {

void NitroCityManager::Start() {
    if (engine::GameObject* o = rt().Find("Rewarded")) AdRewarded = o->GetComponent<AdmobManagerRewarded>();
    CarSelected = rt().store().GetInt("CarSelected");
    if (engine::GameObject* car = rt().Find("Player(Clone)")) playerScript = car->GetComponent<CarNitro>();
    StartCoroutine(CheckVideo());
    checkNitro(CarSelected);
}

engine::Routine NitroCityManager::CheckVideo() {
    while (true) {
        // Once unlocked, the button is left alone, so the hiding done in unlock stands.
        if (!nitroDesbloqueado) {
            AdmobManagerRewarded* rewarded = AdRewarded.get();
            engine::Show(NitroButton, rewarded && rewarded->VideoCargado == 1);
        }
        co_await engine::WaitForSeconds{kButtonRefreshSeconds};
    }
}

void NitroCityManager::Update() {
    if (closePanel == 1) {
        Timer += rt().time().deltaTime;
        if (Timer > kPanelFadeSeconds) {
            engine::Show(PanelNitroDesbloqueado, false);
            engine::Show(PanelVerVideo, false);
            Timer = 0;
            closePanel = 0;
        }
    }
    // After a reward, oneTimeReward holds off further requests until closePanelNitro clears it
    // through resetAll.
    if (!verVideo || oneTimeReward) return;
    if (video.TakeReward()) {
        nitroFinishVideo(CarSelected);
        // Has to follow nitroFinishVideo: it reads the stored count back, and the nitro comes on
        // at once if this video reached the target.
        checkNitro(CarSelected);
        engine::Show(PanelNitroDesbloqueado, true);
        engine::Show(PanelVerVideo, false);
        oneTimeReward = true;
        verVideo = false;
    } else if (!video.open()) {
        verVideo = false;  // closed without the reward: this ask is over
    }
}

void NitroCityManager::checkNitro(int carN) {
    // A car number outside the roster has no counter, so the lock state stays as it was.
    if (!RosterAt(carN)) return;
    NitroNumber = rt().store().GetInt(NitroCounterKey(carN));
    if (NitroNumber < NitroObjetivo)
        locked();
    else
        unlock();
}

void NitroCityManager::SetNitro(bool on) {
    if (CarNitro* n = playerScript.get()) n->nitroEnabled = on;
}

void NitroCityManager::unlock() {
    engine::Show(NitroButton, false);
    nitroDesbloqueado = true;
    SetNitro(true);
}

void NitroCityManager::locked() {
    // Only ever shows the button; hiding it when no video is loaded is left to CheckVideo, within
    // its 5 s round.
    if (AdmobManagerRewarded* rewarded = AdRewarded.get(); rewarded && rewarded->VideoCargado == 1)
        engine::Show(NitroButton, true);
    nitroDesbloqueado = false;
    SetNitro(false);
}

void NitroCityManager::showAd() {
    AdmobManagerRewarded* rewarded = AdRewarded.get();
    if (!rewarded || rewarded->VideoCargado != 1) return;
    verVideo = video.Ask(rewarded);
}

void NitroCityManager::nitroFinishVideo(int carN) {
    if (RosterAt(carN)) {
        // Adds to the count that checkNitro last read for this car, so checkNitro must have run
        // for the same car first.
        NitroNumber = engine::SaturatingAdd(NitroNumber, 1);
        rt().store().SetInt(NitroCounterKey(carN), NitroNumber);
    }
    rt().Get<engine::Analytics>().LogEvent("Nitro_Desbloqueado_City");
}

void NitroCityManager::closePanelNitro() {
    engine::PlayState(PanelNitroDesbloqueado, "DegradadoNegativo");
    engine::PlayState(PanelVerVideo, "DegradadoNegativo");
    // Starts the 0.55 s wait in Update, which leaves the fade time to play before both panels are
    // hidden.
    closePanel = 1;
    resetAll();
}

void NitroCityManager::resetAll() {
    if (AdmobManagerRewarded* rewarded = AdRewarded.get()) rewarded->ReiniciarTodo();
    oneTimeReward = false;
    video.Drop();
}

}  // namespace brontavel
