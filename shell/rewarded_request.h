#pragma once
// One consumer's ask for a rewarded video. It holds what became of the very video it showed,
// so a reward is paid only to the consumer that asked for it, once; the ask ends when that
// video closes, earned or not, and a later video, whoever asks for it, is never this one's.
#include <memory>

namespace brontavel {

class AdmobManagerRewarded;
struct RewardedOutcome;

class RewardedRequest {
  public:
    // Shows the holder's loaded video for this consumer, in place of any earlier ask; false
    // when none was shown (no holder, no video loaded, another ad on screen).
    bool Ask(AdmobManagerRewarded* holder);
    // True once, at the first call after the asked-for video earned its reward; the ask is
    // then over, as it is when the video closed without it.
    bool TakeReward();
    // Asked and not over: the video's reward is still to come, or still to be taken.
    bool open() const;
    void Drop() { video_.reset(); }

  private:
    std::shared_ptr<const RewardedOutcome> video_;
};

}  // namespace brontavel
