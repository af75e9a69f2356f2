// The screens as the window draws them, against the runner's `ui` listing of the same frame:
// every text shows ink inside its rect and every button its colour where `ui` puts it. With
// BRONTAVEL_WRITE_SCREENSHOTS=1 the shots are also written over the README's pictures in docs/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness.h"
#include "tests/ui_walk.h"
#include "tests/window/display.h"
#include "tools/map_image.h"

namespace brontavel {
namespace {

using testing::HaveDisplay;
using testing::Load;
using testing::ReadUi;
using testing::RunCommand;
using testing::TempDir;
using testing::UiLine;

constexpr int kWindowW = 1280, kWindowH = 720;
constexpr double kScale = kWindowW / 1920.0;  // the window over the 1920 x 1080 screen

struct Shot {
    const char* name;  // the file in docs/
    const char* steps;  // the script lines that lead to it
};

// The README's screens, in the order one run reaches them.
constexpr Shot kShots[] = {
    {"menu", "set Privacy int:1\nset firstCoins int:1\nset firtsCheck int:1\nset coins int:100000\nset unlockCar1 int:1\nwait 1\n"},
    {"garage", "click ClickGarage\nwait 1\nclick BNextCar\nwait 1\n"},
    {"customize", "click BCustomize\nwait 1.5\n"},
    {"driving", "back\nwait 1\nclick selectCarButton\nclick driveButton\nwait 1\nads close\n"
                "wait 2\npress Gas\nwait 2\nrelease Gas\nwait 0.5\n"},
    {"full-map", "click ButtonMinimap\nwait 1\n"},
    {"countdown", "click ButtonMinimap\nwait 1\nteleport PruebaCarrera1\nwait 1\nclick BStart\nwait 6.5\n"},
};

struct Rgb {
    int r, g, b;
};

Rgb At(const tools::Image& im, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(im.width) + static_cast<size_t>(x)) * 3;
    return {im.rgb[i], im.rgb[i + 1], im.rgb[i + 2]};
}

struct Region {
    int x0, y0, x1, y1;
};

Region InWindow(const UiLine& l, double inset) {
    const double dx = l.w * inset, dy = l.h * inset;
    Region r{static_cast<int>(std::lround((l.x + dx) * kScale)), static_cast<int>(std::lround((l.y + dy) * kScale)),
             static_cast<int>(std::lround((l.x + l.w - dx) * kScale)),
             static_cast<int>(std::lround((l.y + l.h - dy) * kScale))};
    r.x0 = std::clamp(r.x0, 0, kWindowW), r.x1 = std::clamp(r.x1, 0, kWindowW);
    r.y0 = std::clamp(r.y0, 0, kWindowH), r.y1 = std::clamp(r.y1, 0, kWindowH);
    return r;
}

// The spread of brightness over a region: 0 for a blank one.
double Contrast(const tools::Image& im, Region r) {
    int lo = 765, hi = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const Rgb p = At(im, x, y);
            lo = std::min(lo, p.r + p.g + p.b);
            hi = std::max(hi, p.r + p.g + p.b);
        }
    return hi >= lo ? (hi - lo) / 765.0 : 0;
}

Rgb MeanOf(const tools::Image& im, Region r) {
    long long sr = 0, sg = 0, sb = 0, n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const Rgb p = At(im, x, y);
            sr += p.r, sg += p.g, sb += p.b, ++n;
        }
    return n ? Rgb{static_cast<int>(sr / n), static_cast<int>(sg / n), static_cast<int>(sb / n)} : Rgb{0, 0, 0};
}

