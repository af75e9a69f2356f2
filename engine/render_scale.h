#pragma once
// The render-scale and frame-rate component: the factors by which a camera's rendered
// resolution is scaled, its antialiasing, and the frame rate it measures.
#include <array>

#include "engine/object.h"

namespace engine {

class Runtime;

// The loop's frame rate, per run. It is measured from the unscaled frame times of the last
// frames (headless runs: the runner's or the test's frame time), unless fixed by SetFixed.
class FrameRateMeter {
  public:
    static constexpr int kWindow = 16;  // frames averaged

    explicit FrameRateMeter(Runtime& rt);

    // Frames per second: the fixed rate when one is set, else the measured one.
    int framesPerSecond() const { return fixed_ > 0 ? fixed_ : measured_; }
    // The loop's own rate, whole frames per second; 0 before a frame with time has run.
    int measured() const { return measured_; }
    // A rate above 0 is reported from now on in place of the measured one; 0 or less
    // returns to the measured rate.
    void SetFixed(int fps) { fixed_ = fps > 0 ? fps : 0; }
    int fixed() const { return fixed_; }

  private:
    void Sample(float frameTime);

    std::array<float, kWindow> times_{};
    double sum_ = 0;  // of times_
    int count_ = 0;
    int next_ = 0;
    int measured_ = 0;
    int fixed_ = 0;
};

class RenderScale : public Component {
  public:
    float dynamicScale = 1;  // factor on the dynamic-resolution camera path
    float staticScale = 1;   // factor on the fixed-resolution camera path
    int antialiasing = 0;    // samples; 0 or 1 for none

    void Awake() override;
    // The frame rate the component measures (see FrameRateMeter).
    int measuredFrameRate() const;
    // What a front end renders at: 1 while the component is switched off.
    float appliedScale() const { return isActiveAndEnabled() ? dynamicScale : 1.0f; }
};

}  // namespace engine
