// Giving way to a car standing on the race grid: a car driving beside its lane passes it on
// its own side, never across the standing car's nose, even while a car in that gap (going
// either way) closes the near side; straight behind it, it takes the side that is clear.
#include <gtest/gtest.h>

#include <vector>

#include "driving/give_way.h"

namespace {

using brontavel::GiveWay;
using engine::Vector3;

// Race 1's start straight: the line runs east along z = -40 (right is -z), a grid place
// 2.5 m right of it.
constexpr Vector3 kPoint{-1110, 0, -40}, kDir{1, 0, 0};
Vector3 At(float along, float lat) {
    return {-1132 + along, 0, -40 - lat};
}

struct Mover {
    float along, lat, speed;  // m, m right of the line, m/s along it (< 0: oncoming)
};

struct Case {
    const char* name;
    float myLat, speed;  // m right of the line, m/s
    std::vector<Mover> movers;
    float side;  // -1: its aim stays left of the standing car; 1: right
};

TEST(GiveWay, PassesAStandingCarOnTheSideItDrivesNeverAcrossItsNose) {
    const float standLat = 2.5f, standAlong = 22;
    for (const Case& c : {
             Case{"beside it on the left", -2.4f, 6, {}, -1},
             Case{"beside it on the left, a car ahead in the gap", -2.4f, 6, {{17.7f, -0.3f, 7.7f}}, -1},
             Case{"fast, beside it on the left, a car ahead in the gap", -2.4f, 12, {{17.7f, -0.3f, 7.7f}}, -1},
             Case{"beside it on the left, a car coming the other way in the gap", -2.4f, 6,
                  {{30, -0.5f, -4}}, -1},
             Case{"beside it on the right", 6, 6, {}, 1},
         }) {
        SCOPED_TRACE(c.name);
        GiveWay g;
        const float dt = 1.0f / 30;
        // The car keeps its lane and speed; its aim must stay on its own side of the
        // standing car (2 m across of it at least) all the way past it.
        float along = 0, nearest = 1e9f, where = 0;
        for (int i = 0; i < 150 && along < standAlong + 5; ++i, along += c.speed * dt) {
            std::vector<GiveWay::Other> others{{At(standAlong, standLat), {}}};
            for (const Mover& m : c.movers)
                others.push_back({At(m.along + m.speed * dt * static_cast<float>(i), m.lat), kDir * m.speed});
            g.Step(At(along, c.myLat), kDir * c.speed, kPoint, kDir, others, dt);
            if (const float off = (g.offset() - standLat) * c.side; off < nearest) {
                nearest = off;
                where = along;
            }
        }
        EXPECT_GT(nearest, 2) << "aimed " << nearest << " m across on its side at " << where << " m";
    }
}

TEST(GiveWay, RightBehindAStandingCarItEdgesOutOnTheSideThatIsClear) {
    // Straight behind the grid place; another car stands beside it on the left: the way is
    // on its right.
    GiveWay g;
    const float dt = 1.0f / 30;
    const std::vector<GiveWay::Other> others{{At(22, 2.5f), {}}, {At(22, -0.5f), {}}};
    for (int i = 0; i < 90; ++i) g.Step(At(0, 2.5f), {}, kPoint, kDir, others, dt);
    EXPECT_GT(g.offset(), 2.5f + 2.6f);
}

}  // namespace
