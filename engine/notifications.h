#pragma once
// Local notifications stand-in: reminders are scheduled against a device clock of their own
// (it runs only when told to) and are "delivered" when the clock passes their time.
#include <deque>
#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/recent.h"

namespace engine {

struct Notification {
    std::string title, text;
    double delaySeconds = 0;
    Color smallIconColor;
    std::string smallIcon;
    std::string largeIcon;
    double fireAt = 0;  // device clock
};

class Notifications {
  public:
    // Drops every pending reminder; the newest delivered ones stay in delivered().
    void CancelAll() { pending_.clear(); }
    // Fires delaySeconds from now (a negative or NaN delay: at once, on the next clock move).
    void Schedule(std::string title, std::string text, double delaySeconds, Color smallIconColor,
                  std::string smallIcon, std::string largeIcon);

    // Seconds since the run started, on the device clock.
    double now() const { return now_; }
    // Moves the clock forward (never back) and delivers what has come due, in time order;
    // returns how many were delivered.
    size_t AdvanceClock(double seconds);

    // Sorted by fireAt; reminders of the same time in the order they were scheduled.
    const std::vector<Notification>& pending() const { return pending_; }
    // The newest delivered reminders (at most Recent::kDefaultCapacity), in delivery order.
    const std::deque<Notification>& delivered() const { return delivered_.items(); }

    // The runner's `notifications` report: one line per pending reminder,
    //   notification in <hours>h "<title>": "<text>"
    // hours from now with at most 2 decimals, trailing zeros trimmed; or
    // "notifications: none".
    std::string Describe() const;

  private:
    double now_ = 0;
    std::vector<Notification> pending_;
    Recent<Notification> delivered_;
};

}  // namespace engine
