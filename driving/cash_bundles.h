#pragma once
// The hidden cash bundles: each pays once per installation, counts toward the goal of 50 and
// is marked on the minimap until found. The bundle's parent object names it in the store.
#include <string>

#include "engine/routine.h"
#include "engine/runtime.h"
#include "engine/ui.h"

namespace brontavel {

class RewardCash : public engine::Component {
  public:
    std::string collected;
    int recompensasEncontradas = 0;
    int coins = 0;
    int RewardCoins = 500;
    engine::Ref<engine::GameObject> PanelRewardCity;
    engine::Ref<engine::Text> TextRewardEncontradas;

    // The bundles there are to find.
    static constexpr int kBundles = 50;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

  private:
    engine::Routine SetUpIcon();
    std::string parentName() const;
    bool taken_ = false;
};

}  // namespace brontavel