// A button stands out from what lies around it: its face's colour against a ring just outside
// its rect, or the words on it.
bool StandsOut(const tools::Image& im, const UiLine& l) {
    const Region face = InWindow(l, 0.15);
    const Region whole = InWindow(l, 0);
    const int pad = 4;
    const Rgb in = MeanOf(im, face);
    long long sr = 0, sg = 0, sb = 0, n = 0;
    auto add = [&](Region r) {
        r.x0 = std::clamp(r.x0, 0, kWindowW), r.x1 = std::clamp(r.x1, 0, kWindowW);
        r.y0 = std::clamp(r.y0, 0, kWindowH), r.y1 = std::clamp(r.y1, 0, kWindowH);
        const long long k = static_cast<long long>(std::max(0, r.x1 - r.x0)) * std::max(0, r.y1 - r.y0);
        const Rgb m = MeanOf(im, r);
        sr += m.r * k, sg += m.g * k, sb += m.b * k, n += k;
    };
    add({whole.x0 - pad, whole.y0 - pad, whole.x1 + pad, whole.y0});
    add({whole.x0 - pad, whole.y1, whole.x1 + pad, whole.y1 + pad});
    add({whole.x0 - pad, whole.y0, whole.x0, whole.y1});
    add({whole.x1, whole.y0, whole.x1 + pad, whole.y1});
    if (n == 0) return Contrast(im, face) > 0.2;
    const Rgb out{static_cast<int>(sr / n), static_cast<int>(sg / n), static_cast<int>(sb / n)};
    const int apart = std::abs(in.r - out.r) + std::abs(in.g - out.g) + std::abs(in.b - out.b);
    return apart > 40 || (!l.caption.empty() && Contrast(im, face) > 0.3);
}

TEST(WindowScreens, EachIsDrawnWhereUiSaysAndAsTheReadmeShowsIt) {
    if (!HaveDisplay()) GTEST_SKIP() << "no display (scripts/test.sh starts Xvfb)";
    TempDir dir;
    std::string script;
    for (const Shot& s : kShots)
        script += std::string(s.steps) + "get shot=" + s.name + "\nui\nshot " + dir.File(std::string(s.name) + ".png") + "\n";
    const std::string path = dir.File("screens.txt");
    std::ofstream(path) << script;
    auto [status, out] = RunCommand(std::string(BRONTAVEL_EXE) + " --store :memory: --window " +
                                    std::to_string(kWindowW) + "x" + std::to_string(kWindowH) + " --script " + path +
                                    " 2>&1");
    ASSERT_EQ(status, 0) << out;
    for (const Shot& s : kShots) {
        SCOPED_TRACE(s.name);
        const size_t from = out.find(std::string("shot=") + s.name + "=absent");
        ASSERT_NE(from, std::string::npos) << out;
        const size_t to = out.find("shot=", from + 5);
        const std::string part = out.substr(from, to == std::string::npos ? std::string::npos : to - from);
        EXPECT_NE(part.find("ui problems=0"), std::string::npos) << part;
        const tools::Image im = Load(dir.File(std::string(s.name) + ".png"));
        ASSERT_EQ(im.width, kWindowW);
        int checked = 0;
        const std::vector<UiLine> lines = ReadUi(part);
        // an element a later image covers whole is hidden under it (the full map over the HUD)
        auto hidden = [&](size_t i) {
            const UiLine& l = lines[i];
            for (size_t j = i + 1; j < lines.size(); ++j) {
                const UiLine& o = lines[j];
                if (o.kind == "image" && o.x <= l.x && o.y <= l.y && o.x + o.w >= l.x + l.w && o.y + o.h >= l.y + l.h)
                    return true;
            }
            return false;
        };
        for (size_t i = 0; i < lines.size(); ++i) {
            const UiLine& l = lines[i];
            if (hidden(i)) continue;
            // too small to judge, or under a panel that hides it
            if (l.w * kScale < 12 || l.h * kScale < 12 || l.flags.find("under=") != std::string::npos) continue;
            if (l.kind == "text" && !l.caption.empty() && l.caption != " ") {
                EXPECT_GT(Contrast(im, InWindow(l, 0)), 0.2) << l.name << " shows no words where ui puts it";
                ++checked;
            } else if (l.kind == "button") {
                EXPECT_TRUE(StandsOut(im, l)) << l.name << " is not drawn where ui puts it";
                ++checked;
            }
        }
        EXPECT_GT(checked, 0) << part;
        if (const char* w = std::getenv("BRONTAVEL_WRITE_SCREENSHOTS"); w && *w == '1')
            std::filesystem::copy_file(dir.File(std::string(s.name) + ".png"),
                                       std::string(BRONTAVEL_SOURCE_DIR) + "/docs/" + s.name + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
    }
}

}  // namespace
}  // namespace brontavel
