#pragma once
// Sound through SDL audio: every effect the run plays, and the looping voices (looping audio
// sources, and what the game adds), mixed at the listener volume.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/runtime.h"

namespace window {

class Sound {
  public:
    static constexpr int kRate = 44100;

    explicit Sound(engine::Runtime& rt);
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // False when no audio device could be opened (the game plays on without sound).
    bool open() const { return device_ != 0; }
    // Takes the plays and loops of the frame that just ran.
    void Update();
    // Voices now sounding (for tests).
    size_t voices();

  private:
    struct Voice {
        std::shared_ptr<const std::vector<float>> samples;
        double position = 0;
        float volume = 1, pitch = 1;
        bool loop = false;
        bool seen = true;
    };
    static void Callback(void* self, unsigned char* stream, int bytes);
    void Mix(float* out, int frames);
    std::shared_ptr<const std::vector<float>> Samples(const std::string& clip);

    engine::Runtime& rt_;
    unsigned device_ = 0;
    unsigned long long cursor_ = 0;
    std::mutex mutex_;
    std::vector<Voice> shots_;
    std::map<std::string, Voice> loops_;
    std::map<std::string, std::shared_ptr<const std::vector<float>>> clips_;
};

}  // namespace window
