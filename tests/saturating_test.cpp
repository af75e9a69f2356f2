// The int arithmetic of stored counts and balances: exact inside the int range, the nearest
// end of it beyond.
#include "engine/saturating.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Runs the engine's saturating add, subtract and multiply, and its clamp from 64 bits to int,
// against tables of inputs and expected results. In the first test Apply picks the function from
// the row's op, and a mismatch prints the op's number with both operands. The clamp has its own
// table of wide values, since it takes one argument.
constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

enum class Op { Add, Sub, Mul };

struct Case {
    Op op;
    int a, b, want;
};

int Apply(const Case& c) {
    switch (c.op) {
        case Op::Add:
            return engine::SaturatingAdd(c.a, c.b);
        case Op::Sub:
            return engine::SaturatingSub(c.a, c.b);
        case Op::Mul:
            return engine::SaturatingMul(c.a, c.b);
    }
    // Reached only by an Op value outside the three enumerators.
    return 0;
}

TEST(Saturating, ExactInsideTheRangeAndTheNearestEndBeyondIt) {
    // Many rows sit in pairs around an edge. -1 - kMin is exactly 2147483647 and fits, while 0 -
    // kMin is 2147483648 and is held at kMax. 500 * 4294968 would be 2147484000, past the top.
    const Case cases[] = {
        {Op::Add, 5000, 500, 5500},
        {Op::Add, -7, 3, -4},
        {Op::Add, kMax - 1, 1, kMax},
        {Op::Add, kMax, 1, kMax},
        {Op::Add, kMax - 100, 500, kMax},
        {Op::Add, kMax, kMax, kMax},
        {Op::Add, kMin, -1, kMin},
        {Op::Add, kMin, kMin, kMin},
        {Op::Add, kMin, kMax, -1},
        {Op::Add, kMax, -500, kMax - 500},
        {Op::Sub, 6120, 4000, 2120},
        {Op::Sub, kMin, 4000, kMin},
        {Op::Sub, kMin + 4000, 4000, kMin},
        {Op::Sub, kMin, 1, kMin},
        {Op::Sub, 0, kMin, kMax},
        {Op::Sub, -1, kMin, kMax},
        {Op::Sub, kMax, -1, kMax},
        {Op::Sub, kMin, kMax, kMin},
        {Op::Mul, 15, 12, 180},
        {Op::Mul, 500, 23, 11500},
        {Op::Mul, -3, 7, -21},
        {Op::Mul, 0, kMin, 0},
        {Op::Mul, 500, kMax, kMax},
        {Op::Mul, 500, kMin, kMin},
        {Op::Mul, 500, 4294967, 2147483500},  // the last step below the top
        {Op::Mul, 500, 4294968, kMax},
        {Op::Mul, 15, -200000000, kMin},
        {Op::Mul, -15, 200000000, kMin},
        {Op::Mul, -15, -200000000, kMax},
        {Op::Mul, -1, kMin, kMax},
        {Op::Mul, -1, kMax, -kMax},
        {Op::Mul, kMin, kMin, kMax},
        {Op::Mul, kMax, kMin, kMin},
        {Op::Mul, kMax, kMax, kMax},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Apply(c), c.want) << static_cast<int>(c.op) << " " << c.a << " " << c.b;
}

TEST(Saturating, WideValuesClampToTheIntRange) {
    // The neighbours just outside the range are widened before the step, as kMax + 1 in int would
    // itself overflow.
    const struct {
        std::int64_t in;
        int want;
    } cases[] = {
        {0, 0},
        {kMax, kMax},
        {std::int64_t{kMax} + 1, kMax},
        {kMin, kMin},
        {std::int64_t{kMin} - 1, kMin},
        {std::numeric_limits<std::int64_t>::max(), kMax},
        {std::numeric_limits<std::int64_t>::min(), kMin},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::ClampToInt(c.in), c.want) << c.in;
    // Signed overflow is not allowed in a constant expression, so an addition that overflowed on
    // its way would stop the build here.
    static_assert(engine::SaturatingAdd(kMax, 1) == kMax, "usable in constant expressions");
}

}  // namespace
