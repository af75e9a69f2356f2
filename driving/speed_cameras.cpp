/*
 * Pays coins for distance driven and for fast passes at cameras, with the progress kept in the
 * store. The two components run independently but share the unit setting and the "coins" balance,
 * which each reads afresh before adding to it. Both convert their thresholds to display units in
 * Start and compare in those units. DistanceReward polls a running total, while Radar acts on a
 * trigger and leaves its Update to turn the sign and time the panels.
 */
#include "driving/speed_cameras.h"

#include <cmath>

#include "driving/ghost_player.h"
#include "engine/analytics.h"
#include "engine/animator.h"
#include "engine/numbers.h"
#include "engine/physics.h"
#include "engine/saturating.h"
#include "engine/scene_util.h"
#include "shell/sounds_effects.h"

namespace brontavel {

// ---- distance milestones

void DistanceReward::ShowDistance() {
    if (auto* t = TextDistance.get())
        t->text =
            engine::FormatFixed(distance, 1) + "/" + engine::FormatF0(objetivo) + " " + typeUnit;
}

void DistanceReward::Start() {
    auto& store = rt().store();
    intUnits = store.GetInt("intUnits");
    if (intUnits == 0) {
        multiplicador = 1;
        typeUnit = "KM";
    }
    distanciasSuperadas = store.GetInt("distanciasSuperadas");
    // The count is also the number of the milestone now aimed at. With 3 in miles the target is
    // 0.621371 * 75 = 46.6, rounded to 47, for 1500 coins. With 0 both are 0, so the first
    // distance driven passes it for nothing and moves on to 25 km.
    const int n = distanciasSuperadas;
    objetivo =
        static_cast<float>(engine::RoundToInt(multiplicador * 25.0f * static_cast<float>(n)));
    reward = engine::SaturatingMul(500, n);
    distance = playerInfo ? playerInfo->distance * multiplicador : 0;
    ShowDistance();
    if (auto* t = RewardText.get()) t->text = "+ $" + std::to_string(reward);
    if (n > 23) rt().Destroy(&gameObject());
}

void DistanceReward::Update() {
    if (distanciasSuperadas > 24) return;
    TimerUpdate += rt().time().deltaTime;
    if (TimerUpdate <= 2) return;
    distance = playerInfo ? playerInfo->distance * multiplicador : distance;
    ShowDistance();
    // One milestone at most per check, so a total beyond several targets collects them one by one.
    if (distance > objetivo) PassMilestone();
    TimerUpdate = 0;
}

// The texts and the coins belong to the milestone just passed, so reward must keep its old value
// until the balance is written; only then do objetivo and reward move to the next.
void DistanceReward::PassMilestone() {
    const int n = distanciasSuperadas;
    objetivoYaSuperado = multiplicador * 25.0f * static_cast<float>(n);
    rewardRecienObtenida = engine::SaturatingMul(500, n);
    if (auto* t = RewardText.get()) t->text = "+$" + std::to_string(rewardRecienObtenida);
    if (auto* t = TextDistancesuperada.get())
        t->text = engine::FormatF0(objetivoYaSuperado) + " " + typeUnit;
    SoundsEffects::PlaySounds(rt(), "reward_collect");
    if (auto* a = anim.get()) a->Play("DistanceReward");
    auto& store = rt().store();
    coins = engine::SaturatingAdd(store.GetInt("coins"), reward);
    store.SetInt("coins", coins);
    distanciasSuperadas = engine::SaturatingAdd(n, 1);
    store.SetInt("distanciasSuperadas", distanciasSuperadas);
    objetivo = static_cast<float>(
        engine::RoundToInt(multiplicador * 25.0f * static_cast<float>(distanciasSuperadas)));
    reward = engine::SaturatingMul(500, distanciasSuperadas);
}

// ---- speed cameras

namespace {

GameCarController* PlayerController(engine::Runtime& rt) {
    engine::GameObject* car = rt.Find("Player(Clone)");
    return car ? car->GetComponent<GameCarController>() : nullptr;
}

int TierOf(const std::string& state) {
    if (state == "radar1") return 1;
    if (state == "radar2") return 2;
    if (state == "radar3") return 3;
    return 0;
}

}  // namespace

// Without panel only RadarStar1 to 3 are lit. With it Star1 to 3 are set too, and unreached ones
// there become starEmpty; the RadarStar images need no clearing, since a stored tier never falls.
void Radar::ShowStars(int tier, bool panel) {
    auto set = [](const engine::Ref<engine::Image>& img, const std::string& sprite) {
        if (auto* i = img.get()) i->sprite = sprite;
    };
    if (!panel) {
        set(RadarStar1, star);
        if (tier >= 2) set(RadarStar2, star);
        if (tier >= 3) set(RadarStar3, star);
        return;
    }
    set(RadarStar1, star);
    set(Star1, star);
    set(Star2, tier >= 2 ? star : starEmpty);
    set(Star3, tier >= 3 ? star : starEmpty);
    if (tier >= 2) set(RadarStar2, star);
    if (tier >= 3) set(RadarStar3, star);
}

void Radar::Start() {
    auto& store = rt().store();
    intUnits = store.GetInt("intUnits");
    if (intUnits != 0) {
        typeSpeed = " MPH";
        factor_ = multiplicator;
    } else {
        multiplicator = 1;
        typeSpeed = " KM/H";
        factor_ = 1;
    }
    // The tiers are one, two and three times the unrounded base, each rounded on its own: 50 km/h
    // in miles is 31.07, giving 31, 62 and 93. speedObjetivo1 is overwritten, so running this
    // twice would scale it twice.
    const float m = speedObjetivo1 * factor_;
    speedObjetivoMain = m;
    speedObjetivo1 = static_cast<float>(engine::RoundToInt(m));
    speedObjetivo2 = static_cast<float>(engine::RoundToInt(2 * m));
    speedObjetivo3 = static_cast<float>(engine::RoundToInt(3 * m));
    playerScript = PlayerController(rt());
    radar = store.GetString(name());
    const int tier = TierOf(radar);
    // speedObjetivoMain is the speed wanted for the next tier; tiers 2 and 3 both aim at the
    // third, as there is none above.
    if (tier == 1) speedObjetivoMain = speedObjetivo2;
    if (tier >= 2) speedObjetivoMain = speedObjetivo3;
    if (tier > 0) ShowStars(tier, false);
    if (auto* t = textObjetivo.get())
        t->text = std::to_string(engine::RoundToInt(speedObjetivoMain)) + typeSpeed;
}

void Radar::Update() {
    const float dt = rt().time().deltaTime;
    timerMove += dt;
    if (timerMove > 0.5f) {
        engine::GameObject* sign = Canvas.get();
        if (!mainCamera_) mainCamera_ = rt().FindWithTag("MainCamera");
        engine::GameObject* cam = mainCamera_.get();
        if (sign && cam) {
            const engine::Vector3 from = sign->transform().position();
            const engine::Vector3 to = cam->transform().position();
            // Yaw 0 looks along +z, hence x before z: a camera straight along +x gives 90 degrees.
            // Height is left out, so the sign stays upright.
            const float yaw = std::atan2(to.x - from.x, to.z - from.z) * 57.29578f;
            sign->transform().SetRotation(engine::Quaternion::Euler(0, yaw, 0));
        }
        timerMove = 0;
    }
    if (startTimer) {
        timer += dt;
        if (timer > 0.25f) engine::Show(PanelRadar, false);
        if (timer > 3) engine::PlayState(PanelRadar2, "DegradadoNegativo");
        if (timer > 3.5f) {
            engine::Show(PanelRadar2, false);
            timer = 0;
            startTimer = false;
        }
    }
}

void Radar::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag("PlayerColl")) return;
    if (!playerScript) playerScript = PlayerController(rt());
    GameCarController* car = playerScript.get();
    if (!car) return;
    const float kmh = car->speed();
    const float a = kmh * factor_;
    if (a < speedObjetivo1) return;

    auto& store = rt().store();
    const std::string& key = name();
    radar = store.GetString(key);
    // A speed below the wanted one leaves the stored tier alone. The highest tier is tested first,
    // so one pass can skip steps: with a 50 km/h base, 155 km/h stores radar3 straight away.
    if (a >= speedObjetivoMain) {
        if (a >= speedObjetivo3) {
            store.SetString(key, "radar3");
            speedObjetivoMain = speedObjetivo3;
            // The marker under the name plus "A" makes a camera count once in totalRadar, although
            // later passes at this speed store radar3 again.
            completed = store.GetString(key + "A");
            if (completed.empty()) {
                totalRadar = store.GetInt("totalRadar");
                store.SetString(key + "A", "completed");
                store.SetInt("totalRadar", engine::SaturatingAdd(totalRadar, 1));
            }
        } else if (a >= speedObjetivo2) {
            store.SetString(key, "radar2");
            speedObjetivoMain = speedObjetivo3;
        } else {
            store.SetString(key, "radar1");
            speedObjetivoMain = speedObjetivo2;
        }
    }
    SoundsEffects::PlaySounds(rt(), "FlashRadar");
    radar = store.GetString(key);
    // The floor of 1 gives a star to a pass that left no tier in the store.
    ShowStars(std::max(1, TierOf(radar)), true);

    const int balance = store.GetInt("coins");
    // Paid on each pass at or above tier 1, whether or not the tier rises, and from km/h, so the
    // display unit makes no difference: 100 km/h pays 112.
    rewardFloat = kmh * 1.12f;
    reward = engine::RoundToInt(rewardFloat);
    rt().Get<engine::Analytics>().LogEarnVirtualCurrency("money", reward);
    coins = engine::SaturatingAdd(balance, reward);
    store.SetInt("coins", coins);

    if (auto* t = TextSpeed.get()) t->text = engine::FormatF0(a) + typeSpeed;
    if (auto* t = TextReward.get()) t->text = "+ $" + std::to_string(reward);
    engine::Show(PanelRadar2, true);
    engine::Show(PanelRadar, true);
    startTimer = true;
    if (auto* t = textObjetivo.get())
        t->text = engine::FloatToString(speedObjetivoMain) + typeSpeed;
}

}  // namespace brontavel
