/*
 * Loads the sound effects and plays them by name through one table that pairs a key with a slot in
 * the shared bank. Start must have filled the bank before PlaySounds can be heard, and since the
 * bank belongs to the runtime, callers need no component of their own. Effects marked as rate
 * limited raise a common flag, which Update lowers again after a short time. The coin-count
 * component works beside this with its own clip and source.
 */
#include "shell/sounds_effects.h"

#include "engine/resources.h"

namespace brontavel {

namespace {

struct Effect {
    const char* key;
    // A pointer to a Bank member, so the same row serves both for loading the clip and for finding
    // it again at play time.
    engine::ClipRef SoundsEffects::Bank::*slot;
    bool rateLimited;
};

// Play keys, in loading order; each clip is loaded from the resource of the same name.
constexpr std::array<Effect, 12> kEffects{{
    {"WheelsEffect", &SoundsEffects::Bank::ChangeWheelSound, false},
    {"PaintEffect", &SoundsEffects::Bank::PaintSounds, false},
    {"ChangeSoundEffect", &SoundsEffects::Bank::ChangeUISound, true},
    {"PurchaseEffect", &SoundsEffects::Bank::PurchaseSound, false},
    {"MoneyCount", &SoundsEffects::Bank::MoneyCount, false},
    {"Countdown", &SoundsEffects::Bank::CountdownSound, false},
    {"Checkpoint", &SoundsEffects::Bank::CheckpointSound, false},
    {"FlashRadar", &SoundsEffects::Bank::FlashSound, false},
    {"RestartPosSoundEffect", &SoundsEffects::Bank::RestartPosSound, true},
    {"CarStart", &SoundsEffects::Bank::CarStartSound, false},
    {"CarBeepBeep", &SoundsEffects::Bank::CarBeeptSound, true},
    {"reward_collect", &SoundsEffects::Bank::RewardSoundCity, false},
}};

// An unset or vanished source plays nothing.
void PlayOn(const engine::Ref<engine::AudioSource>& source, const engine::ClipRef& clip) {
    if (auto* s = source.get()) s->PlayOneShot(clip);
}

}  // namespace

void SoundsEffects::Start() {
    Bank& bank = Shared(rt());
    auto& resources = rt().Get<engine::Resources>();
    for (const Effect& e : kEffects)
        bank.*e.slot = resources.LoadClip(e.key);
    // The bank outlives the scene, so each Start points it at the source of the newly started
    // component.
    bank.AudioScr = GetComponent<engine::AudioSource>();
}

void SoundsEffects::Update() {
    Bank& bank = Shared(rt());
    if (!bank.oneTime) return;
    timer += rt().time().deltaTime;
    // With frames of 0.0625 s the sum is 0.1875 after three and 0.25 after four, so the flag falls
    // on the fourth.
    if (timer > 0.2f) {
        bank.oneTime = false;
        timer = 0;
    }
}

void SoundsEffects::PlaySounds(engine::Runtime& rt, const char* clip) {
    // A string_view must not be built from a null pointer, hence the test before the conversion.
    if (clip) PlaySounds(rt, std::string_view(clip));
}

void SoundsEffects::PlaySounds(engine::Runtime& rt, std::string_view clip) {
    Bank& bank = Shared(rt);
    for (const Effect& e : kEffects) {
        if (clip != e.key) continue;
        if (e.rateLimited) {
            // One flag serves all limited effects, so any of them silences the others until Update
            // clears it. Unlimited effects neither test nor set it.
            if (bank.oneTime) return;
            bank.oneTime = true;
        }
        PlayOn(bank.AudioScr, bank.*e.slot);
        return;
    }
}

// Loads in Awake so that clip and source are ready when Start plays them.
void SoundsEffectsCountMoney::Awake() {
    auto& shared = rt().Get<Shared>();
    shared.MoneyCount = rt().Get<engine::Resources>().LoadClip("MoneyCount");
    shared.AudioScr = GetComponent<engine::AudioSource>();
}

void SoundsEffectsCountMoney::Start() {
    PlaySounds(rt(), "MoneyCount");
}

void SoundsEffectsCountMoney::PlaySounds(engine::Runtime& rt, std::string_view clip) {
    if (clip != "MoneyCount") return;
    auto& shared = rt.Get<Shared>();
    PlayOn(shared.AudioScr, shared.MoneyCount);
}

void Sounds::Start() {
    rt().Get<engine::Audio>().SetListenerVolume(0.5f);
}

}  // namespace brontavel
