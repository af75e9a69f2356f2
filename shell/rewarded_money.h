#pragma once
// The menu's coins-video button: a completed rewarded video pays `rewardAmount` coins, and
// once the player confirms, the shown balance counts up to the new value.
#include "engine/runtime.h"
#include "engine/ui.h"
#include "shell/rewarded_request.h"

namespace brontavel {

class AdmobManagerRewarded;

class RewardedButtonMoney : public engine::Component {
  public:
    bool oneTimeReward = false;
    bool rewardAD = false;
    engine::Ref<AdmobManagerRewarded> AdRewarded;
    int rewardAmount = 500;
    engine::Ref<engine::Text> coinsText;
    engine::Ref<engine::GameObject> PanelInternet;
    engine::Ref<engine::GameObject> PanelVideoCompleto;
    float coinsFloat = 0;
    bool rewardCogida = false;
    float timerSumaCoins = 0;
    int coins = 0;
    engine::Ref<engine::GameObject> coinsSound;
    RewardedRequest video;  // the video this button asked for

    void Start() override;
    void Update() override;
    // Bound to the coins-video button.
    void showAd();
    // Bound to the reward panel's confirm button.
    void resetAll();
};

}  // namespace brontavel
