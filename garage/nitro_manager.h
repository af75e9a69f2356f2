#pragma once
// The garage nitro button: each car's nitro-colour tab stays locked until enough rewarded
// videos were watched for that car ("<model>NOS" against the nitro target).
#include <functional>

#include "engine/event.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "cars/nitro_target.h"
#include "shell/rewarded_request.h"

namespace brontavel {

class ChangeCar;
class ManagerMenu;
class AdmobManagerRewarded;

class NitroManager : public engine::Component {
  public:
    static constexpr float kPanelFadeSeconds = 0.55f;

    int carBefore = 0;    // the index of the last evaluation
    int NitroNumber = 0;  // its counter, as read then
    int NitroObjetivo = kNitroTarget;
    bool nitroAD = false;        // the current video was asked for here
    bool oneTimeReward = false;  // and has been credited
    RewardedRequest video;       // that video
    int closePanel = 0;
    float Timer = 0;

    // ---- scene references
    engine::Ref<engine::Button> NitroButton;
    engine::Ref<engine::GameObject> TextNitroColor, TextNitroLock, ADimg;
    engine::Ref<engine::GameObject> PanelNitroDesbloqueado, PanelInternet;
    engine::Ref<ChangeCar> carsScript;
    engine::Ref<ManagerMenu> MenuManager;
    engine::Ref<AdmobManagerRewarded> AdRewarded;  // found on "Rewarded" at start

    void Start() override;
    void Update() override;

    // Reads the car's counter and sets the button up; index 0 is always unlocked and an
    // index outside the roster changes nothing.
    void checkNitro(int car);
    // Counts one video for the car and logs it.
    void nitroFinishVideo(int car);
    void unlock();
    void locked();
    void showAd();
    void closePanelInternet();
    void closePanelNitro();
    void resetAll();

  private:
    // Replaces this manager's listener on NitroButton; other listeners of the button stay.
    void Rebind(std::function<void()> action);
    engine::Ref<engine::Button> boundTo_;
    engine::Event<>::Id listener_ = 0;
};

}  // namespace brontavel
