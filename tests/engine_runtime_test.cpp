// Class-wide values of a run, the debug log's recent window and the frame-rate meter's window.
#include <gtest/gtest.h>

#include <string>

#include "engine/render_scale.h"
#include "engine/runtime.h"

using namespace engine;

namespace {

struct Made {
    static int count;
    explicit Made(Runtime& rt) : id(++count) { rt.log().Write("made " + std::to_string(id)); }
    int id;
};
int Made::count = 0;

struct Plain {
    int value = 7;
};

// Makes another class-wide value while it is being made.
struct Nested {
    explicit Nested(Runtime& rt) : plain(rt.Get<Plain>()) {}
    Plain& plain;
};

}  // namespace

TEST(ClassWideValues, OnePerTypeAndRunMadeOnFirstUse) {
    Runtime first, second;
    Made::count = 0;
    Made& a = first.Get<Made>();
    EXPECT_EQ(&first.Get<Made>(), &a);
    EXPECT_EQ(Made::count, 1);
    Made& b = second.Get<Made>();  // another run: another value
    EXPECT_NE(&b, &a);
    EXPECT_EQ(b.id, 2);
    EXPECT_EQ(first.Get<Plain>().value, 7);
    first.Get<Plain>().value = 3;
    EXPECT_EQ(second.Get<Plain>().value, 7);
    Nested& n = second.Get<Nested>();
    EXPECT_EQ(&n.plain, &second.Get<Plain>());
    EXPECT_EQ(&first.Get<Made>(), &a);  // a later type's slot leaves the others alone
}

TEST(DebugLog, KeepsARecentWindowOverAnyLengthOfPlay) {
    Runtime rt;
    const size_t many = Log::kKept * 20;
    for (size_t i = 0; i < many; ++i)
        rt.log().Write("line " + std::to_string(i));
    EXPECT_EQ(rt.log().lines().size(), Log::kKept);
    EXPECT_EQ(rt.log().written(), many);
    EXPECT_EQ(rt.log().lines().front(), "line " + std::to_string(many - Log::kKept));
    EXPECT_EQ(rt.log().lines().back(), "line " + std::to_string(many - 1));
    EXPECT_TRUE(rt.log().Contains("line " + std::to_string(many - 10)));
    EXPECT_FALSE(rt.log().Contains("line " + std::to_string(many - Log::kKept - 1)));
}

// The meter's rate is the mean of the last 16 frame times however long the run.
TEST(FrameRateMeter, FollowsItsWindowOverALongRun) {
    Runtime rt;
    auto& meter = rt.Get<FrameRateMeter>();
    for (int i = 0; i < 5; ++i)
        rt.Tick(1.0f / 40);
    EXPECT_EQ(meter.measured(), 40);  // a window not yet full
    // Long and very short frames, over many windows.
    for (int i = 0; i < 10000; ++i)
        rt.Tick(i % 7 == 0 ? 3.0f : 1e-5f * static_cast<float>(1 + i % 13));
    for (int i = 0; i < FrameRateMeter::kWindow; ++i)
        rt.Tick(1.0f / 30);
    EXPECT_EQ(meter.measured(), 30);
    for (int i = 0; i < 4; ++i)
        rt.Tick(1.0f / 60);  // 12 at 1/30 and 4 at 1/60: 16 / (12/30 + 4/60) = 34.3
    EXPECT_EQ(meter.measured(), 34);
    rt.Tick(0);  // no time: not a sample
    EXPECT_EQ(meter.measured(), 34);
}
