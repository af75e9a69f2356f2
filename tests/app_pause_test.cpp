// The app in the background: no game runs, whatever the player holds, and it goes on where
// it stopped when the app comes back.
#include <string>

#include "tests/harness.h"

namespace {

using brontavel::testing::Session;

// The one line of `out` that starts with `head`.
std::string LineOf(const std::string& out, const std::string& head) {
    size_t at = out.find(head);
    if (at == std::string::npos) return "";
    return out.substr(at, out.find('\n', at) - at);
}

constexpr const char* kToTheCity =
    "set Privacy int:1\nset firstCoins int:1\nset firtsCheck int:1\nwait 1\n"
    "click ClickGarage\nwait 1\nclick driveButton\nwait 2\n";

}  // namespace

TEST(AppPause, HeldGasDrivesNothingAndTheClocksStandWhileInTheBackground) {
    Session s;
    s.Run(kToTheCity);
    ASSERT_EQ(s.Run("scene\n").rfind("scenes: 1:Driving* 2:City", 0), 0u);
    const std::string moving = s.Run("press Gas\nwait 1\ncar\n");
    ASSERT_EQ(LineOf(moving, "car x=").find("speed=0.0"), std::string::npos) << moving;
    // Going to the background stores the clocks; a hundred seconds of frames later, and a
    // second trip to the background, they read the same.
    const std::string paused = s.Run("app pause\nget distance\nget tiempoJugando\ncar\n");
    const std::string later = s.Run(
        "wait 100\ncar\napp resume\napp pause\nget distance\nget tiempoJugando\ncar\n");
    EXPECT_EQ(LineOf(later, "car x="), LineOf(paused, "car x=")) << later;
    EXPECT_EQ(LineOf(later, "distance="), LineOf(paused, "distance="));
    EXPECT_EQ(LineOf(later, "tiempoJugando="), LineOf(paused, "tiempoJugando="));
    EXPECT_NE(LineOf(paused, "tiempoJugando="), "tiempoJugando=absent") << paused;
    EXPECT_NE(s.Run("audio\n").find("audio app: background"), std::string::npos);
    // Back in the foreground the held gas drives on.
    const std::string resumed = s.Run("app resume\nwait 1\ncar\naudio\n");
    EXPECT_NE(LineOf(resumed, "car x="), LineOf(paused, "car x=")) << resumed;
    EXPECT_NE(resumed.find("audio app: foreground"), std::string::npos) << resumed;
}

TEST(AppPause, ThePendingDriveWaitsForTheApp) {
    // The drive button's timer and the load behind it run no further in the background.
    Session s;
    s.Run("set Privacy int:1\nset firstCoins int:1\nwait 1\nclick ClickGarage\nwait 1\n"
          "click driveButton\napp pause\nwait 30\n");
    EXPECT_EQ(s.Run("scene\n"), "scenes: 0:Menu*\n");
    EXPECT_EQ(s.Run("app resume\nwait 2\nscene\n").rfind("scenes: 1:Driving* 2:City", 0), 0u);
}
