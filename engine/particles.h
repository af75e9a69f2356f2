#pragma once
// Particle systems as plain data: what a front end would emit, and whether it is emitting.
#include "engine/color.h"
#include "engine/object.h"

namespace engine {

class ParticleSystem : public Component {
  public:
    // The settings every new particle starts with.
    struct MainModule {
        Color startColor = Color::White();
        float startLifetime = 1;
        float startSpeed = 5;
        float startSize = 1;
        bool loop = true;
    };

    MainModule main;
    bool playOnAwake = true;

    bool isPlaying() const { return playing_; }
    void Play() { playing_ = true; }
    void Stop() { playing_ = false; }

    void OnEnable() override {
        if (playOnAwake) playing_ = true;
    }
    void OnDisable() override { playing_ = false; }

  private:
    bool playing_ = false;
};

}  // namespace engine
