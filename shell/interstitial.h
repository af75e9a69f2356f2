#pragma once
// Interstitial ads: the holder with its cooldown, the free-drive clock and the ad-break
// panel, the challenge hub and the back-to-garage button.
#include <memory>
#include <string>

#include "engine/ads.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "engine/vehicle.h"

namespace brontavel {

class AdmobManagerInterstitial : public engine::Component {
  public:
    // Class-wide: the interstitial game type, 4 (garage) at program start.
    struct Shared {
        int typeGame = 4;
    };
    static int& typeGame(engine::Runtime& rt) { return rt.Get<Shared>().typeGame; }

    std::shared_ptr<engine::ads::InterstitialAd> interstitial;
    int Privacy = 0;
    float timerLimit = 0;
    float limit = 25;
    float timerCity = 0;
    float timeInterstitialCity = 90;
    std::string adUnitId;
    engine::Ref<engine::GameObject> PausaPublicitaria;
    engine::Ref<engine::Text> PausaPublicitariaTimer;
    bool requested = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    void ShowInterstitial();
    void TypeGame(int i);
    void RequestIntertitial();
    static void FirebaseInfo(engine::Runtime& rt);

    void HandleOnAdFailedToLoad();
    void HandleOnAdClosed();
    void HandleAdPaidEvent(const engine::ads::AdValue& value);

  private:
    void FetchPanel();
};

// The challenges' way to the interstitial holder; its instance only fills the class-wide slots.
class InterstitialStartChallenge : public engine::Component {
  public:
    struct Shared {
        engine::Ref<AdmobManagerInterstitial> AdmobInterstitial;
        engine::Ref<engine::Component> Ghost;  // the free-roam tracker, a DistanceSaver
        engine::Ref<engine::TouchButton> button1, button2, button3, button4, button5, button6;
    };
    static Shared& Slots(engine::Runtime& rt) { return rt.Get<Shared>(); }

    void Start() override;

    static void InterstitialChallenge(engine::Runtime& rt, int i);
    static void ChangeTypeGame(engine::Runtime& rt, int i);
    static void resetButtons(engine::Runtime& rt);

  private:
    engine::Routine FindButtonsLater();
};

// The driving scene's way back to the garage also shows an interstitial.
class AddIntersticialBackGarage : public engine::Component {
  public:
    engine::Ref<engine::Button> backGarage;
    engine::Ref<AdmobManagerInterstitial> AdmobInterstitial;
    void Start() override;
};

}  // namespace brontavel
