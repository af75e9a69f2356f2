#pragma once
// Walking the screens as a player sees them: the runner's `ui` listing read back, and taps at
// the places it gives.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness.h"

namespace brontavel::testing {

// The screens the walks are taken on: 16:9, 4:3 and 20:9.
struct ScreenSize {
    int width, height;
};
inline constexpr ScreenSize kScreens[] = {{1920, 1080}, {1440, 1080}, {2400, 1080}};

inline RunnerOptions OnScreen(ScreenSize s, std::string scene = "") {
    RunnerOptions o{.storePath = ":memory:"};
    o.screenWidth = s.width;
    o.screenHeight = s.height;
    o.scene = std::move(scene);
    return o;
}

// One line of `ui`.
struct UiLine {
    std::string name, kind, caption, flags;
    int x = 0, y = 0, w = 0, h = 0;
    bool Problem() const {
        for (const char* f : {"covered-by=", "offscreen", "clipped", "raw-caption", "overlaps="})
            if (flags.find(f) != std::string::npos) return true;
        return false;
    }
};

inline std::vector<UiLine> ReadUi(const std::string& out) {
    std::vector<UiLine> lines;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) {
        if (!l.starts_with("ui ") || l.starts_with("ui problems=")) continue;
        UiLine u;
        std::istringstream f(l.substr(3));
        std::string kind, at;
        f >> u.name >> kind >> at >> u.x >> u.y >> u.w >> u.h;
        u.kind = kind.substr(kind.find('=') + 1);
        std::string rest;
        std::getline(f, rest);
        if (size_t c = rest.find(" caption=\""); c != std::string::npos) {
            size_t i = c + 10;
            for (; i < rest.size() && rest[i] != '"'; ++i) {
                if (rest[i] == '\\' && i + 1 < rest.size()) ++i;
                u.caption += rest[i];
            }
            rest = rest.substr(0, c) + rest.substr(std::min(rest.size(), i + 1));
        }
        u.flags = rest;
        lines.push_back(u);
    }
    return lines;
}

// The screen as `ui` lists it now; fails the test when a line is flagged.
inline std::vector<UiLine> ExpectCleanScreen(Session& s, const std::string& what) {
    const std::string out = s.Run("ui\n");
    std::string flagged;
    for (const UiLine& l : ReadUi(out))
        if (l.Problem()) flagged += "\n  " + l.name + " at " + std::to_string(l.x) + " " + std::to_string(l.y) + " " +
                                    std::to_string(l.w) + " " + std::to_string(l.h) + l.flags;
    EXPECT_TRUE(flagged.empty()) << what << ": flagged on the screen:" << flagged;
    EXPECT_NE(out.find("ui problems=0"), std::string::npos) << what << "\n" << out;
    return ReadUi(out);
}

inline std::optional<UiLine> Drawn(const std::vector<UiLine>& lines, const std::string& name) {
    for (const UiLine& l : lines)
        if (l.name == name) return l;
    return std::nullopt;
}

// Taps the middle of the element `name` where `ui` draws it, and checks the tap reaches it.
inline std::string TapDrawn(Session& s, const std::string& name) {
    const std::optional<UiLine> l = Drawn(ReadUi(s.Run("ui\n")), name);
    if (!l) {
        ADD_FAILURE() << name << " is not drawn";
        return "";
    }
    const std::string out = s.Run("pointer " + std::to_string(l->x + l->w / 2) + " " +
                                  std::to_string(l->y + l->h / 2) + "\n");
    EXPECT_NE(out.find(" hit " + name + "\n"), std::string::npos) << out;
    return out;
}

}  // namespace brontavel::testing
