/*
 * Checks a queue of timed notifications on a clock that moves only when the test advances it.
 * Scheduled entries wait in order of due time, move to the delivered list once the clock reaches
 * them, and can be cancelled while waiting. Delays are given in seconds and described in hours.
 */
#include "engine/notifications.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime.h"

namespace {

using engine::Color;
using engine::Notification;
using engine::Notifications;

template <typename List>
std::vector<std::string> Titles(const List& list) {
    std::vector<std::string> out;
    for (const auto& n : list)
        out.push_back(n.title);
    return out;
}

TEST(NotificationsTest, ScheduleAdvanceDeliverAndCancel) {
    engine::Runtime rt;
    auto& n = rt.Get<Notifications>();
    EXPECT_EQ(n.Describe(), "notifications: none\n");
    // Scheduled latest first, so the order expected below has to come from sorting. The two
    // entries at 23 hours keep the order in which they were added.
    n.Schedule("week", "Come back", 167 * 3600.0, Color::Red(), "icon_bell", "app_icon");
    n.Schedule("day", "Ready?", 23 * 3600.0, Color::Red(), "icon_bell", "app_icon");
    n.Schedule("day too", "Same time", 23 * 3600.0, Color::Green(), "", "");
    n.Schedule("soon", "Quarter", 900, Color::White(), "", "");
    EXPECT_EQ(Titles(n.pending()), (std::vector<std::string>{"soon", "day", "day too", "week"}));
    EXPECT_EQ(n.pending()[1].smallIcon, "icon_bell");
    EXPECT_EQ(n.pending()[2].smallIconColor, Color::Green());

    n.AdvanceClock(540);  // 9 minutes: 6 left of the quarter
    // 900 - 540 leaves 360 s, which is 0.1 h.
    EXPECT_EQ(n.Describe(),
              "notification in 0.1h \"soon\": \"Quarter\"\n"
              "notification in 22.85h \"day\": \"Ready?\"\n"
              "notification in 22.85h \"day too\": \"Same time\"\n"
              "notification in 166.85h \"week\": \"Come back\"\n");

    n.AdvanceClock(23 * 3600.0 - 540);  // exactly the day reminders' time
    EXPECT_EQ(n.now(), 23 * 3600.0);
    EXPECT_EQ(Titles(n.delivered()), (std::vector<std::string>{"soon", "day", "day too"}));
    EXPECT_EQ(n.Describe(), "notification in 144h \"week\": \"Come back\"\n");
    n.AdvanceClock(-10);  // the clock never goes back
    EXPECT_EQ(n.now(), 23 * 3600.0);

    n.CancelAll();
    EXPECT_TRUE(n.pending().empty());
    // Passes the cancelled entry's 167 hours, so the delivered count would become 4 if it still
    // fired.
    n.AdvanceClock(200 * 3600.0);
    EXPECT_EQ(n.delivered().size(), 3u);
    EXPECT_EQ(n.Describe(), "notifications: none\n");
}

}  // namespace
