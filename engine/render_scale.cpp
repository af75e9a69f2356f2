#include "engine/render_scale.h"

#include "engine/numbers.h"
#include "engine/runtime.h"

namespace engine {

FrameRateMeter::FrameRateMeter(Runtime& rt) {
    rt.OnFrameStart([this, &rt] { Sample(rt.time().unscaledDeltaTime); });
}

void FrameRateMeter::Sample(float frameTime) {
    if (!(frameTime > 0)) return;
    times_[static_cast<size_t>(next_)] = frameTime;
    next_ = (next_ + 1) % kWindow;
    if (count_ < kWindow) ++count_;
    double sum = 0;
    for (int i = 0; i < count_; ++i)
        sum += times_[static_cast<size_t>(i)];
    measured_ = RoundToInt(static_cast<float>(count_ / sum));
}

void RenderScale::Awake() {
    rt().Get<FrameRateMeter>();  // measures from now on
}

int RenderScale::measuredFrameRate() const {
    return rt().Get<FrameRateMeter>().framesPerSecond();
}

}  // namespace engine
