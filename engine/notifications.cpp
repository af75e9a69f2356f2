/*
 * Keeps reminders sorted by due time against a clock that moves only through AdvanceClock.
 * Schedule inserts in order, so the due reminders are a run at the front, which AdvanceClock moves
 * to the delivered list.
 */
#include "engine/notifications.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace engine {

namespace {

// 24 -> "24", 1.5 -> "1.5", 1/3 -> "0.33".
std::string Hours(double h) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", h);
    std::string s = buf;
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

}  // namespace

void Notifications::Schedule(std::string title, std::string text, double delaySeconds,
                             Color smallIconColor, std::string smallIcon, std::string largeIcon) {
    double delay = delaySeconds > 0 ? delaySeconds : 0;  // NaN too
    Notification n{std::move(title),     std::move(text),      delaySeconds, smallIconColor,
                   std::move(smallIcon), std::move(largeIcon), now_ + delay};
    // Finds the first reminder due strictly later, which puts equal times after those already
    // scheduled.
    auto at = std::upper_bound(pending_.begin(), pending_.end(), n.fireAt,
                               [](double t, const Notification& p) { return t < p.fireAt; });
    pending_.insert(at, std::move(n));
}

size_t Notifications::AdvanceClock(double seconds) {
    if (seconds > 0) now_ += seconds;
    // A reminder due exactly now counts as due: with times 10 and 20, moving from 0 to 10 delivers
    // one. A zero or NaN step leaves the clock alone but still delivers reminders scheduled with
    // no delay.
    auto due = std::find_if(pending_.begin(), pending_.end(),
                            [&](const Notification& n) { return n.fireAt > now_; });
    size_t count = static_cast<size_t>(due - pending_.begin());
    for (auto it = pending_.begin(); it != due; ++it)
        delivered_.Push(std::move(*it));
    pending_.erase(pending_.begin(), due);
    return count;
}

std::string Notifications::Describe() const {
    if (pending_.empty()) return "notifications: none\n";
    std::string out;
    for (const auto& n : pending_)
        out += "notification in " + Hours((n.fireAt - now_) / 3600) + "h \"" + n.title + "\": \"" +
               n.text + "\"\n";
    return out;
}

}  // namespace engine
