/*
 * Runs the coins-video button from tap to counted-up balance. showAd asks for the video, and
 * Update polls that request and stores the coins as soon as the reward is earned. resetAll then
 * clears the request and sets rewardCogida, which makes Update animate the balance from its old
 * value to the new one.
 */
#include "shell/rewarded_money.h"

#include "engine/analytics.h"
#include "engine/numbers.h"
#include "engine/saturating.h"
#include "engine/scene_util.h"
#include "shell/ads.h"

namespace brontavel {

void RewardedButtonMoney::Start() {
    if (engine::GameObject* holder = rt().Find("Rewarded"))
        AdRewarded = holder->GetComponent<AdmobManagerRewarded>();
}

void RewardedButtonMoney::showAd() {
    AdmobManagerRewarded* holder = AdRewarded.get();
    if (!holder || holder->VideoCargado != 1) {
        engine::Show(PanelInternet, true);
        return;
    }
    rewardAD = video.Ask(holder);
}

void RewardedButtonMoney::Update() {
    const float dt = rt().time().deltaTime;
    // oneTimeReward blocks a second payout until resetAll clears it.
    if (rewardAD && !oneTimeReward) {
        if (video.TakeReward()) {
            auto& store = rt().store();
            // The coins are stored before the player confirms, so the count-up afterwards is
            // display only.
            coins = engine::SaturatingAdd(store.GetInt("coins"), rewardAmount);
            store.SetInt("coins", coins);
            engine::Show(PanelVideoCompleto, true);
            auto& analytics = rt().Get<engine::Analytics>();
            analytics.LogEvent("Rewarded_Menu_Dinero");
            analytics.LogEarnVirtualCurrency("money", rewardAmount);
            oneTimeReward = true;
        } else if (!video.open()) {
            rewardAD = false;  // closed without its reward: this button's ask is over
        }
    }
    if (rewardCogida) {
        coins = rt().store().GetInt("coins");
        // The count starts at the balance before the reward: with 1200 stored and a reward of 500
        // it starts at 700.
        coinsFloat = static_cast<float>(engine::SaturatingSub(coins, rewardAmount));
        timerSumaCoins = 0.1f;
        rewardCogida = false;
    } else if (timerSumaCoins < 0.1f) {
        return;
    }
    timerSumaCoins += dt;
    engine::Text* text = coinsText.get();
    if (coinsFloat < static_cast<float>(coins)) {
        coinsFloat += dt * 250;
        if (text) text->text = "$ " + engine::FormatF0(coinsFloat);
        engine::Show(coinsSound, true);
    } else {
        if (text) text->text = "$ " + std::to_string(coins);
        engine::Show(coinsSound, false);
    }
    // At 250 coins a second the 1.9 seconds from 0.1 to 2 cover about 475 of 500, so the exact
    // balance is written at the end.
    if (timerSumaCoins > 2) {
        if (text) text->text = "$ " + std::to_string(coins);
        timerSumaCoins = 0;
        engine::Show(coinsSound, false);
    }
}

void RewardedButtonMoney::resetAll() {
    if (AdmobManagerRewarded* holder = AdRewarded.get()) holder->ReiniciarTodo();
    oneTimeReward = false;
    rewardAD = false;
    video.Drop();
    rewardCogida = true;
}

}  // namespace brontavel
