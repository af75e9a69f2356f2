#include "engine/render_scale.h"

#include "engine/numbers.h"
#include "engine/runtime.h"

namespace engine {

FrameRateMeter::FrameRateMeter(Runtime& rt) {
    rt.OnFrameStart([this, &rt] { Sample(rt.time().unscaledDeltaTime); });
}

void FrameRateMeter::Sample(float frameTime) {
    if (!(frameTime > 0)) return;
    float& slot = times_[static_cast<size_t>(next_)];
    sum_ += static_cast<double>(frameTime) - static_cast<double>(slot);  // empty slots hold 0
    slot = frameTime;
    next_ = (next_ + 1) % kWindow;
    if (count_ < kWindow) ++count_;
    if (next_ == 0) {  // once a window, summed afresh so that rounding cannot build up
        sum_ = 0;
        for (float t : times_)
            sum_ += t;
    }
    measured_ = RoundToInt(static_cast<float>(count_ / sum_));
}

void RenderScale::Awake() {
    rt().Get<FrameRateMeter>();  // measures from now on
}

int RenderScale::measuredFrameRate() const {
    return rt().Get<FrameRateMeter>().framesPerSecond();
}

}  // namespace engine
