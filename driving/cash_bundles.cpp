/*
 * Pays for a hidden bundle once and remembers it in the store under the parent object's name.
 * Start removes a bundle already marked there, or else sets up its map icon; touching it saves the
 * count, the coins and the mark, then destroys the icon and the parent. Parent names must
 * therefore differ between bundles.
 */
#include "driving/cash_bundles.h"

#include "driving/ghost_player.h"
#include "driving/zone_guidance.h"
#include "engine/analytics.h"
#include "engine/animator.h"
#include "engine/minimap.h"
#include "engine/physics.h"
#include "engine/saturating.h"
#include "shell/sounds_effects.h"

namespace brontavel {

// Empty without a parent, which makes Start do nothing.
std::string RewardCash::parentName() const {
    engine::GameObject* parent = gameObject().parent();
    return parent ? parent->name() : std::string();
}

void RewardCash::Start() {
    const std::string key = parentName();
    if (key.empty()) return;
    collected = rt().store().GetString(key);
    if (collected == "collected") {
        rt().Destroy(gameObject().parent());
        return;
    }
    StartCoroutine(SetUpIcon());
}

engine::Routine RewardCash::SetUpIcon() {
    const std::string key = parentName();
    if (engine::GameObject* parent = rt().Find(key))
        if (auto* draw = parent->GetComponent<engine::DrawOnMap>()) draw->SetEnabled(true);
    // The icon is looked up by name only after this wait, and the null check covers one that is
    // absent by then.
    co_await engine::WaitForSeconds{1.0f};
    if (engine::GameObject* icon = rt().Find(key + "_icon")) {
        if (auto* mapIcon = icon->GetComponent<MapIcon>()) mapIcon->SetEnabled(false);
        if (auto* rect = icon->GetComponent<engine::RectTransform>()) {
            rect->sizeDelta = {18, 18};
            rect->localRotation = {};
        }
    }
}

void RewardCash::OnTriggerEnter(engine::Collider& other) {
    if (taken_ || !other.gameObject().CompareTag("PlayerColl")) return;
    engine::GameObject* panel = rt().Find("PanelRewardCity");
    engine::GameObject* countObject = rt().Find("TextRewardEncontradas");
    auto* count = countObject ? countObject->GetComponent<engine::Text>() : nullptr;
    // Without its notice the bundle is left where it is.
    if (!panel || !count) return;
    PanelRewardCity = panel;
    TextRewardEncontradas = count;
    // Set before paying, so a second collider entering cannot pay again. It comes after the panel
    // check, so a bundle without its notice can still be collected later.
    taken_ = true;
    const std::string key = parentName();
    auto& store = rt().store();
    recompensasEncontradas = store.GetInt("recompensasEncontradas");
    if (auto* anim = panel->GetComponent<engine::Animator>()) anim->Play("RewardCash");
    SoundsEffects::PlaySounds(rt(), "reward_collect");
    recompensasEncontradas = engine::SaturatingAdd(recompensasEncontradas, 1);
    count->text = std::to_string(recompensasEncontradas) + "/50";
    store.SetInt("recompensasEncontradas", recompensasEncontradas);
    // The payout is this 500; RewardCoins goes only to the analytics event, so a new amount has to
    // be set in both places.
    coins = engine::SaturatingAdd(store.GetInt("coins"), 500);
    store.SetInt("coins", coins);
    store.SetString(key, "collected");
    auto& analytics = rt().Get<engine::Analytics>();
    analytics.LogEvent("Fajo_City_Encontrado");
    analytics.LogEvent(key + "_Encontrado");
    analytics.LogEarnVirtualCurrency("money", RewardCoins);
    // Equality ties the tracker call to the step from 49 to 50, so later finds do not repeat it.
    if (recompensasEncontradas == kBundles)
        if (engine::GameObject* ghost = rt().Find("GhostPlayer"))
            if (auto* tracker = ghost->GetComponent<GhostPlayer>()) tracker->RecompensaMoto(3);
    engine::GameObject* parent = gameObject().parent();
    auto* draw = parent ? parent->GetComponent<engine::DrawOnMap>() : nullptr;
    engine::GameObject* icon = draw && draw->icon() ? draw->icon() : rt().Find(key + "_icon");
    if (icon) rt().Destroy(icon);
    if (parent) rt().Destroy(parent);
}

}  // namespace brontavel
