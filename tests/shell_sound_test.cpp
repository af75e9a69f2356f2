// The sound bank: named effects, the shared rate limit, the coin-count effect and volume.
#include "shell/sounds_effects.h"
#include "tests/harness.h"

using brontavel::SoundsEffects;
using brontavel::testing::Game;

namespace {

// A game past the bank's start-up silence: the menu open and 0.25 s run.
struct SoundFixture : ::testing::Test {
    Game g;
    void SetUp() override {
        g.Launch();
        g.Wait(0.25f);
        g.rt().Get<engine::Audio>().Clear();
    }
    void Play(const char* clip) { SoundsEffects::PlaySounds(g.rt(), clip); }
    size_t Count() { return g.Played().size(); }
};

}  // namespace

TEST_F(SoundFixture, OnlyExactPlayKeysPlay) {
    for (const char* key : {"WheelsEffect", "PaintEffect", "PurchaseEffect", "MoneyCount",
                            "Countdown", "Checkpoint", "FlashRadar", "CarStart", "reward_collect"})
        Play(key);
    EXPECT_EQ(Count(), 9u);
    for (const char* key : {"changesoundeffect", "", "Paint", "PaintEffect "})
        Play(key);
    Play(nullptr);
    EXPECT_EQ(Count(), 9u);
    Play("ChangeSoundEffect");
    EXPECT_EQ(g.Played().back(), "ChangeSoundEffect");
}

TEST_F(SoundFixture, RateLimitedEffectsShareOneFlag) {
    Play("ChangeSoundEffect");
    g.Wait(0.1f);
    Play("ChangeSoundEffect");
    Play("CarBeepBeep");
    Play("RestartPosSoundEffect");
    EXPECT_EQ(g.Played(), std::vector<std::string>{"ChangeSoundEffect"});
    g.Wait(0.15f);  // 0.25 s after the first
    Play("CarBeepBeep");
    EXPECT_EQ(Count(), 2u);
    Play("PaintEffect");  // not limited
    Play("PaintEffect");
    EXPECT_EQ(Count(), 4u);
}

TEST(SoundBank, LimitedEffectsAreSilentForTheFirstFifthOfASecond) {
    Game g;
    g.Launch();
    g.Wait(0.1f);
    SoundsEffects::PlaySounds(g.rt(), "ChangeSoundEffect");
    SoundsEffects::PlaySounds(g.rt(), "Checkpoint");
    EXPECT_EQ(g.Played(), std::vector<std::string>{"Checkpoint"});
    g.Wait(0.15f);
    SoundsEffects::PlaySounds(g.rt(), "ChangeSoundEffect");
    EXPECT_EQ(g.Played().back(), "ChangeSoundEffect");
}

TEST(SoundBank, WithoutABankObjectTheFlagStaysSetAndNothingPlays) {
    Game g;
    g.Launch();
    g.Wait(0.25f);
    // Leave for a scene without a bank: the clips stay, the source is gone.
    g.rt().RegisterScene("Bare", [](engine::Scene& s) { s.Create("Nothing"); });
    g.rt().LoadScene("Bare");
    g.Frames(1);
    g.rt().Get<engine::Audio>().Clear();
    SoundsEffects::PlaySounds(g.rt(), "ChangeSoundEffect");
    SoundsEffects::PlaySounds(g.rt(), "PaintEffect");
    EXPECT_TRUE(g.Played().empty());
    EXPECT_TRUE(SoundsEffects::Shared(g.rt()).oneTime);
    g.Wait(1.0f);
    EXPECT_TRUE(SoundsEffects::Shared(g.rt()).oneTime);  // no bank timer runs
    // Back in the menu, its bank clears the flag and plays on the new source.
    g.rt().LoadScene(0);
    g.Wait(0.25f);
    SoundsEffects::PlaySounds(g.rt(), "CarBeepBeep");
    EXPECT_EQ(g.Played(), std::vector<std::string>{"CarBeepBeep"});
}

TEST(SoundBank, CountMoneyPlaysOnceAtStart) {
    Game g;
    g.Launch();
    auto& o = g.rt().CreateObject("Counter");
    o.AddComponent<engine::AudioSource>();
    o.AddComponent<brontavel::SoundsEffectsCountMoney>();
    g.Frames(3);
    EXPECT_EQ(g.Played(), std::vector<std::string>{"MoneyCount"});
    brontavel::SoundsEffectsCountMoney::PlaySounds(g.rt(), "PaintEffect");
    EXPECT_EQ(g.Played().size(), 1u);
}

TEST(SoundBank, SoundsSetsTheListenerToHalfBeforeTheFirstFrame) {
    engine::Runtime rt;
    rt.Get<engine::Audio>().SetListenerVolume(1);
    rt.SetBuildList(
        {{"Bare", [](engine::Scene& s) { s.Create("Sounds").AddComponent<brontavel::Sounds>(); }}});
    rt.Launch();
    EXPECT_FLOAT_EQ(rt.Get<engine::Audio>().listenerVolume(), 1.0f);
    rt.Tick(0.02f);
    EXPECT_FLOAT_EQ(rt.Get<engine::Audio>().listenerVolume(), 0.5f);
}
