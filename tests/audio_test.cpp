/*
 * Checks what AudioSource components record in the runtime's Audio when told to play, and how long
 * they count as playing. The tests read the list from played() and move time on by calling Tick
 * themselves, so results depend on the tick lengths and the time scale, not on the real clock.
 * Volume is set in two places, on the source and on the listener, and both enter the recorded
 * value. The fixture gives each test a new runtime, so no plays are left over from another.
 */
#include "engine/audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "engine/runtime.h"

namespace {

using engine::Audio;
using engine::AudioClip;
using engine::AudioSource;
using engine::ClipRef;

ClipRef Clip(const char* name, float length) {
    return std::make_shared<const AudioClip>(AudioClip{name, length});
}

// rt comes first because the other members are references obtained from it, and members are
// initialised in declaration order.
class AudioTest : public ::testing::Test {
  protected:
    engine::Runtime rt;
    engine::GameObject& car = rt.CreateObject("Car");
    AudioSource& src = car.AddComponent<AudioSource>();
    Audio& audio = rt.Get<Audio>();
};

TEST_F(AudioTest, NullClipPlaysNothing) {
    src.Play();
    src.PlayOneShot(nullptr);
    src.PlayOneShot(nullptr, 0.5f);
    EXPECT_TRUE(audio.played().empty());
    EXPECT_FALSE(src.isPlaying());
}

TEST_F(AudioTest, PlaysAreRecordedWithObjectFrameAndHeardVolume) {
    rt.Tick(0.1f);
    rt.Tick(0.1f);
    src.SetVolume(0.5f);
    audio.SetListenerVolume(0.5f);
    src.PlayOneShot(Clip("Checkpoint", 0.7f), 0.8f);
    src.clip = Clip("CarStart", 1.5f);
    src.Play();
    // Set after the first two plays, whose entries must keep the volume they were recorded with.
    src.mute = true;
    src.PlayOneShot(Clip("FlashRadar", 0.5f));

    const auto& p = audio.played();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].clip, "Checkpoint");
    EXPECT_EQ(p[0].object, "Car");
    EXPECT_TRUE(p[0].oneShot);
    EXPECT_EQ(p[0].frame, 2);
    // Shot, source and listener volumes multiply: 0.8 * 0.5 * 0.5 = 0.2. Play() has no scale of
    // its own, so the next entry is 0.5 * 0.5 = 0.25. The muted shot is still recorded, at 0.
    EXPECT_FLOAT_EQ(p[0].volume, 0.2f);
    EXPECT_EQ(p[1].clip, "CarStart");
    EXPECT_FALSE(p[1].oneShot);
    EXPECT_FLOAT_EQ(p[1].volume, 0.25f);
    EXPECT_EQ(p[2].clip, "FlashRadar");
    EXPECT_EQ(p[2].volume, 0.0f);

    audio.Clear();
    EXPECT_TRUE(audio.played().empty());
}

TEST_F(AudioTest, PlayLastsTheClipLengthInScaledTime) {
    src.clip = Clip("Countdown", 1.0f);
    src.Play();
    rt.Tick(0.5f);
    EXPECT_TRUE(src.isPlaying());
    // Ten paused ticks would add 5 s to a 1 s clip if unscaled time counted. Only 0.5 s is used up
    // here, and the 0.6 s tick afterwards takes it past the end.
    rt.time().timeScale = 0;
    for (int i = 0; i < 10; ++i)
        rt.Tick(0.5f);
    EXPECT_TRUE(src.isPlaying()) << "paused time must not use up the clip";
    rt.time().timeScale = 1;
    rt.Tick(0.6f);
    EXPECT_FALSE(src.isPlaying());

    src.Play();
    src.Stop();
    EXPECT_FALSE(src.isPlaying());
}

TEST_F(AudioTest, ZeroLengthClipsStopAfterTheFrameAndLoopsUntilStop) {
    src.PlayOneShot(Clip("Blip", 0));
    EXPECT_TRUE(src.isPlaying());
    rt.Tick(0.01f);
    EXPECT_FALSE(src.isPlaying());

    src.clip = Clip("Engine", 0.2f);
    src.loop = true;
    src.Play();
    // These ticks cover 2.5 s, many times the 0.2 s clip, so only looping can keep it playing.
    for (int i = 0; i < 5; ++i)
        rt.Tick(0.5f);
    EXPECT_TRUE(src.isPlaying());
    src.Stop();
    EXPECT_FALSE(src.isPlaying());
}

TEST_F(AudioTest, PlayOnAwakePlaysWhenEnabledAndOffSourcesStaySilent) {
    auto& radio = rt.CreateObject("Radio");
    // Switched off before the source is added, so that clip and playOnAwake are in place by the
    // time the object becomes active and the play is triggered.
    radio.SetActive(false);
    auto& s = radio.AddComponent<AudioSource>();
    s.clip = Clip("MoneyCount", 1.2f);
    s.playOnAwake = true;
    EXPECT_TRUE(audio.played().empty());
    radio.SetActive(true);
    ASSERT_EQ(audio.played().size(), 1u);
    EXPECT_EQ(audio.played()[0].object, "Radio");
    EXPECT_TRUE(s.isPlaying());

    radio.SetActive(false);
    EXPECT_FALSE(s.isPlaying());
    s.Play();
    s.PlayOneShot(s.clip);
    // Still the one entry from switching on: plays asked of an inactive object are neither started
    // nor recorded.
    EXPECT_EQ(audio.played().size(), 1u);
    EXPECT_FALSE(s.isPlaying());
}

TEST(AudioListenerTest, VolumesAreClampedToUnitRange) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float in, out;
    } cases[] = {{-1, 0}, {0, 0}, {0.3f, 0.3f}, {1, 1}, {2, 1}, {inf, 1}, {-inf, 0}, {NAN, 0}};
    engine::Runtime rt;
    auto& src = rt.CreateObject("s").AddComponent<AudioSource>();
    EXPECT_EQ(rt.Get<Audio>().listenerVolume(), 1.0f);
    for (const auto& c : cases) {
        rt.Get<Audio>().SetListenerVolume(c.in);
        src.SetVolume(c.in);
        EXPECT_EQ(rt.Get<Audio>().listenerVolume(), c.out) << c.in;
        EXPECT_EQ(src.volume(), c.out) << c.in;
    }
}

}  // namespace

namespace {

TEST_F(AudioTest, KeepsABoundedWindowOfTheNewestPlays) {
    auto shot = Clip("Checkpoint", 0.1f);
    for (int i = 0; i < 5000; ++i) {
        // Only the last shot has volume 0.5, so finding it at the back shows that the oldest
        // entries are the ones dropped.
        src.PlayOneShot(shot, i == 4999 ? 0.5f : 1.0f);
        if (i % 100 == 0) rt.Tick(0.1f);
    }
    EXPECT_LE(audio.played().size(), 1000u);
    ASSERT_FALSE(audio.played().empty());
    EXPECT_FLOAT_EQ(audio.played().back().volume, 0.5f);
}

}  // namespace
