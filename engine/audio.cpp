/*
 * Playing a sound here means noting a span of scaled time on the source and adding an entry to the
 * shared Audio record. Play and PlayOneShot both pass CanPlay first, then set their span and call
 * Record. isPlaying compares the spans with the clock when asked, so nothing has to tick or expire
 * them.
 */
#include "engine/audio.h"

#include <algorithm>

#include "engine/runtime.h"

namespace engine {

namespace {

float Clamp01(float v) {
    if (!(v >= 0)) return 0;  // NaN too
    return v > 1 ? 1 : v;
}

}  // namespace

void Audio::SetListenerVolume(float v) {
    listenerVolume_ = Clamp01(v);
}

void AudioSource::SetVolume(float v) {
    volume_ = Clamp01(v);
}

bool AudioSource::CanPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    rt().log().Write(std::string("audio: ") + what + " on disabled source '" + name() +
                     "' ignored");
    return false;
}

void AudioSource::Record(const AudioClip& c, bool oneShot, float scale) {
    Audio& audio = rt().Get<Audio>();
    // The product is clamped, not its factors: volume 0.5, scale 3 and listener 0.5 give 0.75.
    float heard = mute ? 0 : Clamp01(volume_ * scale * audio.listenerVolume());
    audio.Record({c.name, name(), oneShot, rt().time().frameCount, heard});
}

void AudioSource::Play() {
    if (!clip || !CanPlay("Play")) return;
    const Time& t = rt().time();
    main_ = {true, loop, t.time, std::max(clip->length, 0.0f), t.frameCount};
    Record(*clip, false, 1);
}

void AudioSource::Stop() {
    main_.active = false;
    shot_.active = false;
}

bool AudioSource::Lasts(const Span& s) const {
    if (!s.active) return false;
    if (s.loop) return true;
    const Time& t = rt().time();
    return t.frameCount == s.frame || t.time - s.start < s.length;
}

bool AudioSource::isPlaying() const {
    return Lasts(main_) || Lasts(shot_);
}

void AudioSource::PlayOneShot(ClipRef shot, float volumeScale) {
    if (!shot || !CanPlay("PlayOneShot")) return;
    const Time& t = rt().time();
    float length = std::max(shot->length, 0.0f);
    // One span stands for overlapping shots: one that ends at 13 s stays when the new one would
    // end at 12 s, and gives way to one ending at 15 s.
    if (!Lasts(shot_) || t.time + length > shot_.start + shot_.length)
        shot_ = {true, false, t.time, length, t.frameCount};
    Record(*shot, true, volumeScale);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace engine
