// Class-wide values of a run, the debug log's recent window and the frame-rate meter's window.
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime.h"

using namespace engine;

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

