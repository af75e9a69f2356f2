/*
 * Follows one shown video through its shared outcome record, dropping the record once it is earned
 * or closed.
 */
#include "shell/rewarded_request.h"

#include "shell/ads.h"

namespace brontavel {

bool RewardedRequest::Ask(AdmobManagerRewarded* holder) {
    video_ = holder ? holder->ShowRewardBasedVideo() : nullptr;
    return video_ != nullptr;
}

bool RewardedRequest::TakeReward() {
    if (!video_) return false;
    // Copied first, because the reset below lets go of the record.
    const bool earned = video_->earned;
    if (earned || video_->closed) video_.reset();
    return earned;
}

bool RewardedRequest::open() const {
    return video_ && (video_->earned || !video_->closed);
}

}  // namespace brontavel
