#pragma once
// The driving nitro unlock: the driven car's nitro stays off until enough rewarded videos were
// watched for it ("<model>NOS" against the nitro target); an unlock button is offered while a
// video is loaded, and each earned video raises the counter.
#include "cars/nitro_target.h"
#include "engine/routine.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "shell/rewarded_request.h"

namespace brontavel {

class AdmobManagerRewarded;
class CarNitro;

class NitroCityManager : public engine::Component {
  public:
    static constexpr float kPanelFadeSeconds = 0.55f;
    static constexpr float kButtonRefreshSeconds = 5;

    engine::Ref<engine::Button> NitroButton;
    engine::Ref<engine::GameObject> PanelVerVideo, PanelNitroDesbloqueado;
    int NitroObjetivo = kNitroTarget;
    int CarSelected = 0;
    int NitroNumber = 0;
    engine::Ref<AdmobManagerRewarded> AdRewarded;
    // The player car's nitro switch, read by its car controller.
    engine::Ref<CarNitro> playerScript;
    bool verVideo = false;
    RewardedRequest video;  // the video asked for by the unlock button
    bool oneTimeReward = false;
    bool nitroDesbloqueado = false;
    int closePanel = 0;
    float Timer = 0;

    void Start() override;
    void Update() override;

    void checkNitro(int carN);
    void unlock();
    void locked();
    engine::Routine CheckVideo();
    void showAd();
    void nitroFinishVideo(int carN);
    void closePanelNitro();
    void resetAll();

  private:
    void SetNitro(bool on);
};

}  // namespace brontavel
