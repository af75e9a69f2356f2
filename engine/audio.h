#pragma once
// Sound: clips, sources on objects, and the per-run listener with a record of what played.
// Nothing is heard; the newest plays are kept in Audio::played() so tests can see them.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/recent.h"

namespace engine {

class Runtime;

struct AudioClip {
    std::string name;
    float length = 0;  // seconds
};
using ClipRef = std::shared_ptr<const AudioClip>;

class Audio {
  public:
    struct Played {
        std::string clip;
        std::string object;
        bool oneShot;
        long long frame;
        float volume = 1;  // as heard: source volume x scale x listener, 0 when muted
    };

    float listenerVolume() const { return listenerVolume_; }
    // Clamped to 0..1; NaN reads as 0.
    void SetListenerVolume(float v);

    // The newest plays (at most Recent::kDefaultCapacity), oldest first.
    const std::deque<Played>& played() const { return played_.items(); }
    // Plays so far, those no longer kept included.
    unsigned long long playCount() const { return played_.total(); }
    // The plays after `cursor` (a playCount() read earlier) that are still kept; *missed
    // (when given) counts those that were not.
    std::vector<Played> PlayedSince(unsigned long long cursor,
                                    unsigned long long* missed = nullptr) const {
        return played_.Since(cursor, missed);
    }
    void Record(Played p) { played_.Push(std::move(p)); }
    void Clear() { played_.Clear(); }

  private:
    float listenerVolume_ = 1;
    Recent<Played> played_;
};

class AudioSource : public Component {
  public:
    ClipRef clip;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;

    float volume() const { return volume_; }
    void SetVolume(float v);

    // Plays `clip` from the start. A source that is off or has no clip plays nothing.
    void Play();
    void Stop();
    // True while the last Play or one-shot lasts: its length in scaled time, or the frame it
    // started in for a zero-length clip, or until Stop for a looping Play.
    bool isPlaying() const;
    // True while a looping Play lasts (until Stop or the source goes off).
    bool looping() const { return main_.active && main_.loop; }
    void PlayOneShot(ClipRef shot, float volumeScale = 1);

    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Span {
        bool active = false;
        bool loop = false;
        float start = 0;
        float length = 0;
        long long frame = 0;
    };
    bool Lasts(const Span& s) const;
    bool CanPlay(const char* what) const;
    void Record(const AudioClip& c, bool oneShot, float scale);

    float volume_ = 1;
    Span main_;
    Span shot_;  // the one-shot that ends last
};

}  // namespace engine
