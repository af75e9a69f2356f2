#pragma once
// The sound bank: twelve named one-shot effects, three of them sharing a rate limit.
#include <array>
#include <string_view>

#include "engine/audio.h"
#include "engine/runtime.h"

namespace brontavel {

class SoundsEffects : public engine::Component {
  public:
    // Class-wide state, kept across scene loads.
    struct Bank {
        engine::ClipRef ChangeWheelSound, PaintSounds, ChangeUISound, PurchaseSound, MoneyCount,
            CountdownSound, CheckpointSound, FlashSound, RestartPosSound, CarStartSound,
            CarBeeptSound, RewardSoundCity;
        engine::Ref<engine::AudioSource> AudioScr;
        bool oneTime = true;  // the shared rate-limit flag, set at program start
    };
    static Bank& Shared(engine::Runtime& rt) { return rt.Get<Bank>(); }

    float timer = 0;

    void Start() override;
    void Update() override;

    static void PlaySounds(engine::Runtime& rt, std::string_view clip);
    // An absent clip plays nothing.
    static void PlaySounds(engine::Runtime& rt, const char* clip);
};

// Plays the coin-count effect once when its object starts.
class SoundsEffectsCountMoney : public engine::Component {
  public:
    struct Shared {
        engine::ClipRef MoneyCount;
        engine::Ref<engine::AudioSource> AudioScr;
    };
    void Awake() override;
    void Start() override;
    static void PlaySounds(engine::Runtime& rt, std::string_view clip);
};

// Sets the listener volume to 0.5 before the first frame.
class Sounds : public engine::Component {
  public:
    void Start() override;
};

// Carries no behaviour.
class VolumeReduce : public engine::Component {};

}  // namespace brontavel
