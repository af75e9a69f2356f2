// The delivery run in the window as a player starts it from its marker: the street and the car
// stay in sight behind the mission's HUD, from the countdown on (once the start's settings card
// has gone, as at every start).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/harness.h"
#include "tests/window/display.h"
#include "tools/map_image.h"

namespace brontavel {
namespace {

using testing::HaveDisplay;
using testing::Load;

// The share of a region's pixels that are near white, and the spread of its brightness.
struct Region {
    double white = 0, contrast = 0;
};

Region Measure(const tools::Image& im, int x0, int y0, int x1, int y1) {
    int lo = 765, hi = 0, whites = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(im.width) + static_cast<size_t>(x)) * 3;
            const int s = im.rgb[i] + im.rgb[i + 1] + im.rgb[i + 2];
            lo = std::min(lo, s), hi = std::max(hi, s);
            whites += s > 3 * 240;
            ++all;
        }
    return {all ? static_cast<double>(whites) / all : 0, (hi - lo) / 765.0};
}

TEST(MissionView, TheDeliveryShowsTheStreetFromItsCountdownOn) {
    if (!HaveDisplay()) GTEST_SKIP() << "no display (scripts/test.sh starts Xvfb)";
    testing::TempDir dir;
    const std::string script = dir.File("delivery.txt");
    std::ofstream(script) << "set Privacy int:1\nset firstCoins int:1\nset firtsCheck int:1\n"
                             "set unlockCar1 int:1\nset CarSelected int:1\nwait 1\nclick ClickGarage\n"
                             "wait 1\nclick driveButton\nads close\nwait 6\nshot " +
                                 dir.File("roam.png") +
                                 "\nteleport DeliveryStart\nwait 0.5\nclick BStartMision\nwait 1.5\n"
                                 "mission\nshot " + dir.File("countdown.png") +
                                 "\nonscreen Brujula1\nonscreen Brujula2\nonscreen Brujula3\nwait 8\nmission\nshot " +
                                 dir.File("running.png") + "\n";
    auto [status, out] = testing::RunCommand(std::string(BRONTAVEL_EXE) +
                                             " --store :memory: --window 640x360 --script " + script + " 2>&1");
    ASSERT_EQ(status, 0) << out;
    ASSERT_NE(out.find("mission delivery state=countdown"), std::string::npos) << out;
    ASSERT_NE(out.find("mission delivery state=running"), std::string::npos) << out;
    // The middle of the view, between the HUD's top corner texts and its rows of buttons.
    const Region roam = Measure(Load(dir.File("roam.png")), 160, 60, 480, 260);
    for (const char* shot : {"countdown.png", "running.png"}) {
        const Region r = Measure(Load(dir.File(shot)), 160, 60, 480, 260);
        EXPECT_LT(r.white, 0.1) << shot;
        EXPECT_GT(r.contrast, 0.4) << shot;
        EXPECT_GT(r.contrast, roam.contrast * 0.5) << shot;
    }
    // The three compass marks are pointers over the view, not blank squares.
    const tools::Image countdown = Load(dir.File("countdown.png"));
    for (const char* mark : {"Brujula1", "Brujula2", "Brujula3"}) {
        const size_t at = out.find(std::string(mark) + " at ");
        ASSERT_NE(at, std::string::npos) << out;
        std::istringstream in(out.substr(at + std::string(mark).size() + 4));
        int x = 0, y = 0, w = 0, h = 0;
        in >> x >> y >> w >> h;
        ASSERT_GT(w * h, 0) << mark;
        const Region r = Measure(countdown, std::max(0, x), std::max(0, y), std::min(countdown.width, x + w),
                                 std::min(countdown.height, y + h));
        EXPECT_LT(r.white, 0.3) << mark;
    }
}

}  // namespace
}  // namespace brontavel
